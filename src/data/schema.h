#pragma once
#include <QString>
#include <vector>

// The schema as data: each table's columns in binding order. Built from table_columns.h.
namespace schema {

enum class Type { Long, Int, Byte, Bool, Money, Text };

struct Column {
    const char *name;
    Type type;
    int defaultValue; // numbers and flags; texts start empty
};

struct Table {
    const char *name;
    std::vector<Column> columns;
    bool hasId() const;
    int indexOf(const QString &column) const; // case-insensitive, -1 when absent
};

// The hidden surrogate key every table carries for the row identity of the database itself.
constexpr const char *kRowKey = "zkey";
constexpr int kTextLength = 255;
constexpr int kVersion = 10; // schema version written by this program

// The tables of the main database, in the order the main view opens them, then the journal of
// archive moves.
const std::vector<const Table *> &mainTables();
// The archive database holds tStudents only, bound in the archive's order.
const Table &archiveStudents();
const Table *findMain(const QString &name);

// An index of the schema. Unique ones guard IDs that must not repeat: the last guard behind the
// checks that writers make under their lock.
struct Index {
    const char *name;
    const char *table;
    const char *columns; // "EducatorID, Date"
    bool unique;
    const char *where = nullptr; // a partial index's condition
    // The index is on Dialect::searchKey(columns) (one text column): prefix searches in either
    // spelling.
    bool searchKey = false;
};
// The indexes of the main or the archive database (true: main).
const std::vector<Index> &indexes(bool main);
// Tables whose row IDs come from a counter row of tSetting: the counter's row number and table.
// The upgrade creates a missing counter at the table's largest ID, so numbers never repeat rows
// written before the counter existed.
struct RowCounter {
    int id;
    const char *table;
};
const std::vector<RowCounter> &rowCounters();

// Indexes of older versions that the current ones replace.
const std::vector<const char *> &droppedIndexes();

} // namespace schema
