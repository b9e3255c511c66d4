#pragma once
#include <QString>
#include <QVector>

class Database;

// The educators a window offers to choose from (the board, the shift windows, the session list,
// the salary, month work and periodic items windows), by number.
namespace sessions {

struct EducatorChoice {
    int id = 0;
    QString label; // "(ID) Name Family"
};

enum class EducatorScope { All, ActiveOnly };

// Every educator, or the active ones only, ordered by number. False on a database error (the
// list is then empty).
bool educatorChoices(Database &db, EducatorScope scope, QVector<EducatorChoice> *out);

} // namespace sessions
