/*
 * Builds template file images byte by byte and checks etf::read, etf::readFile,
 * reports::LoadTemplate and etf::pack against them. An image is a header of four little-endian
 * 32-bit words, the third being the identifier, followed by strings. Each string has a one-byte
 * length, or 0xFF and a 16-bit length, or 0xFF, 0xFFFF and a 32-bit length. The third string is
 * the template text. Packed images are read back to check round trips and character mapping, and
 * refusals must name the line, column and code point.
 */
#include "formats/archive_string.h"
#include "formats/etf_format.h"
#include "reports/template_engine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// File images written byte by byte, independent of the code under test.
QByteArray le32(quint32 v)
{
    // The value is written least significant byte first: 0x11223344 gives the bytes 44 33 22 11.
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b;
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
    return b;
}

QByteArray header(quint32 id)
{
    // Only the third word is checked: 861 is accepted and 862 gives WrongApplication. The other
    // three words are fixed fillers.
    return le32(0x11111111) + le32(0x22222222) + le32(id) + le32(0x33333333);
}

QByteArray shortString(const QByteArray &s)
{
    // The one-byte form is only right for sizes below 255, because a 0xFF length byte starts the
    // longer forms.
    return QByteArray(1, char(s.size())) + s;
}

QByteArray wordString(const QByteArray &s)
{
    // For 260 bytes this gives FF, then 04 01 (260 = 0x0104), then the data.
    return QByteArray(1, char(0xFF)) + le16(quint16(s.size())) + s;
}

QByteArray dwordString(const QByteArray &s)
{
    // For 70004 bytes (0x11174) this gives FF, FF FF, then 74 11 01 00, then the data.
    return QByteArray(1, char(0xFF)) + le16(0xFFFF) + le32(quint32(s.size())) + s;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // Every case reuses the same name, so each write replaces the last image. The file is closed
    // when f leaves scope, before the path is read.
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// "سلام" in Windows-1256.
const QByteArray kSalamBytes("\xD3\xE1\xC7\xE3");
const QString kSalam = QStringLiteral("سلام");

} // namespace

struct LoadCase {
    const char *name;
    QByteArray image;
    QString expected;
};

TEST(LoadTemplate, ReadsTheThirdStringOnlyWhenTheFileIsWholeAndOurs)
{
    // The sizes force the longer forms: 300 is over the one-byte range, and 70004 is over 65535.
    const QByteArray big(300, 'a');
    const QByteArray huge = QByteArray(70000, 'b') + kSalamBytes;
    // Good puts a 260-byte word-form string before the text, so the reader must skip a long length
    // correctly to reach the third string.
    const QByteArray good = header(861) + shortString("one") + wordString(QByteArray(260, 'x'))
                            + shortString("<p>" + kSalamBytes + "</p>");
    // Every damaged, foreign or empty image must give an empty string, never partial text. The
    // "cut inside a length" case ends after 0xFF and only one of the two length bytes.
    const QList<LoadCase> cases = {
        {"one-byte lengths", header(861) + shortString("a") + shortString("bc") +
                                 shortString("<p>" + kSalamBytes + "</p>"),
         QStringLiteral("<p>") + kSalam + QStringLiteral("</p>")},
        {"two-byte length", header(861) + shortString("") + shortString("") + wordString(big),
         QString::fromLatin1(big)},
        {"four-byte length", header(861) + shortString("") + shortString("") + dwordString(huge),
         QString(70000, u'b') + kSalam},
        {"long first strings skipped", good,
         QStringLiteral("<p>") + kSalam + QStringLiteral("</p>")},
        {"identifier 862", header(862) + shortString("a") + shortString("b") + shortString("text"),
         QString()},
        {"empty template text", header(861) + shortString("a") + shortString("b") + shortString(""),
         QString()},
        {"cut inside the text", good.left(good.size() - 2), QString()},
        {"cut inside a length", header(861) + shortString("a") + QByteArray(1, char(0xFF)) + "\x05",
         QString()},
        {"cut inside the header", header(861).left(10), QString()},
        {"no strings at all", header(861), QString()},
        {"empty file", QByteArray(), QString()},
    };
    QTemporaryDir dir;
    for (const LoadCase &c : cases) {
        const QString path = writeFile(dir, QStringLiteral("t.etf"), c.image);
        // The case name labels any failure.
        EXPECT_EQ(reports::LoadTemplate(path), c.expected) << c.name;
    }
}

TEST(LoadTemplate, MissingFileGivesEmptyText)
{
    QTemporaryDir dir;
    EXPECT_TRUE(reports::LoadTemplate(dir.filePath(QStringLiteral("none.etf"))).isEmpty());
    // An empty path behaves like a missing file.
    EXPECT_TRUE(reports::LoadTemplate(QString()).isEmpty());
}

TEST(EtfRead, TellsAWrongApplicationFromAShortFile)
{
    etf::File f;
    // The identifier is stored even when the application is refused. A file that ends after the
    // first string is Truncated rather than wrong.
    EXPECT_EQ(etf::read(header(862) + shortString("") + shortString("") + shortString("x"), &f),
              etf::ReadStatus::WrongApplication);
    EXPECT_EQ(f.applicationId, 862u);
    EXPECT_EQ(etf::read(header(861) + shortString(""), &f), etf::ReadStatus::Truncated);
    // An empty template text is a valid file.
    EXPECT_EQ(etf::read(header(861) + shortString("") + shortString("") + shortString(""), &f),
              etf::ReadStatus::Ok);
    EXPECT_TRUE(f.text.isEmpty());
}

TEST(EtfRead, ReadsAUtf16StringAfterItsMarker)
{
    // 0xFF, 0xFFFE marks a two-byte string; its length (2) follows in the usual form.
    const QByteArray wide = QByteArray(1, char(0xFF)) + le16(0xFFFE) + QByteArray(1, char(2))
                            + le16(0x0633) + le16(0x06CC);
    // The UTF-16 form is the 0xFF marker, then 0xFFFE, then a count in characters (2) in the
    // one-byte form, then two little-endian code units, four bytes in all.
    etf::File f;
    ASSERT_EQ(etf::read(header(861) + shortString("") + shortString("") + wide, &f),
              etf::ReadStatus::Ok);
    EXPECT_EQ(f.text, QStringLiteral("سی"));
}

// A length the file announces is measured against the bytes it holds; a file larger than any
// template is not read at all.
TEST(EtfRead, SizesBeyondTheFileAreRefused)
{
    // Lead holds the header and two empty strings, so each image below tests only the length of
    // the third string.
    const QByteArray lead = header(861) + shortString("") + shortString("");
    const QByteArray ff(1, char(0xFF));
    // Each announced size far exceeds the few bytes present: a 32-bit length of 0x7FFFFFFF, a
    // 32-bit length of all ones, and a UTF-16 count of 0x40000000 characters, which is twice that
    // in bytes. All must come back as Truncated.
    const QByteArray images[] = {
        lead + ff + le16(0xFFFF) + le32(0x7FFFFFFF) + "<p>",
        lead + ff + le16(0xFFFF) + le32(0xFFFFFFFFu) + le32(0xFFFFFFFFu) + le32(0x7FFFFFFF) + "<p>",
        lead + ff + le16(0xFFFE) + ff + le16(0xFFFF) + le32(0x40000000) + "<p>",
    };
    for (const QByteArray &image : images) {
        etf::File f;
        EXPECT_EQ(etf::read(image, &f), etf::ReadStatus::Truncated) << image.toHex().toStdString();
    }

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("big.etf"),
                                   lead + shortString("<p>" + kSalamBytes + "</p>"));
    etf::File f;
    ASSERT_EQ(etf::readFile(path, &f), etf::ReadStatus::Ok);
    ASSERT_TRUE(QFile::resize(path, archive::kMaxInputSize + 1)); // sparse: costs no disk
    // One byte over archive::kMaxInputSize makes readFile refuse the file by its size before
    // parsing, so LoadTemplate gives empty text.
    EXPECT_EQ(etf::readFile(path, &f), etf::ReadStatus::TooLarge);
    EXPECT_TRUE(reports::LoadTemplate(path).isEmpty());
    // A missing file is reported as CannotOpen, separately from a short or oversized one.
    EXPECT_EQ(etf::readFile(dir.filePath(QStringLiteral("none.etf")), &f), etf::ReadStatus::CannotOpen);
}

TEST(EtfPack, RoundTripsPersianHtml)
{
    // The text holds a zero-width non-joiner, newlines and Persian punctuation, and all of them
    // must come back unchanged.
    const QString html = QStringLiteral("<html dir=\"rtl\">\n<p>گزارش هنرجویان \u200Cپایه [subject]</p>\n"
                                        "<p>ک گ چ ژ پ « » ، ؛ ؟</p></html>");
    const etf::PackResult packed = etf::pack(html, QStringLiteral("report.html"));
    ASSERT_TRUE(packed.ok()) << packed.error.toStdString();
    // Header: the identifier sits at offset 8.
    EXPECT_EQ(packed.image.mid(8, 4), le32(861));
    etf::File f;
    ASSERT_EQ(etf::read(packed.image, &f), etf::ReadStatus::Ok);
    EXPECT_EQ(f.text, html);
}

TEST(EtfPack, WritesPersianKeyboardLettersAsTheirCodePageEquivalents)
{
    // Persian yeh, Persian and Arabic-Indic digits; a leading byte order mark is dropped.
    const QString typed = QStringLiteral("\uFEFFکلاس ۱۲ و ٣ یک");
    const etf::PackResult packed = etf::pack(typed);
    ASSERT_TRUE(packed.ok());
    etf::File f;
    ASSERT_EQ(etf::read(packed.image, &f), etf::ReadStatus::Ok);
    // Persian and Arabic-Indic digits come back as ASCII digits and the byte order mark is gone,
    // so for such input the round trip is deliberately not exact.
    EXPECT_EQ(f.text, QStringLiteral("کلاس 12 و 3 یک"));
}

TEST(EtfPack, RefusesACharacterOutsideTheCodePageNamingItsLine)
{
    struct Case {
        QString text;
        const char *where;
        const char *code;
    };
    const QList<Case> cases = {
        {QStringLiteral("<p>\n<b>\nabcd\u4E2D</b>"), "line 3, column 5", "U+4E2D"},
        {QStringLiteral("\u0394"), "line 1, column 1", "U+0394"},
        {QStringLiteral("ok\nok\nok\n\U0001F600"), "line 4, column 1", "U+1F600"},
    };
    for (const Case &c : cases) {
        const etf::PackResult packed = etf::pack(c.text);
        EXPECT_FALSE(packed.ok());
        // A refused pack carries no image at all, only the error text.
        EXPECT_TRUE(packed.image.isEmpty());
        EXPECT_TRUE(packed.error.contains(QLatin1String(c.where))) << packed.error.toStdString();
        EXPECT_TRUE(packed.error.contains(QLatin1String(c.code))) << packed.error.toStdString();
    }
}
