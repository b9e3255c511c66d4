#include "debtors.h"

#include "balance.h"
#include "kept_balances.h"
#include "data/database.h"

namespace accounting {

namespace {

// The lists show the debit or the credit only: on the server the items come as their total,
// twenty fewer values a student to send; SQLite reads them apart faster than it checks and adds
// them.
bool itemsApartForLists(const Database &db)
{
    return db.mode() != DatabaseMode::Network;
}

} // namespace

bool readForDebtorLists(Database &db, int today, KeptBalances &kept)
{
    return kept.read(db, today, itemsApartForLists(db));
}

bool debtorList(Database &db, DebtorMode mode, int today, DebtorList *out, KeptBalances *kept)
{
    DebtorList list;
    const bool itemsApart = itemsApartForLists(db);
    // One student in brief.
    const auto take = [&](const KeptBalances::Entry &e) {
        if (!e.fits) {
            list.unsummed.push_back(e.id);
            return true;
        }
        const qint64 amount = mode == DebtorMode::Debtors ? (e.debtor ? e.debit : 0) : e.credit;
        if (amount == 0)
            return true;
        // A total beyond 64 bits leaves the student out, as one whose own rows cannot be summed.
        qint64 total = 0;
        if (__builtin_add_overflow(list.total, amount, &total)) {
            list.unsummed.push_back(e.id);
            return true;
        }
        list.rows.push_back({e.id, e.regDate, e.name, e.family, e.tel, e.male, amount});
        list.total = total;
        return true;
    };
    bool ok = false;
    if (kept) {
        ok = kept->read(db, today, itemsApart);
        if (ok)
            for (const KeptBalances::Entry &e : kept->entries())
                take(e);
    } else {
        StudentFilter filter{StudentFilter::ActiveOnly, 0};
        filter.itemsApart = itemsApart;
        ok = forEachStudentBalance(db, filter, today, [&](const StudentBalance &b) {
            return take(KeptBalances::briefOf(b));
        });
    }
    if (!ok)
        return false;
    *out = std::move(list);
    return true;
}

QString debtorListTitle(DebtorMode mode)
{
    return mode == DebtorMode::Debtors ? QStringLiteral("جدول هنرجویان بدهکار")
                                       : QStringLiteral("جدول هنرجویان بستانکار");
}

} // namespace accounting
