#pragma once
#include <QString>
#include <QTextStream>

// Creating a school: folders, installation profile, both databases, work groups, templates.
namespace school {

// Where the program's shipped data lives (default profile, packed templates, pictures).
QString shareFolder();

// Makes sure the school at home exists and carries the current schema; creates what is missing
// and never overwrites the profile or data of an existing school. instituteName is used only
// when a new profile is written.
bool prepare(const QString &home, const QString &instituteName, QTextStream &err);

// Fills a new school with sample educators, students, employees, shifts and sessions.
bool addDemoData(const QString &home, QTextStream &err);

} // namespace school
