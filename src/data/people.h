#pragma once
#include <QString>
#include <optional>

class Database;

// The people of the school a window names by their number: a student, an educator or an
// employee, read by bound ID from their table of the main database.
enum class PersonKind { Student, Educator, Employee };

struct Person {
    int id = 0;
    QString name;
    QString family;
    std::optional<bool> male; // Sex; employees have none

    // "(ID) Name Family", as every list and window shows a person.
    QString label() const;
    // "Name Family", as a document row records its counterpart.
    QString fullName() const;
};

// False on a database error; otherwise *out holds the person, or nothing when no row of that
// kind has that ID.
bool readPerson(Database &db, PersonKind kind, int id, std::optional<Person> *out);
// The person, or nothing when there is none or the read failed.
std::optional<Person> findPerson(Database &db, PersonKind kind, int id);
// The person's label, or the number alone when there is none.
QString personLabelOf(Database &db, PersonKind kind, int id);
