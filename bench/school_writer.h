#pragma once
#include "data/database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Fast writing of a whole school: many rows per INSERT through one prepared statement (both
// engines accept it; on the server it saves a round trip per row), the tables' indexes dropped
// while the rows go in and made again afterwards from their own definitions.
namespace benchschool {

struct SchoolData;
struct Stats;

class BulkInsert
{
public:
    BulkInsert(Database &db, const schema::Table &table);
    // One row's values in the table's column order.
    bool add(const QVariantList &values);
    // Writes the rows still held.
    bool finish();
    QString error() const { return m_error; }
    qint64 rows() const { return m_rows; }

private:
    bool flush(QSqlQuery &q, int rows);
    bool prepare(QSqlQuery &q, int rows);

    Database &m_db;
    const schema::Table &m_table;
    int m_batch;
    QSqlQuery m_full;
    bool m_fullReady = false;
    QVariantList m_pending;
    qint64 m_rows = 0;
    QString m_error;
};

// The index definitions of the database's tables (other than primary keys), as the engine
// reports them, so that they can be dropped for a load and made again unchanged.
struct IndexDefinition {
    QString name;
    QString sql;
};
bool readIndexes(Database &db, QVector<IndexDefinition> &out, QString &error);

// Writes every table of the school into db, which has the current schema and no rows. On the
// server it commits every hundred thousand rows.
bool writeSchool(Database &db, const SchoolData &school, Stats &stats, QString &error);

} // namespace benchschool
