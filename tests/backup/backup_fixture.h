#pragma once
// A school's two databases on one engine, and students with a value in every column.
#include "backup/archive_move.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/scripted_prompter.h"
#include "support/temp_database.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

inline QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &file, const QByteArray &data)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A day long after the fixture's sessions (the balance counts sessions before today as given).
constexpr int kToday = 14030510;

// A student row in the main table's column order with a distinct value in every column, money
// beyond 32 bits and Persian text, so that a column lost or swapped on the way is seen.
inline QVariantList fullStudent(int id)
{
    QVariantList row;
    const schema::Table &t = *schema::findMain(QStringLiteral("tStudents"));
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const schema::Column &c = t.columns[i];
        const int n = int(i);
        switch (c.type) {
        case schema::Type::Text:
            row << QStringLiteral("متن %1 ی ک %2").arg(id).arg(n);
            break;
        case schema::Type::Bool:
            row << (n % 2);
            break;
        case schema::Type::Money:
            row << qlonglong(5000000000LL + id * 100 + n);
            break;
        default:
            row << (n == 0 ? id : 13990000 + id * 10 + n);
            break;
        }
    }
    return row;
}

inline QString studentInsert()
{
    QStringList names, marks;
    for (const schema::Column &c : schema::findMain(QStringLiteral("tStudents"))->columns) {
        names << QString::fromLatin1(c.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO tStudents (%1) VALUES (%2)")
        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Rows compared by their text, as the two engines hand back numbers of different widths.
inline QStringList asText(const QVariantList &row)
{
    QStringList out;
    for (const QVariant &v : row)
        out << v.toString();
    return out;
}

class SchoolPair
{
public:
    explicit SchoolPair(Backend backend)
        : main(backend, Database::Role::Main), archive(backend, Database::Role::Archive)
    {
    }
    bool ok() const { return main.ok() && archive.ok(); }
    QString error() const { return main.ok() ? archive.error() : main.error(); }

    // A student with every column filled; a debtor owes for one past session and paid nothing.
    bool addStudent(Database &db, int id, bool debtor = false)
    {
        QVariantList row = fullStudent(id);
        const schema::Table &t = *schema::findMain(QStringLiteral("tStudents"));
        row[t.indexOf(QStringLiteral("AmountFee"))] = qlonglong(100000);
        // The stored Debit says nothing true: the live balance decides.
        row[t.indexOf(QStringLiteral("Debit"))] = qlonglong(debtor ? 0 : 500);
        if (!db.exec(studentInsert(), row))
            return false;
        return !debtor
               || main.db().exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, "
                                                "StartTime, EndTime) VALUES (?, ?, 1, 13990101, 1002, 800, 1000)"),
                                 {id, id});
    }
    QVariantList row(Database &db, int id) { return backup::readStudent(db, id); }
    int count(Database &db, int id)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = ?"), {id}).toInt();
    }
    int journalRows() { return main.db().scalar(QStringLiteral("SELECT COUNT(*) FROM zArchiveMove")).toInt(); }

    TempDatabase main;
    TempDatabase archive;
};

#define ZV_OPEN_PAIR(pair, backend)                                                                \
    SchoolPair pair(backend);                                                                      \
    if (!pair.ok()) {                                                                              \
        if (backend == Backend::Postgres && !postgresRequired() && !postgresConfigured())          \
            GTEST_SKIP() << pair.error().toStdString();                                            \
        FAIL() << pair.error().toStdString();                                                      \
    }
