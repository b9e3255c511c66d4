#pragma once
#include <QByteArray>
#include <QString>

// A small iCalendar (RFC 5545) writer: content lines ended by CRLF, folded at 75 octets, text
// values escaped.
namespace outreach::ical {

// A TEXT value: backslash, semicolon and comma escaped, a line break written "\n" (CR dropped).
QString escapeText(const QString &text);

// One content line in UTF-8, folded so that no line holds more than 75 octets (a continuation
// starts with one space; a character's bytes are never split), each line ended by CRLF.
QByteArray foldLine(const QString &line);

// Content lines gathered in order.
class Writer
{
public:
    void begin(const char *component) { line(QStringLiteral("BEGIN:") + QLatin1String(component)); }
    void end(const char *component) { line(QStringLiteral("END:") + QLatin1String(component)); }
    // A property whose value is written as given (dates, codes, numbers).
    void raw(const QString &nameAndParams, const QString &value) { line(nameAndParams + QLatin1Char(':') + value); }
    // A TEXT property: the value escaped.
    void text(const QString &name, const QString &value) { raw(name, escapeText(value)); }
    const QByteArray &bytes() const { return m_out; }

private:
    void line(const QString &content) { m_out += foldLine(content); }
    QByteArray m_out;
};

} // namespace outreach::ical
