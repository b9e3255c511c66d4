#pragma once
#include <QList>
#include <QPair>
#include <QString>

// The four steps every printed document takes: load a template, fill its placeholders, write
// the page to its output file, open the viewer on it (the viewer lives in reports/ui).
namespace reports {

// The template text of a template file. A file that is missing, unreadable, cut short or made
// by another application (identifier not 861) gives the empty text; nothing is shown.
QString LoadTemplate(const QString &path);

// Replaces every occurrence of token (case-sensitive) in text by value and returns text.
// Values are inserted as they are: pass plain data through htmlText() first. One token only: a
// page with several goes through Placeholders, so that no value is searched for another token.
QString &fill(QString &text, const QString &token, const QString &value);

// The placeholders of one page, filled in one pass over the template: each token found in the
// template text is replaced by its value, and an inserted value is never searched again, so a
// value that holds a token (its own or another's) is printed as it is. Where several tokens
// start at one place, the one set first is taken; a token set again keeps its first value;
// tokens that are not set stay in the page as they are. A part of the page made from a template
// of its own (a row, a cell) is filled by its own Placeholders and goes in as a value.
class Placeholders
{
public:
    Placeholders &set(const QString &token, const QString &value);
    QString applyTo(const QString &text) const;
    int size() const { return int(m_values.size()); }

private:
    QList<QPair<QString, QString>> m_values;
};

// Plain text made safe to stand inside HTML (&, <, > and quotes escaped).
QString htmlText(const QString &plain);

// The page as it is written to disk: UTF-8, declaring that charset. A charset named by a meta
// tag of the page is changed to utf-8; a page without one gets a meta tag after its <head>
// (or <html>) opening tag, or at its start.
QString withUtf8Charset(const QString &page);

// Creates or truncates the file at path and writes the page to it as UTF-8 (byte order mark
// first, charset declared as above). False when the file cannot be created or written whole.
bool WriteReportFile(const QString &text, const QString &path);

// "[timedate]" when the producer gives none: the clock's time as hh:mm:ss, " - ", and today's
// solar date in its long written form.
QString currentTimeDateText();

// Today's solar date in its long written form (weekday, day, month name, year).
QString todayLongSolarText();

} // namespace reports
