/*
 * Reads one person by bound ID. lookupSql picks the statement for the kind, readPerson runs it and
 * fills a Person, and findPerson and personLabelOf reduce that to an optional value or a label.
 */
#include "people.h"

#include "database.h"
#include "tables.h"

#include <QSqlQuery>

namespace {

QString lookupSql(PersonKind kind)
{
    // Employee breaks out to the query below, which selects no Sex column; readPerson reads column
    // 2 only for the other kinds.
    switch (kind) {
    case PersonKind::Student:
        return QStringLiteral("SELECT Name, Family, Sex FROM tStudents WHERE ID = ?");
    case PersonKind::Educator:
        return QStringLiteral("SELECT Name, Family, Sex FROM tEducators WHERE ID = ?");
    case PersonKind::Employee:
        break;
    }
    return QStringLiteral("SELECT Name, Family FROM tEmployees WHERE ID = ?");
}

} // namespace

QString Person::label() const
{
    return personLabel(id, name, family);
}

QString Person::fullName() const
{
    return name + QLatin1Char(' ') + family;
}

bool readPerson(Database &db, PersonKind kind, int id, std::optional<Person> *out)
{
    // Reset first, so that a failed or empty read leaves no person from an earlier call.
    out->reset();
    QSqlQuery q;
    if (!db.exec(lookupSql(kind), {id}, &q))
        return false;
    if (!q.next())
        return true;
    Person p;
    p.id = id;
    p.name = q.value(0).toString();
    p.family = q.value(1).toString();
    if (kind != PersonKind::Employee)
        p.male = q.value(2).toLongLong() != 0;
    *out = p;
    return true;
}

std::optional<Person> findPerson(Database &db, PersonKind kind, int id)
{
    std::optional<Person> p;
    // The result is dropped, so a database error and a missing row both give nothing.
    readPerson(db, kind, id, &p);
    return p;
}

QString personLabelOf(Database &db, PersonKind kind, int id)
{
    const std::optional<Person> p = findPerson(db, kind, id);
    return p ? p->label() : QString::number(id);
}
