#include "debtors.h"

#include "balance.h"

namespace accounting {

bool debtorList(Database &db, DebtorMode mode, int today, DebtorList *out)
{
    DebtorList list;
    const bool ok = forEachStudentBalance(db, {StudentFilter::ActiveOnly, 0}, today, [&](const StudentBalance &b) {
        const qint64 amount = mode == DebtorMode::Debtors ? (b.summary.debtor() ? b.summary[BalanceSummary::Debit] : 0)
                                                          : b.summary[BalanceSummary::Credit];
        if (amount == 0)
            return true;
        list.rows.push_back({b.id, b.regDate, b.name, b.family, b.tel, b.male, amount});
        list.total += amount;
        return true;
    });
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
