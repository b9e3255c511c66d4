#pragma once
#include <QString>

namespace reports {

// A report page adjusted for Qt's rich-text engine, which shows and prints it in the viewer.
// The file on disk (and what the office programs get) is left as written; only the copy the
// viewer renders changes:
//  - colour attributes written as bare hex digits ("000000") get their "#";
//  - a line break that asks for a page break before it becomes an empty block that does,
//    since the engine honours page breaks on blocks only.
QString adaptForRichText(const QString &page);

} // namespace reports
