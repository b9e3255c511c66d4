/*
 * Implements the report page steps: reading a template's text, substituting placeholders, escaping
 * plain data for HTML, and writing the finished page as UTF-8 with a matching charset declaration.
 * Placeholders records tokens in the order they are set, and applyTo replaces them in one
 * left-to-right scan, so inserted values are never scanned again.
 */
#include "template_engine.h"

#include "base/clock.h"
#include "calendar/solar_date.h"
#include "formats/etf_format.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace reports {

QString LoadTemplate(const QString &path)
{
    etf::File parsed;
    // Any read status other than Ok becomes the empty text, which callers treat as a missing
    // template.
    if (etf::readFile(path, &parsed) != etf::ReadStatus::Ok)
        return QString();
    return parsed.text;
}

QString &fill(QString &text, const QString &token, const QString &value)
{
    if (!token.isEmpty())
        text.replace(token, value, Qt::CaseSensitive);
    return text;
}

Placeholders &Placeholders::set(const QString &token, const QString &value)
{
    m_values.append({token, value});
    return *this;
}

QString Placeholders::applyTo(const QString &text) const
{
    // Each token by its first place in the list, the lengths the tokens have (longest first, so
    // that the search at one place is short) and the characters a token can start with.
    QHash<QString, int> order;
    QList<qsizetype> lengths;
    QSet<QChar> starts;
    for (int i = 0; i < m_values.size(); ++i) {
        const QString &token = m_values.at(i).first;
        // Empty tokens are skipped because they would match everywhere; a repeated token keeps the
        // index of its first set, which is how the first value wins.
        if (token.isEmpty() || order.contains(token))
            continue;
        order.insert(token, i);
        if (!lengths.contains(token.size()))
            lengths.append(token.size());
        starts.insert(token.front());
    }
    if (order.isEmpty())
        return text;
    std::sort(lengths.begin(), lengths.end(), std::greater<qsizetype>());

    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype pos = 0;
    while (pos < text.size()) {
        int found = -1;
        // The set of starting characters lets most positions be copied without any hash lookup.
        if (starts.contains(text.at(pos))) {
            for (const qsizetype length : lengths) {
                if (pos + length > text.size())
                    continue;
                const auto it = order.constFind(view.mid(pos, length).toString());
                // Every candidate length is tried and the lowest list index wins, not the longest
                // match: with "[a" set first and "[ab" second, the text "[ab" becomes the first
                // value followed by "b".
                if (it != order.constEnd() && (found < 0 || it.value() < found))
                    found = it.value();
            }
        }
        if (found < 0) {
            out += text.at(pos++);
            continue;
        }
        const QPair<QString, QString> &tv = m_values.at(found);
        out += tv.second;
        // Moving past the token in the source text, while the value goes only to the output, keeps
        // values from being searched.
        pos += tv.first.size();
    }
    return out;
}

QString htmlText(const QString &plain)
{
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString withUtf8Charset(const QString &page)
{
    // charset=... inside a meta tag, quoted or not ("text/html; charset=windows-1256" or
    // <meta charset="windows-1256">).
    static const QRegularExpression metaCharset(
        QStringLiteral(R"((<meta\b[^>]*?\bcharset\s*=\s*["']?)([A-Za-z0-9_.:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = page;
    if (out.contains(metaCharset)) {
        // Only the charset name is swapped and the rest of the tag is kept; every matching meta
        // tag is rewritten.
        out.replace(metaCharset, QStringLiteral("\\1utf-8"));
        return out;
    }
    const QString meta =
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    static const QRegularExpression head(QStringLiteral(R"(<head\b[^>]*>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression html(QStringLiteral(R"(<html\b[^>]*>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The head tag is preferred and the html tag is the fallback; a page with neither gets the
    // meta tag at its very start.
    for (const QRegularExpression *re : {&head, &html}) {
        const QRegularExpressionMatch m = re->match(out);
        if (m.hasMatch()) {
            out.insert(m.capturedEnd(), meta);
            return out;
        }
    }
    return meta + out;
}

bool WriteReportFile(const QString &text, const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The byte order mark precedes the page, so the file is marked as UTF-8 ahead of the
    // declaration inside it.
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + withUtf8Charset(text).toUtf8();
    // A short write counts as failure, and the error state is checked again after the close.
    const bool whole = file.write(bytes) == bytes.size();
    file.close();
    return whole && file.error() == QFileDevice::NoError;
}

QString todayLongSolarText()
{
    SolarDate today;
    today.SetToday();
    return today.ToLongText(true, true);
}

QString currentTimeDateText()
{
    return Clock::current().time().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ")
           + todayLongSolarText();
}

} // namespace reports
