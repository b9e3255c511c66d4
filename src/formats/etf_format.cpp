/*
 * Reads and writes the template file image. read pulls the four header words and three strings
 * through an archive::Reader, and readFile feeds it the bounded bytes of a path. pack turns
 * Unicode template text into the same layout and fails as a whole at the first character
 * Windows-1256 cannot hold.
 */
#include "etf_format.h"

#include "formats/archive_string.h"
#include "formats/cp1256.h"

namespace etf {

namespace {

// The 1-based line and column of index i of text.
void lineAndColumn(const QString &text, qsizetype i, int *line, int *column)
{
    *line = 1;
    qsizetype lineStart = 0;
    for (qsizetype k = 0; k < i; ++k) {
        if (text.at(k) == QLatin1Char('\n')) {
            ++*line;
            lineStart = k + 1;
        }
    }
    *column = int(i - lineStart) + 1;
}

} // namespace

ReadStatus read(const QByteArray &data, File *file)
{
    archive::Reader in(data);
    File f;
    f.reserved1 = in.u32();
    f.reserved2 = in.u32();
    f.applicationId = in.u32();
    f.reserved3 = in.u32();
    f.string1 = in.string();
    f.string2 = in.string();
    f.text = in.string();
    // One check covers every read above, because after the first failure each later read gives
    // zero or empty. file is assigned whenever all seven fields were read, even if the identifier
    // is wrong.
    if (!in.ok())
        return ReadStatus::Truncated;
    if (file)
        *file = f;
    return f.applicationId == kApplicationId ? ReadStatus::Ok : ReadStatus::WrongApplication;
}

ReadStatus readFile(const QString &path, File *file)
{
    QByteArray data;
    switch (archive::readFile(path, &data)) {
    case archive::InputStatus::Ok:
        return read(data, file);
    case archive::InputStatus::TooLarge:
        return ReadStatus::TooLarge;
    case archive::InputStatus::CannotOpen:
        break;
    }
    return ReadStatus::CannotOpen;
}

PackResult pack(const QString &source, const QString &label)
{
    PackResult result;
    QString text = source;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    int bad = -1;
    const QByteArray body = cp1256::encode(text, &bad);
    // Empty text also encodes to an empty body, so only bad tells a failure apart.
    if (bad >= 0) {
        int line = 0, column = 0;
        lineAndColumn(text, bad, &line, &column);
        // A high surrogate is reported as the whole code point of its pair, so U+%3 names the
        // character rather than half of it.
        const char32_t cp = text.at(bad).isHighSurrogate() && bad + 1 < text.size()
                                ? QChar::surrogateToUcs4(text.at(bad), text.at(bad + 1))
                                : text.at(bad).unicode();
        result.error = QStringLiteral("line %1, column %2: character U+%3 cannot be written in "
                                      "Windows-1256; the template was not packed")
                           .arg(line)
                           .arg(column)
                           .arg(QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0'));
        return result;
    }

    // The label is informative only; one the code page cannot hold is left out.
    const QByteArray labelBytes = cp1256::encode(label);

    QByteArray out;
    archive::appendU32(out, 0);
    archive::appendU32(out, 0);
    archive::appendU32(out, kApplicationId);
    archive::appendU32(out, 0);
    archive::appendString(out, QByteArrayLiteral("Zorvand template"));
    archive::appendString(out, labelBytes);
    archive::appendString(out, body);
    result.image = out;
    return result;
}

} // namespace etf
