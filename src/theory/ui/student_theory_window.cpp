/*
 * Three dialogs for one student's theory record. StudentTheoryWindow reads the stored record and
 * session rows in reload, keeps the record as m_shown, and writes the form back through save.
 * StudentSessionDialog adds or edits one session row, and its fields can be filled from a class
 * session picked in a combo. ExamEntryDialog puts the student on an exam list for a chosen date.
 * Every write goes through the database helpers with the RightCheck m_allowed; commands that
 * reread the page first call settleUnsaved, which compares the form with m_shown, and most
 * commands end with reload.
 */
#include "student_theory_window.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
#include "controls/ui/window_size.h"
#include "data/database.h"
#include "data/people.h"
#include "users/permissions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace theory::ui {

namespace {

// Looks up an interface text by its id through texts::get; most labels, titles and tips in this
// file are fetched this way.
QString t(int id)
{
    return texts::get(id);
}

// A command button: its text, and the tool tip whose first line names it.
QPushButton *button(QWidget *parent, int textId, int tipId, const char *name)
{
    auto *b = new QPushButton(t(textId), parent);
    // A tipId of 0 leaves the button without a tool tip, as the window's close button does.
    if (tipId)
        b->setToolTip(t(tipId));
    b->setObjectName(QLatin1String(name));
    // With auto-default off, the button does not become the dialog's default button when it takes
    // focus, so Enter in a field does not press it.
    b->setAutoDefault(false);
    return b;
}

// Joins the two ends of a session into one range with " - ", each end formatted by
// timevalue::TimeToText.
QString timesText(int start, int end)
{
    return timevalue::TimeToText(start, true) + QStringLiteral(" - ") + timevalue::TimeToText(end, true);
}

// The bool that Outcome::show returns is dropped; every caller rereads the page whatever the
// outcome.
void showOutcome(const Outcome &o, Prompter &prompter)
{
    o.show(prompter);
}

} // namespace

// ---- one session of the student ----------------------------------------------------------------

StudentSessionDialog::StudentSessionDialog(Database &db, Prompter &prompter, int studentId,
                                           const StudentSession *editing, RightCheck allowed, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_studentId(studentId), m_allowed(std::move(allowed))
{
    // A null pointer means a new row. Otherwise the row is copied into m_editing, so the dialog
    // keeps its own copy rather than a pointer into the window's m_sessions.
    if (editing)
        m_editing = *editing;
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(t(4460));
    setObjectName(QStringLiteral("studentSessionDialog"));
    m_pick = new QComboBox(this);
    m_pick->setObjectName(QStringLiteral("pickComboBox"));
    // Item 0 is a placeholder, so item k (k ≥ 1) stands for m_offered[k-1]; pick relies on this
    // offset.
    m_pick->addItem(t(4486));
    QVector<ClassRow> classes;
    if (listClasses(db, true, &classes)) {
        for (const ClassRow &c : classes) {
            QVector<SessionRow> sessions;
            // If one class's sessions cannot be read, the loop stops and keeps what was gathered;
            // combo items and m_offered stay aligned because both are appended together.
            if (!classSessions(db, c.id, &sessions))
                break;
            for (const SessionRow &s : sessions) {
                m_offered.append(s);
                m_pick->addItem(QStringLiteral("%1 - %2 - %3 - %4")
                                    .arg(c.name, SolarDate::ToText(s.date), timesText(s.start, s.end),
                                         sessionKindText(s.type)));
            }
        }
    }
    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    m_start = new TimeField(TimeField::Short, this);
    m_start->setObjectName(QStringLiteral("startField"));
    m_end = new TimeField(TimeField::Short, this);
    m_end->setObjectName(QStringLiteral("endField"));
    m_subject = new QComboBox(this);
    m_subject->setObjectName(QStringLiteral("subjectComboBox"));
    m_subject->addItems({t(4440), t(4439)});
    // No subject is selected at first (index -1), which accept turns into Subject::None and leaves
    // to saveStudentSession to judge.
    m_subject->setCurrentIndex(-1);
    m_teacher = new QLineEdit(this);
    m_teacher->setObjectName(QStringLiteral("teacherEdit"));
    m_teacher->setMaxLength(255);
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("stateComboBox"));
    m_state->addItems({t(4441), t(4442)});
    if (m_editing) {
        m_date->setValue(m_editing->date);
        m_start->setValue(m_editing->start);
        m_end->setValue(m_editing->finish);
        // Only kTypeTechnique selects index 1; any other stored type shows as index 0.
        m_subject->setCurrentIndex(m_editing->type == kTypeTechnique ? 1 : 0);
        m_teacher->setText(m_editing->teacher);
        // Index 0 means present, 1 absent; accept maps every index other than 1 to present.
        m_state->setCurrentIndex(m_editing->present ? 0 : 1);
    }
    auto *form = new QFormLayout;
    form->addRow(t(4461), m_pick);
    form->addRow(t(4462), m_date);
    form->addRow(t(4463), m_start);
    form->addRow(t(4464), m_end);
    form->addRow(t(4465), m_subject);
    form->addRow(t(4466), m_teacher);
    form->addRow(t(4467), m_state);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, QStringLiteral("انصراف")));
    // activated fires only when the user chooses an item, not when code sets the index, and it
    // fires again when the same item is chosen.
    connect(m_pick, qOverload<int>(&QComboBox::activated), this, &StudentSessionDialog::pick);
    controls::resizeWithinScreen(this, QSize(520, 320));
}

void StudentSessionDialog::pick(int index)
{
    // Index 0 (the placeholder) and out-of-range indexes do nothing; for example, index 3 fills
    // the fields from m_offered[2].
    if (index < 1 || index > m_offered.size())
        return;
    const SessionRow &s = m_offered[index - 1];
    m_date->setValue(s.date);
    m_start->setValue(s.start);
    m_end->setValue(s.end);
    m_subject->setCurrentIndex(s.type == kTypeTechnique ? 1 : 0);
    // The attendance state is left as it is.
    m_teacher->setText(s.teacher);
}

void StudentSessionDialog::accept()
{
    // OK runs saveStudentSession first, with m_editing's address for an edited row and null for a
    // new one; the dialog closes only when the outcome's show returns true.
    StudentSessionInput in;
    // Index -1, nothing chosen, gives Subject::None.
    in.subject = m_subject->currentIndex() == 0   ? Subject::Regulations
                 : m_subject->currentIndex() == 1 ? Subject::Technique
                                                  : Subject::None;
    in.dateText = m_date->text();
    in.startText = m_start->text();
    in.endText = m_end->text();
    in.teacher = m_teacher->text();
    in.present = m_state->currentIndex() != 1;
    const Outcome o = saveStudentSession(m_db, m_studentId, in, m_editing ? &*m_editing : nullptr, m_allowed);
    // Any other refusal keeps the dialog open so the user can correct the fields.
    if (o.show(m_prompter))
        QDialog::accept();
    else if (o.message == 14090)
        QDialog::reject(); // the row is gone: nothing left to change
}

// ---- exam entry --------------------------------------------------------------------------------

ExamEntryDialog::ExamEntryDialog(Database &db, Prompter &prompter, ExamKind kind, int studentId, RightCheck allowed,
                                 QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_kind(kind), m_studentId(studentId),
      m_allowed(std::move(allowed))
{
    setLayoutDirection(Qt::RightToLeft);
    // The title joins a general text with the name of the exam kind.
    setWindowTitle(t(4468) + QStringLiteral(" - ") + t(kind == ExamKind::Theory ? 4480 : 4481));
    setObjectName(QStringLiteral("examEntryDialog"));
    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    // The exam date starts as today.
    m_date->setValue(SolarDate::TodayValue());
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("listComboBox"));
    // The combo is editable so a new list name can be typed; accept passes currentText, not an
    // index.
    m_list->setEditable(true);
    // The first item is a fixed name. Stored names equal to it, or already added, are skipped, so
    // each name appears once.
    m_list->addItem(t(4471));
    // The names of the lists already made, those of the chosen day first.
    QVector<ExamListName> lists;
    // If examLists fails, only the first item is offered and no error is shown.
    if (examLists(db, kind, &lists)) {
        QStringList names;
        for (const ExamListName &l : lists)
            if (!names.contains(l.name) && l.name != t(4471))
                names << l.name;
        m_list->addItems(names);
    }
    m_list->setCurrentIndex(0);
    auto *form = new QFormLayout;
    form->addRow(t(4469), m_date);
    form->addRow(t(4470), m_list);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, QStringLiteral("انصراف")));
    controls::resizeWithinScreen(this, QSize(420, 150));
}

void ExamEntryDialog::accept()
{
    // enterExamList runs its own checks and prompts; a NotFound result also shows the
    // missing-student message here.
    const AddResult r = enterExamList(m_db, m_prompter, m_kind, m_date->value(), m_list->currentText(), m_studentId,
                                      m_allowed);
    if (r == AddResult::NotFound)
        m_prompter.show(14193, texts::TitleError, Icon::Stop);
    // The dialog closes on every result except Refused and InvalidDate, which keep it open for
    // another try; NotFound closes after its message.
    if (r != AddResult::Refused && r != AddResult::InvalidDate)
        QDialog::accept();
}

// ---- the window --------------------------------------------------------------------------------

StudentTheoryWindow::StudentTheoryWindow(Database &db, Prompter &prompter, int studentId, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_studentId(studentId), m_allowed(&users::hasPermission)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(t(4430));
    setObjectName(QStringLiteral("studentTheoryWindow"));

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("headingLabel"));
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("classComboBox"));
    m_class->setMinimumContentsLength(24);
    m_booking = new QCheckBox(t(4432), this);
    m_booking->setObjectName(QStringLiteral("bookingCheckBox"));

    auto *stages = new QGroupBox(t(4478), this);
    auto *stageGrid = new QGridLayout(stages);
    // One checkbox and one date field per stage, in StageCount grid rows; the text id of row i is
    // 4433 + i.
    for (int i = 0; i < StageCount; ++i) {
        m_stageBoxes[i] = new QCheckBox(t(4433 + i), stages);
        m_stageBoxes[i]->setObjectName(QStringLiteral("stageCheckBox%1").arg(i));
        m_stageDates[i] = new DateField(stages);
        m_stageDates[i]->setObjectName(QStringLiteral("stageDateField%1").arg(i));
        stageGrid->addWidget(m_stageBoxes[i], i, 0);
        stageGrid->addWidget(m_stageDates[i], i, 1);
        // A stage ticked without a date takes today's.
        connect(m_stageBoxes[i], &QCheckBox::clicked, this, [this, i](bool on) {
            // clicked fires only for user clicks, so setChecked in reload never fills dates;
            // unticking leaves the date in place.
            if (on && m_stageDates[i]->value() == 0)
                m_stageDates[i]->setValue(SolarDate::TodayValue());
        });
    }

    m_educator = new QLineEdit(this);
    m_educator->setObjectName(QStringLiteral("educatorEdit"));
    // Up to nine characters for the educator number; the name beside it is looked up when editing
    // ends.
    m_educator->setMaxLength(9);
    m_educatorName = new QLabel(this);
    m_educatorName->setObjectName(QStringLiteral("educatorNameLabel"));
    m_educatorName->setMinimumWidth(200);
    m_theoryRetry = new QLineEdit(this);
    m_theoryRetry->setObjectName(QStringLiteral("theoryRetryEdit"));
    // Retry counts are kept as text up to three characters long; saveStudentTheory parses and
    // checks them.
    m_theoryRetry->setMaxLength(3);
    m_practicalRetry = new QLineEdit(this);
    m_practicalRetry->setObjectName(QStringLiteral("practicalRetryEdit"));
    m_practicalRetry->setMaxLength(3);
    for (QLineEdit *e : {m_educator, m_theoryRetry, m_practicalRetry})
        e->setMaximumWidth(90);

    auto *theoryExam = new QGroupBox(t(4480), this);
    auto *theoryGrid = new QGridLayout(theoryExam);
    theoryGrid->addWidget(new QLabel(t(4438), theoryExam), 0, 0);
    theoryGrid->addWidget(m_theoryRetry, 0, 1);
    auto *theoryButton = button(theoryExam, 4448, 4448, "theoryExamButton");
    theoryGrid->addWidget(theoryButton, 1, 0, 1, 2);
    auto *practicalExam = new QGroupBox(t(4481), this);
    auto *practicalGrid = new QGridLayout(practicalExam);
    practicalGrid->addWidget(new QLabel(t(4438), practicalExam), 0, 0);
    practicalGrid->addWidget(m_practicalRetry, 0, 1);
    auto *practicalButton = button(practicalExam, 4449, 4449, "practicalExamButton");
    practicalGrid->addWidget(practicalButton, 1, 0, 1, 2);

    auto *saveButton = button(this, 4450, 4482, "saveButton");
    auto *close = button(this, 4451, 0, "cancelButton");

    // Seven columns, with widths in twips, in the order reload builds each row: number, date, time
    // range, kind, state, teacher, class.
    m_model = textModel({t(4452), t(4453), t(4454), t(4455), t(4456), t(4457), t(4458)},
                        {500, 1300, 1500, 1200, 900, 2200, 800}, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("sessionTableView"));
    showAsList(m_table, m_model);
    m_table->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch); // the teacher
    auto *add = button(this, 4473, 4443, "addSessionButton");
    auto *course = button(this, 4474, 4444, "addCourseButton");
    auto *edit = button(this, 4475, 4445, "editSessionButton");
    auto *remove = button(this, 4476, 4446, "deleteSessionButton");
    auto *removeAll = button(this, 4477, 4447, "deleteAllButton");

    // Upper half: the student's state; lower half: the theory sessions.
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(new QLabel(t(4431), this));
    classRow->addWidget(m_class);
    classRow->addSpacing(24);
    classRow->addWidget(m_booking);
    classRow->addStretch();
    auto *educatorRow = new QHBoxLayout;
    educatorRow->addWidget(new QLabel(t(4437), this));
    educatorRow->addWidget(m_educator);
    educatorRow->addWidget(m_educatorName, 1);
    auto *exams = new QVBoxLayout;
    exams->addLayout(educatorRow);
    auto *examBoxes = new QHBoxLayout;
    examBoxes->addWidget(theoryExam);
    examBoxes->addWidget(practicalExam);
    exams->addLayout(examBoxes);
    exams->addStretch();
    auto *state = new QHBoxLayout;
    state->addWidget(stages, 1);
    state->addLayout(exams, 1);
    auto *sessionButtons = new QHBoxLayout;
    for (QPushButton *b : {add, course, edit, remove, removeAll})
        sessionButtons->addWidget(b);
    sessionButtons->addStretch();
    auto *sessionsBox = new QGroupBox(t(4479), this);
    auto *sessionsLayout = new QVBoxLayout(sessionsBox);
    m_table->setParent(sessionsBox);
    sessionsLayout->addWidget(m_table, 1);
    sessionsLayout->addLayout(sessionButtons);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(saveButton);
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(classRow);
    layout->addLayout(state);
    layout->addWidget(sessionsBox, 1);
    layout->addLayout(bottom);

    connect(saveButton, &QPushButton::clicked, this, &StudentTheoryWindow::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &StudentTheoryWindow::addSession);
    connect(course, &QPushButton::clicked, this, &StudentTheoryWindow::addCourse);
    connect(edit, &QPushButton::clicked, this, &StudentTheoryWindow::editSession);
    connect(remove, &QPushButton::clicked, this, &StudentTheoryWindow::removeSession);
    connect(removeAll, &QPushButton::clicked, this, &StudentTheoryWindow::removeAllSessions);
    connect(theoryButton, &QPushButton::clicked, this, &StudentTheoryWindow::enterTheoryExam);
    connect(practicalButton, &QPushButton::clicked, this, &StudentTheoryWindow::enterPracticalExam);
    // A double-click runs editSession, which reads the table's selection rather than the clicked
    // index.
    connect(m_table, &QTableView::doubleClicked, this, &StudentTheoryWindow::editSession);
    connect(m_educator, &QLineEdit::editingFinished, this, &StudentTheoryWindow::showEducatorName);
    // Ctrl+Q rereads the page without calling settleUnsaved, so it drops unsaved edits.
    new QShortcut(QKeySequence(Qt::Key_Insert), this, [this] { addSession(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this, [this] { save(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, [this] { reload(); });
    controls::resizeWithinScreen(this, QSize(1000, 640));
    // The constructor loads at once; open checks isLoaded to decide whether to show the window.
    reload();
}

void StudentTheoryWindow::open(Database &db, Prompter &prompter, int studentId, QWidget *parent)
{
    // The window lives on the stack and runs modally. If the student was not found or the first
    // reads failed, m_loaded stays false and nothing is shown.
    StudentTheoryWindow window(db, prompter, studentId, parent);
    if (window.isLoaded())
        window.exec();
}

void StudentTheoryWindow::reload()
{
    StudentTheory s;
    // A negative result means a database error and 0 means no such student; any other value counts
    // as found.
    const int found = readStudentTheory(m_db, m_studentId, &s);
    // On either failure the widgets keep their previous contents.
    if (found < 0 || !studentSessions(m_db, m_studentId, &m_sessions)) {
        m_prompter.databaseError();
        return;
    }
    if (found == 0) {
        m_prompter.show(14193, texts::TitleError, Icon::Stop);
        return;
    }
    // m_loaded and m_shown are set before the class list is read, so a later failure still leaves
    // the window loaded, with unsaved comparing against this record.
    m_loaded = true;
    m_shown = s;
    m_heading->setText(t(4483) + QLatin1Char(' ') + Person{s.studentId, s.name, s.family, s.male}.label());

    // The open classes, and the student's own class even when it is closed.
    QVector<ClassRow> classes;
    // Unlike the session dialog, false is passed here; closed classes are filtered out below
    // through c.active.
    if (!listClasses(m_db, false, &classes)) {
        m_prompter.databaseError();
        return;
    }
    m_class->clear();
    // Item 0 carries data 0, the no-class choice, which a stored classId of 0 selects.
    m_class->addItem(t(4459), 0);
    for (const ClassRow &c : classes)
        if (c.active || c.id == s.classId)
            m_class->addItem(QStringLiteral("%1 - %2").arg(c.id).arg(c.name), c.id);
    const int classIndex = m_class->findData(s.classId);
    // For example, if stored class 17 is not in the list, findData gives -1, so an item "17" with
    // data 17 is added and then selected.
    if (classIndex < 0) // a class no longer there: shown by its number, as stored
        m_class->addItem(QString::number(s.classId), s.classId);
    // The index is looked up again because the previous lookup may have been -1 before the item
    // was added.
    m_class->setCurrentIndex(m_class->findData(s.classId));

    m_booking->setChecked(s.bookingAllowed);
    for (int i = 0; i < StageCount; ++i) {
        m_stageBoxes[i]->setChecked(s.stages[i].passed);
        // A stage date of 0 or less means none, and the field is cleared rather than shown as a
        // zero date.
        if (s.stages[i].date > 0)
            m_stageDates[i]->setValue(s.stages[i].date);
        else
            m_stageDates[i]->clear();
    }
    // An educator number of 0 or less shows as an empty field; unsaved maps it back the same way.
    m_educator->setText(s.mainEducator > 0 ? QString::number(s.mainEducator) : QString());
    // Called directly because setText does not emit editingFinished.
    showEducatorName();
    m_theoryRetry->setText(QString::number(s.theoryRetry));
    m_practicalRetry->setText(QString::number(s.practicalRetry));

    // The selection is restored after the model is refilled, clamped to the new last row. For
    // example, with row 5 selected and three sessions left, row 2 is selected.
    const int keep = selectedRow(m_table);
    QVector<QStringList> rows;
    for (int i = 0; i < m_sessions.size(); ++i) {
        const StudentSession &r = m_sessions[i];
        // Rows are numbered from 1, and a class id of 0 or less shows as an empty cell.
        rows.append({QString::number(i + 1), SolarDate::ToText(r.date), timesText(r.start, r.finish),
                     sessionKindText(r.type), sessionStateText(r.present), r.teacher,
                     r.classId > 0 ? QString::number(r.classId) : QString()});
    }
    m_model->setRows(rows);
    if (keep >= 0)
        selectListRow(m_table, qMin(keep, m_sessions.size() - 1));
}

void StudentTheoryWindow::showEducatorName()
{
    // Text is passed through normalizeDigits before parsing. Empty, non-numeric or non-positive
    // input clears the name without a lookup, and an unknown number also leaves it empty.
    const QString text = normalizeDigits(m_educator->text().trimmed());
    bool ok = false;
    const int id = text.toInt(&ok);
    const std::optional<Person> p = ok && id > 0 ? findPerson(m_db, PersonKind::Educator, id) : std::nullopt;
    m_educatorName->setText(p ? p->name + QLatin1Char(' ') + p->family : QString());
}

StudentTheoryInput StudentTheoryWindow::input() const
{
    // The form is gathered mostly as raw text for saveStudentTheory to parse and check; the date
    // texts of unticked stages are taken too.
    StudentTheoryInput in;
    in.classId = m_class->currentData().toInt();
    in.bookingAllowed = m_booking->isChecked();
    for (int i = 0; i < StageCount; ++i) {
        in.passed[i] = m_stageBoxes[i]->isChecked();
        in.dateTexts[i] = m_stageDates[i]->text();
    }
    in.mainEducator = m_educator->text();
    in.theoryRetry = m_theoryRetry->text();
    in.practicalRetry = m_practicalRetry->text();
    return in;
}

bool StudentTheoryWindow::unsaved() const
{
    // The form is compared with m_shown field by field to decide whether anything changed.
    const StudentTheoryInput in = input();
    bool changed = in.classId != m_shown.classId || in.bookingAllowed != m_shown.bookingAllowed;
    for (int i = 0; i < StageCount; ++i) {
        changed = changed || in.passed[i] != m_shown.stages[i].passed;
        // A stage's date counts only while the stage is ticked, so editing the date of an unticked
        // stage is not a change.
        if (in.passed[i])
            changed = changed || m_stageDates[i]->value() != m_shown.stages[i].date;
    }
    const QString educator = normalizeDigits(in.mainEducator.trimmed());
    changed = changed || educator != (m_shown.mainEducator > 0 ? QString::number(m_shown.mainEducator) : QString());
    // Texts are trimmed and digit-normalized first, so " 3" against a stored 3 is unchanged. An
    // emptied retry field differs from a stored 0, because 0 is compared as "0".
    changed = changed || normalizeDigits(in.theoryRetry.trimmed()) != QString::number(m_shown.theoryRetry)
              || normalizeDigits(in.practicalRetry.trimmed()) != QString::number(m_shown.practicalRetry);
    return changed;
}

bool StudentTheoryWindow::settleUnsaved()
{
    if (!unsaved())
        return true;
    // Yes goes on only if the save succeeds; No drops the edits and goes on; Cancel, or closing
    // the question, stops the command.
    switch (m_prompter.show(15438, texts::TitleQuestion, Icon::Question, Buttons::YesNoCancel)) {
    case Answer::Yes:
        return save();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

bool StudentTheoryWindow::save()
{
    // saveStudentTheory gets m_shown, the record as last read, along with the form; on failure,
    // focus moves to the field the outcome names.
    const TheoryOutcome o = saveStudentTheory(m_db, m_prompter, m_shown, input(), m_allowed);
    if (!o.ok) {
        switch (o.focus) {
        case TheoryField::Class:
            m_class->setFocus();
            break;
        case TheoryField::StageDate0:
        case TheoryField::StageDate1:
        case TheoryField::StageDate2:
        case TheoryField::StageDate3:
            // The offset from StageDate0 gives the stage index 0 to 3, which relies on the four
            // enumerators being consecutive.
            m_stageDates[int(o.focus) - int(TheoryField::StageDate0)]->lineEdit()->setFocus();
            break;
        case TheoryField::MainEducator:
            m_educator->setFocus();
            m_educator->selectAll();
            break;
        case TheoryField::TheoryRetry:
            m_theoryRetry->setFocus();
            break;
        case TheoryField::PracticalRetry:
            m_practicalRetry->setFocus();
            break;
        case TheoryField::None:
            reload(); // changed or gone meanwhile: what is stored now
            break;
        }
        return false;
    }
    // Rereading after success makes m_shown match what is stored, so unsaved turns false.
    reload();
    return true;
}

const StudentSession *StudentTheoryWindow::currentSession() const
{
    const int row = selectedRow(m_table);
    // The returned pointer points into m_sessions, which the next reload refills.
    return row >= 0 && row < m_sessions.size() ? &m_sessions[row] : nullptr;
}

void StudentTheoryWindow::addSession()
{
    StudentSessionDialog dialog(m_db, m_prompter, m_studentId, nullptr, m_allowed, this);
    // The page is reread only when the dialog was accepted; a cancelled dialog leaves the page
    // untouched.
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void StudentTheoryWindow::addCourse()
{
    // Unsaved edits are settled first, because the page is reread afterwards whatever the outcome.
    if (!settleUnsaved())
        return;
    showOutcome(addCourseSessions(m_db, m_studentId, m_allowed), m_prompter);
    reload();
}

void StudentTheoryWindow::editSession()
{
    const StudentSession *row = currentSession();
    // Without a selected row nothing happens.
    if (!row)
        return;
    StudentSessionDialog dialog(m_db, m_prompter, m_studentId, row, m_allowed, this);
    dialog.exec();
    // The page is reread whether the dialog was accepted or not, so a row that is gone, for which
    // the dialog rejects itself, drops from the table.
    reload();
}

void StudentTheoryWindow::removeSession()
{
    const StudentSession *row = currentSession();
    if (!row)
        return;
    showOutcome(deleteStudentSession(m_db, m_prompter, m_studentId, *row, m_allowed), m_prompter);
    reload();
}

void StudentTheoryWindow::removeAllSessions()
{
    // An empty list does nothing, so no question or message appears.
    if (m_sessions.isEmpty())
        return;
    showOutcome(deleteAllStudentSessions(m_db, m_prompter, m_studentId, m_allowed), m_prompter);
    reload();
}

void StudentTheoryWindow::enterTheoryExam()
{
    enterExam(ExamKind::Theory);
}

void StudentTheoryWindow::enterPracticalExam()
{
    enterExam(ExamKind::Practical);
}

void StudentTheoryWindow::enterExam(ExamKind kind)
{
    // The list reads the stored student (main educator, acceptance, counts).
    if (!settleUnsaved())
        return;
    ExamEntryDialog dialog(m_db, m_prompter, kind, m_studentId, m_allowed, this);
    // The page is reread whatever the dialog's result.
    dialog.exec();
    reload();
}

} // namespace theory::ui
