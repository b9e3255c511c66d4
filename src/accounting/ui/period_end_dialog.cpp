/*
 * Shows the stored end of the closed financial period and a date field for a new one. OK hands the
 * typed date to closePeriod and closes the dialog only when the result is Saved, so any other
 * result leaves the window open with the date still typed.
 */
#include "period_end_dialog.h"

#include "accounting/period_close.h"
#include "accounting/receipts.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace accounting;

PeriodEndDialog::PeriodEndDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("پایان دوره مالی"));
    setObjectName(QStringLiteral("periodEndDialog"));
    // Starts at 0 so the label has a defined value even if readPeriodEnd leaves it untouched.
    int stored = 0;
    readPeriodEnd(db, &stored);
    m_stored = new QLabel(periodEndText(stored), this);
    m_stored->setObjectName(QStringLiteral("storedLabel"));
    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("پایان دوره مالی قبلی:"), m_stored);
    form->addRow(QStringLiteral("تاریخ پایان دوره مالی:"), m_date);
    auto *buttons = okCancelRow(this, QStringLiteral("خروج"));
    // The button is found by its object name, so it is renamed only if okCancelRow gave it exactly
    // that name.
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("تائید"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void PeriodEndDialog::accept()
{
    if (closePeriod(m_db, m_prompter, m_date->text()) == PeriodCloseResult::Saved)
        QDialog::accept();
}
