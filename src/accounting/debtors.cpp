#include "debtors.h"

#include "balance.h"
#include "kept_balances.h"
#include "data/database.h"

namespace accounting {

bool debtorList(Database &db, DebtorMode mode, int today, DebtorList *out, KeptBalances *kept)
{
    DebtorList list;
    StudentFilter filter{StudentFilter::ActiveOnly, 0};
    // The list shows the debit or the credit only: on the server the items come as their total,
    // twenty fewer values a student to send; SQLite reads them apart faster than it checks and
    // adds them.
    filter.itemsApart = db.mode() != DatabaseMode::Network;
    const auto take = [&](const StudentBalance &b) {
        if (!b.summary.fits) {
            list.unsummed.push_back(b.id);
            return true;
        }
        const qint64 amount = mode == DebtorMode::Debtors ? (b.summary.debtor() ? b.summary[BalanceSummary::Debit] : 0)
                                                          : b.summary[BalanceSummary::Credit];
        if (amount == 0)
            return true;
        // A total beyond 64 bits leaves the student out, as one whose own rows cannot be summed.
        qint64 total = 0;
        if (__builtin_add_overflow(list.total, amount, &total)) {
            list.unsummed.push_back(b.id);
            return true;
        }
        list.rows.push_back({b.id, b.regDate, b.name, b.family, b.tel, b.male, amount});
        list.total = total;
        return true;
    };
    const bool ok = kept ? kept->forEachActive(db, today, filter.itemsApart, take)
                         : forEachStudentBalance(db, filter, today, take);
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
