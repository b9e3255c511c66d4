/*
 * Builds and runs the dialog that sets or deletes one educator's shift for a month. The
 * constructor fills the lists and preselects the given educator, year and month. request() reads
 * the chosen items' data back into a ShiftRequest, and accept() passes it to setShift or
 * deleteShift. Those functions show their own messages, so accept() only decides whether the
 * dialog closes and records in m_changed whether a shift was written or removed.
 */
#include "shift_dialog.h"
#include "educator_list.h"
#include "controls/ui/dialog_buttons.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace sessions;

ShiftDialog::ShiftDialog(Database &db, Prompter &prompter, int educatorId, int year, int month,
                         QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تعیین شیفت کاری"));
    setObjectName(QStringLiteral("shiftDialog"));

    // Each list starts with an empty entry: nothing chosen.
    m_educators = new QComboBox(this);
    m_educators->setObjectName(QStringLiteral("educatorComboBox"));
    m_educators->addItem(QString(), 0);
    addEducatorChoices(m_educators, db, sessions::EducatorScope::All);
    // findData gives -1 when the id is not in the list, and qMax turns that into the empty entry;
    // an educatorId of 0 matches the empty entry's data directly.
    m_educators->setCurrentIndex(qMax(0, m_educators->findData(educatorId)));

    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("yearComboBox"));
    m_years->addItem(QString(), 0);
    for (int y = kFirstShiftYear; y <= kLastShiftYear; ++y)
        m_years->addItem(QString::number(y), y);
    // A year outside kFirstShiftYear..kLastShiftYear also falls back to the empty entry.
    m_years->setCurrentIndex(qMax(0, m_years->findData(year)));

    m_months = new QComboBox(this);
    m_months->setObjectName(QStringLiteral("monthComboBox"));
    m_months->addItem(QString(), 0);
    for (int m = 1; m <= 12; ++m)
        m_months->addItem(SolarDate::MonthName(m), m);
    m_months->setCurrentIndex(qMax(0, m_months->findData(month)));

    m_starts = new QComboBox(this);
    m_starts->setObjectName(QStringLiteral("startComboBox"));
    m_starts->addItem(QString(), 0);
    // The item data is the start time as an hhmm number (index 1 stores 630), so request() reads
    // the time directly, not the index.
    for (int s = 0; s < 4; ++s)
        m_starts->addItem(shiftStartText(s), shiftStartTime(s));

    m_rests = new QComboBox(this);
    m_rests->setObjectName(QStringLiteral("restComboBox"));
    // The rest list has no empty entry, so some kind is always chosen, the first by default.
    for (int k = 0; k < 3; ++k)
        m_rests->addItem(restKindText(k), k);

    m_separate = new QCheckBox(QStringLiteral("اعمال استراحت جداگانه بین جلسه"), this);
    m_separate->setObjectName(QStringLiteral("separateRestCheckBox"));
    m_delete = new QCheckBox(QStringLiteral("حذف این شیفت کاری"), this);
    m_delete->setObjectName(QStringLiteral("deleteCheckBox"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("مربی:"), m_educators);
    form->addRow(QStringLiteral("سال:"), m_years);
    form->addRow(QStringLiteral("ماه:"), m_months);
    form->addRow(QStringLiteral("شیفت:"), m_starts);
    form->addRow(QStringLiteral("استراحت:"), m_rests);

    auto *buttons = okCancelRow(this, QStringLiteral("خروج"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_separate);
    layout->addWidget(m_delete);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

ShiftRequest ShiftDialog::request() const
{
    ShiftRequest r;
    r.educatorId = m_educators->currentData().toInt();
    r.year = m_years->currentData().toInt();
    r.month = m_months->currentData().toInt();
    r.startTime = m_starts->currentData().toInt();
    r.restKind = m_rests->currentData().toInt();
    r.separateRest = m_separate->isChecked();
    return r;
}

void ShiftDialog::accept()
{
    const ShiftRequest r = request();
    ShiftResult result;
    if (m_delete->isChecked()) {
        // deleteShift does not check its arguments, so an unchosen educator, year or month is
        // refused here with the same message setShift gives.
        if (r.educatorId <= 0 || r.year == 0 || r.month == 0) {
            m_prompter.show(14039, texts::TitleMessage, Icon::Information);
            return;
        }
        result = deleteShift(m_db, r.educatorId, r.year, r.month, m_prompter);
    } else {
        result = setShift(m_db, r, m_prompter);
    }
    // Every other result (incomplete fields, a shift already set, sessions in the month, a
    // declined question or a database error) keeps the dialog open; any message has already been
    // shown.
    if (result != ShiftResult::Done && result != ShiftResult::NotFound)
        return;
    // NotFound closes the dialog too but reports no change.
    m_changed = result == ShiftResult::Done;
    QDialog::accept();
}
