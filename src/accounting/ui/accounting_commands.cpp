#include "accounting_commands.h"

#include "balance_update_dialog.h"
#include "cash_box_dialog.h"
#include "debtor_list_dialog.h"
#include "institute_receipt_dialog.h"
#include "journal_window.h"
#include "kept_lists.h"
#include "period_end_dialog.h"

#include "calendar/solar_date.h"
#include "controls/ui/command_binder.h"
#include "users/permissions.h"

#include <QComboBox>
#include <QTimer>

namespace accounting::ui {

namespace {
} // namespace

void openBalanceUpdate(Prompter &prompter, QWidget *parent)
{
    BalanceUpdateDialog update(BalanceUpdateDialog::programConnection(), prompter, 0, parent);
    update.exec();
}

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    QWidget *frame = b.mainWindow();
    b.bind(QStringLiteral("file.balanceUpdate"), [s, frame] { openBalanceUpdate(s.prompter, frame); });
    b.bind(QStringLiteral("file.cashBox"), [s, frame] {
        CashBoxDialog dialog(s.prompter, frame);
        dialog.exec();
    });
    b.bind(QStringLiteral("accounting.instituteReceipt"), modalWindow<InstituteReceiptDialog>(b, s));
    // The students in training with their balances, kept while the main window lives and read
    // ahead once the window is up for a user who may see a list: a list opened reads only what
    // changed since.
    auto *lists = new KeptLists(frame);
    if (users::hasPermission(DebtorListDialog::kRightDebtors) || users::hasPermission(DebtorListDialog::kRightCreditors))
        QTimer::singleShot(0, lists, [lists] {
            lists->warmUp(BalanceUpdateDialog::programConnection(), SolarDate::TodayValue());
        });
    const auto debtors = [s, frame, lists] {
        DebtorListDialog window(s.main, s.prompter, frame, lists->balances());
        window.exec();
    };
    b.bind(QStringLiteral("accounting.debtors"), debtors);
    b.bind(QStringLiteral("accounting.creditors"), debtors);
    b.bind(QStringLiteral("accounting.periodEnd"), modalWindow<PeriodEndDialog>(b, s));

    // The institute's journal of receipts and payments as its table page; the ledgers open it on
    // their own list.
    b.setPageHooks(pages::Journal, {[s](QWidget *parent) -> QWidget * { return new JournalWindow(s.main, s.prompter, parent); },
                                  [](QWidget *page) { static_cast<JournalWindow *>(page)->reload(); }});
    // "فراخوانی": the institute's page shown and read again; "نمایش": its selected document.
    b.bind(QStringLiteral("institute.recall"), [&b] {
        b.setPage(pages::Journal);
        if (auto *page = b.shownPage<JournalWindow>(pages::Journal))
            page->reload();
    });
    b.bind(QStringLiteral("institute.show"), [&b, s] {
        auto *page = b.shownPage<JournalWindow>(pages::Journal);
        if (!page || !page->selectedEntry()) {
            showChooseRowFirst(s.prompter);
            return;
        }
        page->showDocument();
    });
    const char *const ledgers[] = {"journal.general", "journal.received", "journal.paid"};
    for (int ledger = 0; ledger < 3; ++ledger) {
        b.bind(QLatin1String(ledgers[ledger]), [&b, ledger] {
            b.setPage(pages::Journal);
            auto *page = b.shownPage<JournalWindow>(pages::Journal);
            if (!page)
                return;
            page->ledgerList()->setCurrentIndex(ledger);
            page->reload();
        });
    }
}

} // namespace accounting::ui
