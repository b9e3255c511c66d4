#pragma once
#include "theory/exam_lists.h"

#include <QString>
#include <QVector>
#include <functional>

class Database;
class Prompter;

// The post list: students who passed both exams and owe nothing, whose licence files are sent by
// post on a day. Kept in its own table, so the exam statistics never count it.
namespace theory {

struct PostRow {
    qint64 key = 0;
    int id = 0;
    int date = 0;
    int studentId = 0;
    QString name;
    QString family;
};

bool loadPostList(Database &db, int date, QVector<PostRow> *rows);

// Puts a student on the list of day `today`, with the checks in order: not found (14193),
// practical city exam not passed (14184), theory not passed (14191), a debtor (14185), already on
// today's list (14188) or on an earlier one (14187 with its date). The duplicate checks run
// again inside the insert's transaction under the exam lock.
AddResult addToPostList(Database &db, Prompter &prompter, int today, const QString &studentCode);

// Removes a row after 14186; 14090 when it was gone.
WriteOutcome removeFromPostList(Database &db, Prompter &prompter, qint64 key, int studentId);

// Moves students of the main database to the archive, all or none checked first; false when the
// move did not happen (it has told the user why).
using ArchiveMover = std::function<bool(const QVector<int> &studentIds, Prompter &prompter)>;

enum class MoveOutcome { Moved, Denied, Cancelled, Debtor, Empty, Failed };

// Moves every student of the list to the archive: right 13, question 14189, then every student is
// checked for a debt before any is moved (14175 naming the first debtor), then the mover moves
// them all.
MoveOutcome moveListToArchive(Database &db, Prompter &prompter, const QVector<PostRow> &rows,
                              const RightCheck &allowed, const ArchiveMover &mover);

} // namespace theory
