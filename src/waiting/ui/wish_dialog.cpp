/*
 * Collects one waiting-list wish and stores it through addWish. The constructor builds the student
 * field, a choice between a checkable list of active educators and a car type, weekday and
 * position check boxes, a date range, a count and a note. wish() reads the controls into a Wish,
 * turning the i-th weekday or position box into bit i. save checks that an educator choice is not
 * empty, stores the wish, keeps its id and accepts. openWishDialog checks kRight before opening
 * and reports success through savedId.
 */
#include "wish_dialog.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/window_size.h"
#include "sessions/educator_choices.h"
#include "sessions/work_shifts.h"
#include "users/permissions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace waiting::ui {

WishDialog::WishDialog(Database &db, Prompter &prompter, int studentId, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(15501));
    setObjectName(QStringLiteral("wishDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_student = new QLineEdit(this);
    m_student->setObjectName(QStringLiteral("studentField"));
    // Only positive numbers are accepted, and a caller's 0 leaves the field empty.
    m_student->setValidator(new QIntValidator(1, 999999999, m_student));
    if (studentId > 0)
        m_student->setText(QString::number(studentId));

    m_byEducator = new QRadioButton(texts::get(15524), this);
    m_byEducator->setObjectName(QStringLiteral("byEducator"));
    m_byCar = new QRadioButton(texts::get(15525), this);
    m_byCar->setObjectName(QStringLiteral("byCarType"));
    // Choosing by educator is the default; the car type field starts disabled to match, since the
    // toggle handler is not yet connected.
    m_byEducator->setChecked(true);
    m_educators = new QListWidget(this);
    m_educators->setObjectName(QStringLiteral("educatorList"));
    QVector<sessions::EducatorChoice> choices;
    sessions::educatorChoices(db, sessions::EducatorScope::ActiveOnly, &choices);
    for (const sessions::EducatorChoice &c : choices) {
        auto *item = new QListWidgetItem(c.label, m_educators);
        item->setData(Qt::UserRole, c.id);
        item->setCheckState(Qt::Unchecked);
    }
    m_carType = new QLineEdit(this);
    m_carType->setObjectName(QStringLiteral("carTypeField"));
    m_carType->setEnabled(false);
    // The two radio buttons share a parent and exclude each other, so this one handler keeps both
    // sides enabled correctly in either direction.
    connect(m_byCar, &QRadioButton::toggled, this, [this](bool on) {
        m_carType->setEnabled(on);
        m_educators->setEnabled(!on);
    });

    auto *days = new QHBoxLayout;
    for (int w = 0; w < 7; ++w) {
        auto *b = new QCheckBox(SolarDate::WeekdayName(w), this);
        b->setObjectName(QStringLiteral("weekday%1").arg(w));
        m_weekdays << b;
        days->addWidget(b);
    }
    auto *positions = new QHBoxLayout;
    // Boxes are labelled 1..kPositions but stored from index 0, so position 1 becomes bit 0.
    for (int p = 1; p <= sessions::kPositions; ++p) {
        auto *b = new QCheckBox(QString::number(p), this);
        b->setObjectName(QStringLiteral("position%1").arg(p));
        m_positions << b;
        positions->addWidget(b);
    }
    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_from->setValue(SolarDate::TodayValue());
    m_to = new DateField(this);
    m_to->setObjectName(QStringLiteral("toDate"));
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("countField"));
    // At least one and at most 99 sessions can be asked for.
    m_count->setRange(1, 99);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("noteField"));
    m_note->setMaximumHeight(60);

    auto *form = new QFormLayout;
    form->addRow(texts::get(15502), m_student);
    auto *who = new QVBoxLayout;
    who->addWidget(m_byEducator);
    who->addWidget(m_educators);
    auto *car = new QHBoxLayout;
    car->addWidget(m_byCar);
    car->addWidget(m_carType, 1);
    who->addLayout(car);
    form->addRow(texts::get(15503), who);
    form->addRow(texts::get(15504), days);
    form->addRow(texts::get(15505), positions);
    auto *range = new QHBoxLayout;
    range->addWidget(m_from);
    range->addWidget(new QLabel(texts::get(15507), this));
    range->addWidget(m_to);
    form->addRow(texts::get(15506), range);
    form->addRow(texts::get(15508), m_count);
    form->addRow(texts::get(15510), m_note);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(texts::get(15535), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *cancel = buttons->addButton(texts::get(15536), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // OK goes through save rather than straight to accept, so the dialog stays open when the wish
    // is refused.
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(buttons);
    controls::resizeWithinScreen(this, QSize(640, 560));
}

Wish WishDialog::wish() const
{
    Wish w;
    w.studentId = m_student->text().toInt();
    // Only one side is filled: a car type, or the checked educators' ids; the other stays as Wish
    // leaves it.
    if (m_byCar->isChecked()) {
        w.carType = m_carType->text().trimmed();
    } else {
        for (int i = 0; i < m_educators->count(); ++i)
            if (m_educators->item(i)->checkState() == Qt::Checked)
                w.educatorIds << m_educators->item(i)->data(Qt::UserRole).toInt();
    }
    for (int i = 0; i < m_weekdays.size(); ++i)
        if (m_weekdays.at(i)->isChecked())
            w.weekdays |= 1 << i;
    for (int i = 0; i < m_positions.size(); ++i)
        if (m_positions.at(i)->isChecked())
            w.positions |= 1 << i;
    w.fromDate = m_from->value();
    w.toDate = m_to->value();
    w.wanted = m_count->value();
    w.note = m_note->toPlainText().trimmed();
    return w;
}

bool WishDialog::save()
{
    Wish w = wish();
    // One or several educators were meant: none checked is no choice at all.
    if (m_byEducator->isChecked() && w.educatorIds.isEmpty()) {
        m_prompter.show(15520, texts::TitleWarning, Icon::Exclamation);
        return false;
    }
    // show reports the outcome through the prompter and returns false when the wish was not
    // stored; the dialog then stays open for corrections.
    if (!addWish(m_db, w).show(m_prompter))
        return false;
    // The id is taken from w after addWish; openWishDialog treats a positive id as saved.
    m_savedId = w.id;
    m_prompter.show(15526, texts::TitleMessage, Icon::Information);
    accept();
    return true;
}

bool openWishDialog(QWidget *parent, Database &db, Prompter &prompter, int studentId)
{
    // Without the right no dialog is built and the caller gets false.
    if (!users::require(kRight, prompter))
        return false;
    WishDialog dialog(db, prompter, studentId, parent);
    dialog.exec();
    // A cancelled dialog has no saved id, so the caller does not reload.
    return dialog.savedId() > 0;
}

} // namespace waiting::ui
