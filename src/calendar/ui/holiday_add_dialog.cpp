/*
 * Asks for one holiday: a date field and a choice of official or school holiday, with the official
 * choice checked at start. accept() lets the dialog close only with a day that exists in the
 * calendar and stores its value for date(); otherwise it shows a message and keeps the dialog
 * open.
 */
#include "holiday_add_dialog.h"
#include "controls/ui/dialog_buttons.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/holidays.h"
#include "date_field.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The message number shown when the typed date is not a day of the calendar.
constexpr int kBadDate = 14003;
}

HolidayAddDialog::HolidayAddDialog(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تعیین تعطیلات"));
    setObjectName(QStringLiteral("holidayAddDialog"));

    m_dateField = new DateField(this);
    m_dateField->setObjectName(QStringLiteral("dateField"));
    m_official = new QRadioButton(QStringLiteral("تعطیلات رسمی"), this);
    m_official->setObjectName(QStringLiteral("officialRadioButton"));
    m_school = new QRadioButton(QStringLiteral("تعطیلات آموزشگاه"), this);
    m_school->setObjectName(QStringLiteral("schoolRadioButton"));
    m_official->setChecked(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("تاریخ:"), m_dateField);

    auto *kinds = new QGroupBox(this);
    auto *kindsLayout = new QVBoxLayout(kinds);
    kindsLayout->addWidget(m_official);
    kindsLayout->addWidget(m_school);

    auto *buttons = okCancelRow(this, QStringLiteral("خروج"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(kinds);
    layout->addLayout(buttons);
    m_dateField->setFocus();
}

int HolidayAddDialog::type() const
{
    if (m_official->isChecked())
        return holidays::Official;
    if (m_school->isChecked())
        return holidays::School;
    // Unreachable while the official choice starts checked and the two buttons stay exclusive, but
    // kept as the fallback.
    return 0;
}

void HolidayAddDialog::accept()
{
    const SolarDate::Parsed p = m_dateField->parsed();
    // isDay also refuses an empty field and day 30 of month 12 outside a leap year, which
    // ParseText alone lets through.
    const bool complete = p.isDay();
    if (!complete) {
        m_prompter.show(kBadDate, texts::TitleError, Icon::Exclamation);
        // Returning without QDialog::accept keeps the dialog open for a correction.
        m_dateField->setFocus();
        return;
    }
    m_date = p.value();
    QDialog::accept();
}
