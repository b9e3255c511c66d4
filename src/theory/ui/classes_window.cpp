/*
 * Qt dialogs for the theory classes. ClassesWindow shows the class list on the left and the
 * selected class's sessions on the right, keeping m_classRows and m_sessionRows in step with their
 * table models so that a selected row index maps straight to a row value. In Register mode it also
 * creates, edits and deletes classes and sessions. ClassDialog only gathers input that the window
 * saves, while SessionDialog saves through saveSession in its own accept and stays open when that
 * fails. AttendanceDialog reads a session's two attendee lists and prints them, and the window's
 * other mode offers only that and the class-list print.
 */
#include "classes_window.h"

#include "base/installation_profile.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
#include "controls/ui/window_size.h"
#include "reports/report_paths.h"
#include "reports/template_engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace theory::ui {

namespace {

// With autoDefault off, the button does not become the dialog's default when it takes focus, so
// Enter does not press it.
QPushButton *button(QWidget *parent, const QString &text, const QString &tip, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QStringList classCells(const ClassRow &c)
{
    // An active class is marked with "§". An inactive one gets an empty cell.
    return {QString::number(c.id), c.active ? QStringLiteral("§") : QString(), QLatin1Char(' ') + c.name,
            QString::number(c.students)};
}

QStringList sessionCells(const SessionRow &s, int index)
{
    // The number is the position in the list, not a stored value. The time cell puts the end time
    // first, then " - ", then the start time.
    return {QString::number(index + 1), QLatin1Char(' ') + SolarDate::ToText(s.date),
            QLatin1Char(' ') + timevalue::TimeToText(s.end, true) + QStringLiteral(" - ") + timevalue::TimeToText(s.start, true),
            subjectText(s.type), QLatin1Char(' ') + s.teacher};
}

} // namespace

// ---- class dialog ----------------------------------------------------------------------------

ClassDialog::ClassDialog(int classNumber, const ClassInput &input, QWidget *parent) : QDialog(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تعریف کلاس تئوری"));
    setObjectName(QStringLiteral("classDialog"));
    m_name = new QLineEdit(input.name, this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_name->setMaxLength(255);
    m_teacher = new QLineEdit(input.teacher, this);
    m_teacher->setObjectName(QStringLiteral("teacherEdit"));
    m_teacher->setMaxLength(255);
    // The number field is empty for a new class, since saveClass assigns the number. It is
    // read-only in both cases.
    auto *number = new QLineEdit(classNumber > 0 ? QString::number(classNumber) : QString(), this);
    number->setReadOnly(true);
    m_active = new QCheckBox(QStringLiteral("فعال"), this);
    m_active->setObjectName(QStringLiteral("activeCheckBox"));
    m_active->setChecked(input.active);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("نام کلاس:"), m_name);
    form->addRow(QStringLiteral("نام مدرس:"), m_teacher);
    form->addRow(QStringLiteral("کد کلاس:"), number);
    form->addRow(QString(), m_active);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, QStringLiteral("انصراف")));
}

ClassInput ClassDialog::input() const
{
    // Raw field texts. Trimming, normalizing and the 255-character cut happen in saveClass.
    return {m_name->text(), m_teacher->text(), m_active->isChecked()};
}

// ---- session dialog --------------------------------------------------------------------------

SessionDialog::SessionDialog(Database &db, Prompter &prompter, const ClassRow &cls, const SessionRow *editing,
                             QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_class(cls)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("جلسات تئوری"));
    setObjectName(QStringLiteral("sessionDialog"));
    // An edit starts from the session's teacher. A new session starts from the class's teacher.
    m_teacher = new QLineEdit(editing ? editing->teacher : cls.teacher, this);
    m_teacher->setObjectName(QStringLiteral("teacherEdit"));
    m_teacher->setMaxLength(255);
    m_date = new DateField(this);
    m_date->setObjectName(QStringLiteral("dateField"));
    m_start = new TimeField(TimeField::Short, this);
    m_start->setObjectName(QStringLiteral("startField"));
    m_end = new TimeField(TimeField::Short, this);
    m_end->setObjectName(QStringLiteral("endField"));
    m_subject = new QComboBox(this);
    m_subject->setObjectName(QStringLiteral("subjectComboBox"));
    m_subject->addItems({QStringLiteral("آئین نامه"), QStringLiteral("فنی")});
    // A new session starts with no subject chosen, so accepting without picking one maps to
    // Subject::None and saveSession refuses it with 14112.
    m_subject->setCurrentIndex(-1);
    if (editing) {
        // The key is given only for an edit. saveSession treats an editKey of 0 as a new session.
        m_key = editing->key;
        m_date->setValue(editing->date);
        m_start->setValue(editing->start);
        m_end->setValue(editing->end);
        m_subject->setCurrentIndex(editing->type == kTypeTechnique ? 1 : 0);
    }
    auto *className = new QLineEdit(cls.name, this);
    className->setReadOnly(true);
    auto *number = new QLineEdit(QString::number(cls.id), this);
    number->setReadOnly(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("نام مدرس:"), m_teacher);
    form->addRow(QStringLiteral("تاریخ:"), m_date);
    form->addRow(QStringLiteral("ساعت شروع:"), m_start);
    form->addRow(QStringLiteral("ساعت پایان:"), m_end);
    form->addRow(QStringLiteral("موضوع:"), m_subject);
    form->addRow(QStringLiteral("نام کلاس:"), className);
    form->addRow(QStringLiteral("کد کلاس:"), number);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, QStringLiteral("انصراف")));
}

// The dialog closes only when the save succeeded. On failure saveSession has already shown its
// message and the user's input stays in place.
void SessionDialog::accept()
{
    SessionInput in;
    in.subject = m_subject->currentIndex() == 0 ? Subject::Regulations
                 : m_subject->currentIndex() == 1 ? Subject::Technique
                                                   : Subject::None;
    in.dateText = m_date->text();
    in.startText = m_start->text();
    in.endText = m_end->text();
    in.teacher = m_teacher->text();
    if (saveSession(m_db, m_prompter, m_class, in, m_key))
        QDialog::accept();
}

// ---- attendance ------------------------------------------------------------------------------

AttendanceDialog::AttendanceDialog(Database &db, Prompter &prompter, const SessionRow &session, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_session(session)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("فهرست حاضرین در جلسه تئوری"));
    setObjectName(QStringLiteral("attendanceDialog"));
    // The column headers come from attendanceGrid's header row, so the lists on screen match the
    // printed grid.
    const QStringList headers = attendanceGrid({}).first();
    const QVector<int> widths{600, 1800, 2400, 1800};
    m_upperModel = textModel(headers, widths, this);
    m_lowerModel = textModel(headers, widths, this);
    m_upper = new QTableView(this);
    m_upper->setObjectName(QStringLiteral("classTableView"));
    m_lower = new QTableView(this);
    m_lower->setObjectName(QStringLiteral("makeUpTableView"));
    showAsList(m_upper, m_upperModel);
    showAsList(m_lower, m_lowerModel);
    m_pad = new QCheckBox(QStringLiteral("اضافه سطر"), this);
    m_pad->setObjectName(QStringLiteral("padCheckBox"));
    auto *info = new QLabel(QStringLiteral("مدرس: %1    تاریخ: %2    ساعت: %3 - %4    موضوع:%5")
                                .arg(session.teacher, SolarDate::ToText(session.date),
                                     timevalue::TimeToText(session.start, true), timevalue::TimeToText(session.end, true),
                                     subjectText(session.type)),
                            this);
    auto *print = button(this, QStringLiteral("چاپ"), QStringLiteral("چاپ فرم فهرست حاضرین در جلسه آئیننامه"), "printButton");
    auto *close = button(this, QStringLiteral("خروج"), QString(), "cancelButton");
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_pad);
    bottom->addStretch();
    bottom->addWidget(print);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(new QLabel(QStringLiteral("هنرجویان کلاس:"), this));
    layout->addWidget(m_upper, 2);
    layout->addWidget(new QLabel(QStringLiteral("هنرجویان جبرانی (از گروههای دیگر):"), this));
    layout->addWidget(m_lower, 1);
    layout->addLayout(bottom);
    // Toggling padding reads both lists again from the database. Unchecking therefore drops the
    // empty rows, since the vectors are rebuilt.
    connect(m_pad, &QCheckBox::toggled, this, &AttendanceDialog::reload);
    connect(print, &QPushButton::clicked, this, &AttendanceDialog::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(700, 600);
    reload();
}

void AttendanceDialog::reload()
{
    // On a read error the models keep the rows they had.
    if (!sessionAttendance(m_db, m_session, &m_inClass, &m_makeUp)) {
        m_prompter.databaseError();
        return;
    }
    if (m_pad->isChecked()) {
        padTo30(&m_inClass);
        padTo30(&m_makeUp);
    }
    const QList<QStringList> upper = attendanceGrid(m_inClass);
    const QList<QStringList> lower = attendanceGrid(m_makeUp);
    // The header row of each grid is skipped, because the models carry their own headers.
    m_upperModel->setRows(QVector<QStringList>(upper.begin() + 1, upper.end()));
    m_lowerModel->setRows(QVector<QStringList>(lower.begin() + 1, lower.end()));
}

// Prints the lists as last loaded, including padding rows when the box is checked.
void AttendanceDialog::print()
{
    PageHeader h;
    h.instituteName = InstallationProfile::current().instituteName;
    h.timeDate = dateTimeText();
    const ReportPaths &paths = ReportPaths::current();
    showPage(this, m_prompter,
             attendancePage(reports::LoadTemplate(paths.templates.stdReadyList), h, m_session, m_inClass, m_makeUp),
             paths.reports.stdRdyLst);
}

// ---- classes window --------------------------------------------------------------------------

ClassesWindow::ClassesWindow(Database &db, Prompter &prompter, Mode mode, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_mode(mode)
{
    // Only Register mode offers commands that write. The other mode keeps the list, the class-list
    // print and the attendance view.
    const bool writes = mode == Mode::Register;
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(writes ? QStringLiteral("ایجاد دوره تئوری") : texts::get(4472));
    setObjectName(writes ? QStringLiteral("classesWindow") : QStringLiteral("courseAttendanceWindow"));
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("filterComboBox"));
    m_filter->addItems({QStringLiteral("کلاسهای فعال"), QStringLiteral("همه کلاسها")});
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_classModel = textModel({QStringLiteral("کد"), QStringLiteral("فعال"), QStringLiteral("نام کلاس"), QStringLiteral("تعداد")},
                             {600, 700, 2300, 700}, this);
    m_sessionModel = textModel({QString(), QStringLiteral("تاریخ"), QStringLiteral("ساعت"), QStringLiteral("موضوع"),
                                QStringLiteral("مدرس")},
                               {600, 1600, 1800, 1300, 1675}, this);
    m_classes = new QTableView(this);
    m_classes->setObjectName(QStringLiteral("classTableView"));
    m_sessions = new QTableView(this);
    m_sessions->setObjectName(QStringLiteral("sessionTableView"));
    showAsList(m_classes, m_classModel);
    showAsList(m_sessions, m_sessionModel);

    auto *newClassButton = button(this, QStringLiteral("کلاس جدید"), QStringLiteral("ایجاد یک کلاس جدید\nCtrl+Insert"), "newClassButton");
    auto *editClassButton = button(this, QStringLiteral("تغییر کلاس"), QStringLiteral("تغییر مشخصات کلاس انتخاب شده"), "editClassButton");
    auto *deleteClassButton = button(this, QStringLiteral("حذف کلاس"), QStringLiteral("حذف کلاس انتخاب شده از سیستم"), "deleteClassButton");
    auto *newSessionButton = button(this, QStringLiteral("جلسه جدید"), QStringLiteral("افزودن یک جلسه جدید\nInsert"), "newSessionButton");
    auto *editSessionButton = button(this, QStringLiteral("تغییر جلسه"), QStringLiteral("تغییر مشخصات جلسه انتخاب شده"), "editSessionButton");
    auto *deleteSessionButton = button(this, QStringLiteral("حذف جلسه"), QStringLiteral("حذف جلسه انتخاب شده"), "deleteSessionButton");
    auto *printButton = button(this, QStringLiteral("فهرست کلاس"), QStringLiteral("نمایش و چاپ فهرست هنرجویان کلاس انتخاب شده\nCtrl+F2"), "printButton");
    auto *attendanceButton = button(this, QStringLiteral("حاضرین"), QStringLiteral("نمایش فهرست حاضرین در کلاس آئین نامه و فنی\nF2"), "attendanceButton");
    auto *close = button(this, QStringLiteral("خروج"), QString(), "cancelButton");

    auto *left = new QVBoxLayout;
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filter);
    filterRow->addStretch();
    filterRow->addWidget(m_count);
    left->addLayout(filterRow);
    left->addWidget(m_classes, 1);
    auto *classButtons = new QHBoxLayout;
    // Outside Register mode only the print button joins the class row.
    for (QPushButton *b : {newClassButton, editClassButton, deleteClassButton, printButton})
        if (writes || b == printButton)
            classButtons->addWidget(b);
    left->addLayout(classButtons);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("جلسات کلاس:"), this));
    right->addWidget(m_sessions, 1);
    auto *sessionButtons = new QHBoxLayout;
    for (QPushButton *b : {newSessionButton, editSessionButton, deleteSessionButton, attendanceButton})
        if (writes || b == attendanceButton)
            sessionButtons->addWidget(b);
    // The attendance list has no command that writes: those buttons are never made part of it.
    if (!writes)
        for (QPushButton *b : {newClassButton, editClassButton, deleteClassButton, newSessionButton, editSessionButton,
                               deleteSessionButton})
            delete b;
    right->addLayout(sessionButtons);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 4);
    body->addLayout(right, 5);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    // activated fires on the user's choice. Switching between active and all classes reloads the
    // list.
    connect(m_filter, qOverload<int>(&QComboBox::activated), this, &ClassesWindow::reload);
    // Every change of the selected class refills the session list and the student count.
    connect(m_classes->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ClassesWindow::showSessions);
    // The write buttons are connected and the Insert shortcuts are made only in Register mode,
    // because in the other mode those buttons were deleted above.
    if (writes) {
        connect(newClassButton, &QPushButton::clicked, this, &ClassesWindow::newClass);
        connect(editClassButton, &QPushButton::clicked, this, &ClassesWindow::editClass);
        connect(deleteClassButton, &QPushButton::clicked, this, &ClassesWindow::removeClass);
        connect(newSessionButton, &QPushButton::clicked, this, &ClassesWindow::newSession);
        connect(editSessionButton, &QPushButton::clicked, this, &ClassesWindow::editSession);
        connect(deleteSessionButton, &QPushButton::clicked, this, &ClassesWindow::removeSession);
        new QShortcut(QKeySequence(QStringLiteral("Ctrl+Ins")), this, [this] { newClass(); });
        new QShortcut(QKeySequence(Qt::Key_Insert), this, [this] { newSession(); });
    }
    connect(printButton, &QPushButton::clicked, this, &ClassesWindow::printClassList);
    connect(attendanceButton, &QPushButton::clicked, this, &ClassesWindow::showAttendance);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Print, attendance and Ctrl+Q reload are available in both modes.
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+F2")), this, [this] { printClassList(); });
    new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { showAttendance(); });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this, [this] { reload(); });
    controls::resizeWithinScreen(this, QSize(1100, 560));
    reload();
}

// The selected class's id is copied before listClasses rebuilds m_classRows, because the pointer
// points into that vector and loses meaning once it is rebuilt.
void ClassesWindow::reload()
{
    const ClassRow *was = currentClass();
    const int keepId = was ? was->id : -1;
    if (!listClasses(m_db, m_filter->currentIndex() == 0, &m_classRows)) {
        m_prompter.databaseError();
        return;
    }
    QVector<QStringList> rows;
    for (const ClassRow &c : m_classRows)
        rows.append(classCells(c));
    m_classModel->setRows(rows);
    // The same class is selected again when it is still listed. Otherwise the first row is
    // selected, or none when the list is empty. For example, a closed class selected while
    // switching to active classes only moves the selection to row 0.
    int select = m_classRows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_classRows.size(); ++i)
        if (m_classRows[i].id == keepId)
            select = i;
    selectListRow(m_classes, select);
    // Sessions are refilled explicitly as well, since selecting the same row index may not count
    // as a selection change.
    showSessions();
}

const ClassRow *ClassesWindow::currentClass() const
{
    // The index is checked against the vector, because the selection can point past rows that have
    // just been replaced.
    const int row = selectedRow(m_classes);
    return row >= 0 && row < m_classRows.size() ? &m_classRows[row] : nullptr;
}

const SessionRow *ClassesWindow::currentSession() const
{
    const int row = selectedRow(m_sessions);
    return row >= 0 && row < m_sessionRows.size() ? &m_sessionRows[row] : nullptr;
}

void ClassesWindow::showSessions()
{
    const ClassRow *c = currentClass();
    // Cleared first, so with no class selected the session table and the count label are empty.
    m_sessionRows.clear();
    if (c && !classSessions(m_db, c->id, &m_sessionRows))
        m_prompter.databaseError();
    QVector<QStringList> rows;
    for (int i = 0; i < m_sessionRows.size(); ++i)
        rows.append(sessionCells(m_sessionRows[i], i));
    m_sessionModel->setRows(rows);
    m_count->setText(c ? QStringLiteral("تعداد هنرجویان: ") + QString::number(c->students) : QString());
}

void ClassesWindow::newClass()
{
    // The mode check also covers calls that do not come from the buttons.
    if (m_mode != Mode::Register)
        return;
    ClassDialog dialog(0, {QString(), QString(), true}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int id = 0;
    if (saveClass(m_db, m_prompter, 0, dialog.input(), &id)) {
        // After a new class is saved, the list is reloaded and the new number is looked up to
        // select it. If the filter hides it, the selection chosen by reload stays.
        reload();
        for (int i = 0; i < m_classRows.size(); ++i)
            if (m_classRows[i].id == id)
                selectListRow(m_classes, i);
    }
}

void ClassesWindow::editClass()
{
    if (m_mode != Mode::Register)
        return;
    const ClassRow *c = currentClass();
    if (!c)
        return;
    ClassDialog dialog(c->id, {c->name, c->teacher, c->active}, this);
    // The pointer is used only before reload, which rebuilds the vector it points into.
    if (dialog.exec() == QDialog::Accepted)
        saveClass(m_db, m_prompter, c->id, dialog.input());
    // The list is reloaded even after Cancel or a failed save, so another user's changes show up
    // as well.
    reload();
}

void ClassesWindow::removeClass()
{
    if (m_mode != Mode::Register)
        return;
    const ClassRow *c = currentClass();
    if (!c)
        return;
    // deleteClass asks for confirmation and reports its own result. The reload afterwards shows
    // the list whatever that result was.
    deleteClass(m_db, m_prompter, *c);
    reload();
}

void ClassesWindow::newSession()
{
    if (m_mode != Mode::Register)
        return;
    const ClassRow *c = currentClass();
    if (!c)
        return;
    SessionDialog dialog(m_db, m_prompter, *c, nullptr, this);
    // The dialog has already saved. Only the session list is refreshed, and the class's student
    // count is unchanged.
    if (dialog.exec() == QDialog::Accepted)
        showSessions();
}

void ClassesWindow::editSession()
{
    if (m_mode != Mode::Register)
        return;
    const ClassRow *c = currentClass();
    const SessionRow *s = currentSession();
    if (!c || !s)
        return;
    SessionDialog dialog(m_db, m_prompter, *c, s, this);
    if (dialog.exec() == QDialog::Accepted)
        showSessions();
}

void ClassesWindow::removeSession()
{
    if (m_mode != Mode::Register)
        return;
    const SessionRow *s = currentSession();
    if (!s)
        return;
    // Refreshing after a cancel or a Gone result also shows other users' changes to this class.
    deleteSession(m_db, m_prompter, *s);
    showSessions();
}

void ClassesWindow::printClassList()
{
    const ClassRow *c = currentClass();
    if (!c)
        return;
    QVector<ClassStudent> students;
    if (!classStudents(m_db, c->id, &students)) {
        m_prompter.databaseError();
        return;
    }
    const ReportPaths &paths = ReportPaths::current();
    // The columns come from m_sessionRows, the sessions already shown for the selected class, so
    // the print matches the right-hand list.
    showPage(this, m_prompter,
             classListPage(reports::LoadTemplate(paths.templates.theoStdList), reports::LoadTemplate(paths.templates.theoStdListTable),
                           InstallationProfile::current().instituteName, m_sessionRows, students),
             paths.reports.clsStdList);
}

void ClassesWindow::showAttendance()
{
    // Needs a selected session. The dialog loads its own data when it opens.
    const SessionRow *s = currentSession();
    if (!s)
        return;
    AttendanceDialog dialog(m_db, m_prompter, *s, this);
    dialog.exec();
}

} // namespace theory::ui
