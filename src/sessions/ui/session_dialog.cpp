/*
 * Builds the session dialog around a SessionEditor. The constructor loads the slot for the active
 * student and lays out a read-only summary of educator, date, bounds and mode. Below it come
 * editable fields for student number, status code, start and end time, delay and description,
 * which are then filled from the editor's initial fields. accept() copies the fields back over a
 * copy of those initial fields, parses the delay text and hands the result to the editor's
 * confirm; that decides whether the dialog closes and what outcome() reports. updateStudentName
 * looks up the name when the number field is left.
 */
#include "session_dialog.h"
#include "controls/ui/dialog_buttons.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/people.h"
#include "sessions/session_codes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace sessions;

SessionDialog::SessionDialog(Database &db, Prompter &prompter, int educatorId, int date,
                             int startTime, int endTime, const ActiveStudent &student,
                             QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter),
      m_editor(db, educatorId, date, startTime, endTime)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("مشخصات جلسه"));
    setObjectName(QStringLiteral("sessionDialog"));

    // The load result is kept even when it is false. The widgets are still built, and accept()
    // then only rejects.
    m_loaded = m_editor.load(student, prompter);

    // The slot: educator, day and the position's bounds.
    const std::optional<Person> educator = findPerson(db, PersonKind::Educator, educatorId);
    // An educator that cannot be found is shown as its number in parentheses; for example,
    // educator 42 shows as "(42)".
    const QString educatorName = educator ? educator->label() : QStringLiteral("(%1)").arg(educatorId);
    const SolarDate day(date);
    auto *slotBox = new QGroupBox(this);
    auto *slotForm = new QFormLayout(slotBox);
    auto *educatorLabel = new QLabel(educatorName, slotBox);
    educatorLabel->setObjectName(QStringLiteral("educatorLabel"));
    // The weekday name leads the date only when SolarDate gives one; otherwise the date text
    // stands alone.
    auto *dateLabel = new QLabel(day.WeekdayName().isEmpty()
                                     ? SolarDate::ToText(date)
                                     : day.WeekdayName() + QStringLiteral("  ") + SolarDate::ToText(date),
                                 slotBox);
    dateLabel->setObjectName(QStringLiteral("dateLabel"));
    auto *slotLabel = new QLabel(clockText(startTime) + QStringLiteral(" - ") + clockText(endTime), slotBox);
    slotLabel->setObjectName(QStringLiteral("slotLabel"));
    // Digits alone would otherwise be laid out from the left edge.
    slotLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    slotForm->addRow(QStringLiteral("مربی:"), educatorLabel);
    slotForm->addRow(QStringLiteral("تاریخ:"), dateLabel);
    slotForm->addRow(QStringLiteral("ساعت:"), slotLabel);
    auto *modeLabel = new QLabel(m_editor.adding() ? QStringLiteral("جلسه جدید")
                                                   : QStringLiteral("جلسه ثبت شده"),
                                 slotBox);
    modeLabel->setObjectName(QStringLiteral("modeLabel"));
    slotForm->addRow(QStringLiteral("وضعیت:"), modeLabel);

    m_student = new QLineEdit(this);
    m_student->setObjectName(QStringLiteral("studentLineEdit"));
    // Only non-negative whole numbers of up to nine digits are accepted. An empty field reads as 0
    // through toInt() in accept().
    m_student->setValidator(new QIntValidator(0, 999999999, m_student));
    m_student->setLayoutDirection(Qt::LeftToRight);
    m_student->setMaximumWidth(110);
    m_studentName = new QLabel(this);
    m_studentName->setObjectName(QStringLiteral("studentNameLabel"));
    // editingFinished fires on Return or when focus leaves the field, so the name follows a typed
    // number without a lookup on every keystroke.
    connect(m_student, &QLineEdit::editingFinished, this, &SessionDialog::updateStudentName);
    auto *studentRow = new QHBoxLayout;
    studentRow->addWidget(m_student);
    studentRow->addWidget(m_studentName, 1);

    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("statusComboBox"));
    // Each entry shows the status text valid for this date and keeps its code as item data, which
    // accept() reads back.
    for (int i = 0; i < int(kStatusList.size()); ++i)
        m_status->addItem(statusText(i, date), statusCodeAt(i));

    m_start = new QComboBox(this);
    m_start->setObjectName(QStringLiteral("startComboBox"));
    m_end = new QComboBox(this);
    m_end->setObjectName(QStringLiteral("endComboBox"));
    // Both lists get the same half-hour grid. selectTime appends any other time a session holds.
    for (int t : halfHourGrid()) {
        m_start->addItem(clockText(t), t);
        m_end->addItem(clockText(t), t);
    }
    auto *times = new QHBoxLayout;
    times->addWidget(new QLabel(QStringLiteral("از"), this));
    times->addWidget(m_start);
    times->addWidget(new QLabel(QStringLiteral("تا"), this));
    times->addWidget(m_end);
    times->addStretch(1);

    m_delay = new QLineEdit(this);
    m_delay->setObjectName(QStringLiteral("delayLineEdit"));
    m_delay->setLayoutDirection(Qt::LeftToRight);
    m_delay->setMaximumWidth(110);
    m_delay->setToolTip(QStringLiteral("انتقال زمانی به ساعت و دقیقه، برای زودتر با علامت منفی (-0:30)"));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("descriptionLineEdit"));
    m_description->setMaxLength(255);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("هنرجو:"), studentRow);
    form->addRow(QStringLiteral("نوع جلسه:"), m_status);
    form->addRow(QStringLiteral("زمان جلسه:"), times);
    form->addRow(QStringLiteral("انتقال زمانی:"), m_delay);
    form->addRow(QStringLiteral("توضیحات:"), m_description);

    auto *buttons = okCancelRow(this, QStringLiteral("خروج"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(slotBox);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // The fields are filled only after every widget exists, because showFields writes to all of
    // them.
    showFields(m_editor.initial());
}

// Selects the entry whose data equals the time. A time not on the grid is appended as a new last
// entry and selected, so the stored value is shown and saved unchanged rather than snapped to a
// grid time.
void SessionDialog::selectTime(QComboBox *list, int time)
{
    int index = list->findData(time);
    if (index < 0) { // a time off the half-hour grid keeps its own entry
        list->addItem(clockText(time), time);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

void SessionDialog::showFields(const SessionFields &f)
{
    // A student number of 0 shows as an empty field rather than "0".
    m_student->setText(f.studentId != 0 ? QString::number(f.studentId) : QString());
    m_studentName->setText(f.studentName);
    // A code outside the status list selects nothing.
    m_status->setCurrentIndex(statusIndexOf(f.code));
    selectTime(m_start, f.startTime);
    selectTime(m_end, f.endTime);
    m_delay->setText(delayText(f.delay));
    m_description->setText(f.description);
}

// Going back to the initial number restores the stored name without a database read. Any other
// number, 0 included, is looked up as an active student, and a lookup that fails clears the name.
void SessionDialog::updateStudentName()
{
    const int id = m_student->text().toInt();
    if (id == m_editor.initial().studentId) {
        m_studentName->setText(m_editor.initial().studentName);
        return;
    }
    ActiveStudent s;
    m_studentName->setText(readActiveStudent(m_db, id, s) ? s.fullName() : QString());
}

void SessionDialog::accept()
{
    // A slot that failed to load is never confirmed; OK closes the dialog as rejected.
    if (!m_loaded) {
        reject();
        return;
    }
    // Starting from the initial fields keeps every value this form does not edit.
    SessionFields f = m_editor.initial();
    f.studentId = m_student->text().toInt();
    // With no status entry selected, the initial code is kept.
    if (m_status->currentIndex() >= 0)
        f.code = m_status->currentData().toInt();
    f.startTime = m_start->currentData().toInt();
    f.endTime = m_end->currentData().toInt();
    f.description = m_description->text();
    int delay = 0;
    // A delay text that does not parse keeps the dialog open with a message and puts the cursor in
    // the delay field; nothing reaches the editor.
    if (!parseDelayText(m_delay->text(), &delay)) {
        m_prompter.show(14121, texts::TitleMessage, Icon::Exclamation);
        m_delay->setFocus();
        return;
    }
    f.delay = delay;
    const SessionEditor::Confirm r = m_editor.confirm(f, m_prompter);
    // Kept leaves the dialog open for correction. Every other result, Failed included, is stored
    // for outcome() and closes the dialog as accepted.
    if (r == SessionEditor::Confirm::Kept)
        return;
    m_outcome = r;
    QDialog::accept();
}
