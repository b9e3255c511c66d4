/*
 * Builds the masked date and time fields used by the record windows. DateField pairs a masked line
 * edit with a button that runs a replaceable opener (the month calendar by default) and writes
 * back the picked text; both fields read their displayed text, underscores included, through
 * SolarDate::ParseText or timevalue::ParseTimeText, and re-emit the edit's text changes with that
 * displayed text.
 */
#include "date_field.h"

#include "calendar/time_value.h"
#include "month_calendar_dialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Dates and times are written left to right inside the right-to-left forms.
QLineEdit *maskedEdit(const QString &mask, int characters, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignCenter);
    edit->setInputMask(mask);
    const QFontMetrics fm(edit->font());
    // Three spare character widths on top of the mask's own keep the text from being clipped by
    // the frame.
    edit->setMinimumWidth(fm.horizontalAdvance(QString(characters + 3, QLatin1Char('0'))));
    return edit;
}

} // namespace

DateField::DateField(QWidget *parent) : QWidget(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    // '_' is the blank character, so an untouched field shows "____/__/__", which ParseText reads
    // as empty.
    m_edit = maskedEdit(QStringLiteral("0000/00/00;_"), 10, this);
    m_edit->setObjectName(QStringLiteral("dateLineEdit"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(QStringLiteral("انتخاب روز از جدول ماهنامه"));
    // The button takes no focus, so clicking it leaves keyboard focus in the edit.
    m_button->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Focusing the field, as the dialogs do, focuses the edit inside it.
    setFocusProxy(m_edit);

    m_opener = [](QWidget *parent, const QString &text) {
        return MonthCalendarDialog::pick(parent, text);
    };
    connect(m_button, &QToolButton::clicked, this, &DateField::openCalendar);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit textChanged(text()); });
}

QString DateField::text() const
{
    // displayText keeps the mask's blanks, which the parsers expect; text() would drop them.
    return m_edit->displayText();
}

void DateField::setText(const QString &text)
{
    m_edit->setText(text);
}

int DateField::value() const
{
    const SolarDate::Parsed p = parsed();
    // A text that does not parse gives 0, the same as an empty field, so callers needing to tell
    // these apart ask parsed().
    return p.ok() ? p.value() : 0;
}

void DateField::setValue(int value)
{
    if (value == 0)
        clear();
    else
        setText(SolarDate::ToText(value));
}

void DateField::clear()
{
    m_edit->clear();
}

void DateField::openCalendar()
{
    const QString picked = m_opener ? m_opener(this, text()) : QString();
    // An empty result (dialog cancelled) leaves the typed text as it was.
    if (!picked.isEmpty()) {
        setText(picked);
        m_edit->setFocus();
    }
}

TimeField::TimeField(Form form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setLayoutDirection(Qt::RightToLeft);
    const bool shortForm = form == Short;
    m_edit = maskedEdit(shortForm ? QStringLiteral("00:00;_") : QStringLiteral("00:00:00;_"),
                        shortForm ? 5 : 8, this);
    m_edit->setObjectName(QStringLiteral("timeLineEdit"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit textChanged(text()); });
}

QString TimeField::text() const
{
    return m_edit->displayText();
}

void TimeField::setText(const QString &text)
{
    m_edit->setText(text);
}

bool TimeField::value(int *time) const
{
    // An untouched field "__:__" reads as 00:00 and so counts as a time.
    return timevalue::ParseTimeText(text(), m_form == Short, time);
}

void TimeField::setValue(int time)
{
    setText(timevalue::TimeToText(time, m_form == Short));
}

void TimeField::clear()
{
    m_edit->clear();
}
