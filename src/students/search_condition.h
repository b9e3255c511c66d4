#pragma once
#include "formats/search_script.h" // kMaxConditionLength, the longest condition
#include "student_search.h"

#include <QString>

class Database;
class Dialect;

// The advanced search: a condition on the student table typed by hand or read from a search
// script. It is parsed against what a condition on students may hold (the table's columns,
// number and text literals, comparisons, LIKE, BETWEEN, IN lists, AND / OR / NOT, parentheses,
// arithmetic, MOD) and rebuilt: literals become bound values, text columns compare in either
// spelling of yeh and kaf. Anything else (";", comments, other tables, sub-queries, functions)
// is refused with the position of the first thing not allowed, so the condition can only ever
// read the student table.
namespace students {

struct ParsedCondition {
    bool ok = false;
    int errorPosition = -1; // 0-based character index into the text
    QString errorToken;      // the refused text ("" at the end of the condition)
    Condition condition;
};

ParsedCondition parseCondition(const Dialect &dialect, const QString &text);

// The refusal as shown to the user.
QString conditionErrorText(const ParsedCondition &parsed);

// The time a condition may run before it is stopped.
constexpr int kConditionTimeLimitMs = 10000;

enum class RunStatus { Ok, Failed, TimedOut };

// Runs a parsed condition on a connection that cannot write for its duration (a read-only
// transaction on the server, query_only on SQLite), in the given order, stopped after timeLimitMs
// (the server's statement time-out; on SQLite a progress handler that interrupts the statement).
QVector<StudentListRow> runCondition(Database &db, const ParsedCondition &parsed, const QString &order,
                                     bool *ok = nullptr, RunStatus *status = nullptr,
                                     int timeLimitMs = kConditionTimeLimitMs);

// The text shown when a condition ran out of time.
QString conditionTimedOutText();

} // namespace students
