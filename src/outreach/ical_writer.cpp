#include "ical_writer.h"

namespace outreach::ical {

QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case ';': out += QLatin1String("\\;"); break;
        case ',': out += QLatin1String("\\,"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': break;
        default:
            // Other control characters are not allowed in a TEXT value.
            if (c.unicode() < 0x20 && c.unicode() != '\t')
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out;
}

QByteArray foldLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 70 * 3 + 2);
    int used = 0;  // octets on the current output line
    constexpr int limit = 75; // a continuation line's leading space counts towards its 75
    for (int i = 0; i < utf8.size();) {
        // The length of the UTF-8 sequence starting at i.
        const auto lead = static_cast<unsigned char>(utf8.at(i));
        int n = 1;
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        n = qMin(n, int(utf8.size()) - i);
        if (used + n > limit) {
            out += "\r\n ";
            used = 1;
        }
        out.append(utf8.constData() + i, n);
        used += n;
        i += n;
    }
    out += "\r\n";
    return out;
}

} // namespace outreach::ical
