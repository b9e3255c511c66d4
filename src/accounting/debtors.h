#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>

class Database;

// "دفتر حسابداری آموزشگاه": the active students who owe (or who have paid ahead), with the sum,
// from one grouped read, so the list and its total are one state of the books.
namespace accounting {

enum class DebtorMode { Debtors, Creditors };

struct DebtorRow {
    int id = 0;
    int regDate = 0;
    QString name;
    QString family;
    QString tel;
    bool male = false;
    qint64 amount = 0; // the debit (debtors) or the credit (creditors)
};

struct DebtorList {
    QVector<DebtorRow> rows; // in the order ID, Name, Family
    qint64 total = 0;
    // The active students whose balance cannot be computed (rows beyond 64 bits): left out of
    // the rows and the total, named here so that the window says so.
    QVector<int> unsummed;
};

class KeptBalances;

// The list; false on a database error only. With kept, the students are read through it: what
// changed since its last reading only.
bool debtorList(Database &db, DebtorMode mode, int today, DebtorList *out, KeptBalances *kept = nullptr);

// Reads the students in training into kept as the lists read them (the main window fills its
// kept balances on a worker connection before the lists are first opened). False on a database
// error.
bool readForDebtorLists(Database &db, int today, KeptBalances &kept);

// The list's title: "جدول هنرجویان بدهکار" / "جدول هنرجویان بستانکار".
QString debtorListTitle(DebtorMode mode);

} // namespace accounting
