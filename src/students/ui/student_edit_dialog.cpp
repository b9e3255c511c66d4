/*
 * A dialog that creates a new student or edits a stored one, depending on which constructor built
 * it. Both constructors call build() to make the widgets, then fill them through setFields(): from
 * newStudent() in create mode, or from a StudentEditor that opened the id in edit mode. fields()
 * reads the widgets back into a StudentFields. accept() saves it through the editor or
 * registerStudent() and keeps the dialog open, focusing the faulty field, until a save succeeds.
 * run() is the usual entry point.
 */
#include "student_edit_dialog.h"

#include "base/folders.h"
#include "base/number_text.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
#include "students/student_classes.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace students::ui {

namespace {

// Built once on first call and shared by the place-of-issue and birthplace combos.
const QStringList &cities()
{
    static const QStringList c = {
        QStringLiteral("تهران"),  QStringLiteral("تبریز"),     QStringLiteral("اصفهان"), QStringLiteral("شیراز"),
        QStringLiteral("مشهد"),   QStringLiteral("شمیران"),    QStringLiteral("کرمان"),  QStringLiteral("سنندج"),
        QStringLiteral("رشت"),    QStringLiteral("بندر انزلی"), QStringLiteral("اردبیل"), QStringLiteral("ارومیه"),
        QStringLiteral("بندرعباس"), QStringLiteral("بوشهر"),   QStringLiteral("اهواز"),  QStringLiteral("آبادان"),
        QStringLiteral("خرمشهر"), QStringLiteral("ایلام"),     QStringLiteral("یاسوج"),  QStringLiteral("زاهدان"),
        QStringLiteral("بم"),     QStringLiteral("یزد"),       QStringLiteral("سمنان"),  QStringLiteral("اراک"),
        QStringLiteral("ساری"),   QStringLiteral("گرگان"),     QStringLiteral("همدان"),
    };
    return c;
}

// Built once on first call; these are the choices of the education combo, in list order.
const QStringList &degrees()
{
    static const QStringList d = {
        QStringLiteral("بی سواد"), QStringLiteral("ابتدایی"),   QStringLiteral("راهنمایی"),
        QStringLiteral("سیکل"),    QStringLiteral("دبیرستان"),  QStringLiteral("دیپلم"),
        QStringLiteral("فوق دیپلم"), QStringLiteral("دانشجو"),  QStringLiteral("لیسانس"),
        QStringLiteral("فوق لیسانس"), QStringLiteral("دکترا و بالاتر"),
    };
    return d;
}

// Numeric fields run left to right, so digits read in their usual order inside the right-to-left
// dialog.
QLineEdit *line(QWidget *owner, const char *name, int maxLength, bool numeric = false)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (numeric)
        e->setLayoutDirection(Qt::LeftToRight);
    return e;
}

// Editable, so a value not in the list can be typed. Index -1 starts the combo blank instead of on
// the first item, and the length limit applies to typed text.
QComboBox *combo(QWidget *owner, const char *name, const QStringList &items, int maxLength)
{
    auto *c = new QComboBox(owner);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->lineEdit()->setMaxLength(maxLength);
    return c;
}

DateField *date(QWidget *owner, const char *name)
{
    auto *d = new DateField(owner);
    d->setObjectName(QLatin1String(name));
    d->calendarButton()->setToolTip(QStringLiteral("انتخاب روز از جدول ماهنامه"));
    return d;
}

// An amount field: digits with "," every three.
QLineEdit *money(QWidget *owner, const char *name)
{
    // Length 24, left to right. The validator allows only digits and commas, so empty text is also
    // accepted.
    auto *e = line(owner, name, 24, true);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
    // When editing finishes, a parseable text is rewritten in grouped form, e.g. typed 1500000
    // becomes 1,500,000. Text that does not parse is left as typed.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        if (const auto v = numbertext::parse(e->text()))
            e->setText(numbertext::format(*v));
    });
    return e;
}

// Reads the value through numbertext::fieldValue, so the thousands commas added by money() do not
// reach the stored number.
qint64 amountOf(const QLineEdit *e)
{
    return numbertext::fieldValue(e->text());
}

} // namespace

// Create mode has no editor. The settings are read before setFields(), and textEdited fires only
// on user typing, not on setText, so filling the defaults never triggers codeEdited().
StudentEditDialog::StudentEditDialog(Database &main, Database *archive, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_main(main), m_archive(archive), m_prompter(prompter)
{
    build();
    setWindowTitle(QStringLiteral("ایجاد هنرجو"));
    m_autoAgree = settings::flag(QStringLiteral("AutoAgreeNum"));
    m_agreeDiff = settings::number(QStringLiteral("AutoAgreeDiff"));
    setFields(newStudent(main, archive));
    connect(m_code, &QLineEdit::textEdited, this, [this] { codeEdited(); });
}

// Edit mode. When open() fails, m_valid is false, the widgets keep their blank state, and run()
// reports the error instead of showing the dialog. The code field is disabled, so fields() always
// returns the opened id.
StudentEditDialog::StudentEditDialog(Database &main, Database *archive, Prompter &prompter, int id,
                                     QWidget *parent)
    : QDialog(parent), m_main(main), m_archive(archive), m_prompter(prompter),
      m_editor(std::make_unique<StudentEditor>(main, archive))
{
    build();
    setWindowTitle(QStringLiteral("تغییر مشخصات هنرجو"));
    m_valid = m_editor->open(id);
    if (m_valid)
        setFields(m_editor->fields());
    m_code->setEnabled(false);
}

StudentEditDialog::~StudentEditDialog() = default;

void StudentEditDialog::build()
{
    setObjectName(QStringLiteral("StudentEditDialog"));
    setLayoutDirection(Qt::RightToLeft);

    m_code = line(this, "codeEdit", 10, true);
    // The range keeps the text within int, so toInt() in fields() cannot overflow.
    m_code->setValidator(new QIntValidator(0, 2147483647, m_code));
    m_name = line(this, "nameEdit", 50);
    m_family = line(this, "familyEdit", 50);
    m_father = line(this, "fatherNameEdit", 50);
    m_tel = line(this, "telEdit", 15, true);
    m_cell = line(this, "cellPhoneEdit", 15, true);
    m_neccTel = line(this, "neccTelEdit", 15, true);
    m_address = line(this, "addressEdit", 255);
    m_restAdd = line(this, "restAddEdit", 255);
    m_identyNum = line(this, "identyNumEdit", 10, true);
    m_idExpCity = combo(this, "idExpCityCombo", cities(), 30);
    m_birthCity = combo(this, "birthCityCombo", cities(), 15);
    m_eduDegree = combo(this, "eduDegreeCombo", degrees(), 30);
    m_nationalId = line(this, "nationalIdEdit", 10, true);
    m_zipCode = line(this, "zipCodeEdit", 10, true);
    m_indexId = line(this, "indexIdEdit", 16, true);
    m_rahgoshaId = line(this, "rahgoshaIdEdit", 20, true);
    m_agreeId = line(this, "agreeIdEdit", 10, true);
    m_description = line(this, "descriptionEdit", 255);
    m_hourFee = money(this, "hourFeeEdit");
    m_theoryFee = money(this, "theoryFeeEdit");
    m_birthDate = date(this, "birthDateField");
    m_regDate = date(this, "regDateField");
    m_rahgoshaDate = date(this, "rahgoshaDateField");
    m_agreeDate = date(this, "agreeDateField");
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("classCombo"));
    // Each entry carries its class code as item data, which fields() reads back with
    // currentData().
    for (const LicenceClass &c : licenceClasses())
        m_class->addItem(c.entry, c.code);
    m_class->setCurrentIndex(-1);
    m_male = new QRadioButton(QStringLiteral("آقای"), this);
    m_male->setObjectName(QStringLiteral("maleRadio"));
    m_female = new QRadioButton(QStringLiteral("خانم"), this);
    m_female->setObjectName(QStringLiteral("femaleRadio"));
    m_active = new QCheckBox(QStringLiteral("فعال"), this);
    m_active->setObjectName(QStringLiteral("activeCheck"));

    auto *fromNational = new QToolButton(this);
    fromNational->setObjectName(QStringLiteral("fromNationalIdButton"));
    fromNational->setText(QStringLiteral("⇐"));
    fromNational->setToolTip(QStringLiteral("ثبت از کد ملی"));
    // Copies the national id into the identity number field.
    connect(fromNational, &QToolButton::clicked, this, [this] { m_identyNum->setText(m_nationalId->text()); });
    // Any change to the place of issue, including typed text, overwrites the birthplace. That is
    // why setFields() sets the birthplace second.
    connect(m_idExpCity, &QComboBox::currentTextChanged, this,
            [this](const QString &t) { m_birthCity->setCurrentText(t); });
    // activated fires only on a user choice, not on setCurrentIndex() in setFields(), so loading a
    // record never replaces its stored fees with the class defaults.
    connect(m_class, qOverload<int>(&QComboBox::activated), this, [this](int i) { classChosen(i); });

    auto *sex = new QHBoxLayout;
    sex->addWidget(m_male);
    sex->addWidget(m_female);
    sex->addStretch();
    auto *identy = new QHBoxLayout;
    identy->addWidget(m_identyNum, 1);
    identy->addWidget(fromNational);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    int row = 0;
    // Each pair takes two grid columns, with the label at col*2 and the field at col*2+1 (col 1
    // uses columns 2 and 3). Layouts such as the sex and identity rows are added with addLayout,
    // chosen at compile time.
    auto pair = [&](int col, const QString &label, auto *field) {
        grid->addWidget(new QLabel(label, this), row, col * 2);
        if constexpr (std::is_base_of_v<QLayout, std::remove_pointer_t<decltype(field)>>)
            grid->addLayout(field, row, col * 2 + 1);
        else
            grid->addWidget(field, row, col * 2 + 1);
    };
    // Places two pairs side by side, then moves to the next row.
    auto rowOf = [&](const QString &l1, auto *f1, const QString &l2, auto *f2) {
        pair(0, l1, f1);
        pair(1, l2, f2);
        ++row;
    };
    rowOf(QStringLiteral("کد هنرجو:"), m_code, QStringLiteral("تاریخ ثبت نام:"), m_regDate);
    rowOf(QStringLiteral("نام:"), m_name, QStringLiteral("نام خانوادگی:"), m_family);
    rowOf(QStringLiteral("نام پدر:"), m_father, QStringLiteral("جنسیت:"), sex);
    rowOf(QStringLiteral("شماره شناسنامه:"), identy, QStringLiteral("کد ملی:"), m_nationalId);
    rowOf(QStringLiteral("محل صدور:"), m_idExpCity, QStringLiteral("محل تولد:"), m_birthCity);
    rowOf(QStringLiteral("تاریخ تولد:"), m_birthDate, QStringLiteral("تحصیلات:"), m_eduDegree);
    rowOf(QStringLiteral("تلفن:"), m_tel, QStringLiteral("تلفن همراه:"), m_cell);
    rowOf(QStringLiteral("تلفن ضروری:"), m_neccTel, QStringLiteral("کد پستی:"), m_zipCode);
    rowOf(QStringLiteral("پایه:"), m_class, QStringLiteral("ردیف دفتر:"), m_indexId);
    rowOf(QStringLiteral("هزینه هر ساعت عملی:"), m_hourFee, QStringLiteral("هزینه کل تئوری:"), m_theoryFee);
    rowOf(QStringLiteral("شماره قرارداد:"), m_agreeId, QStringLiteral("تاریخ قرارداد:"), m_agreeDate);
    rowOf(QStringLiteral("شماره راهگشا:"), m_rahgoshaId, QStringLiteral("تاریخ راهگشا:"), m_rahgoshaDate);
    // The three long text fields span field columns 1 to 3 of their own rows.
    grid->addWidget(new QLabel(QStringLiteral("نشانی:"), this), row, 0);
    grid->addWidget(m_address, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("نشانی محل قرار:"), this), row, 0);
    grid->addWidget(m_restAdd, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("توضیحات:"), this), row, 0);
    grid->addWidget(m_description, row++, 1, 1, 3);
    grid->addWidget(m_active, row++, 1);
    // Only the two field columns stretch; the label columns keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("photoPreview"));
    // showPhoto() scales the picture to this fixed size, keeping its aspect ratio.
    m_preview->setFixedSize(120, 150);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);
    auto *choose = new QPushButton(QStringLiteral("انتخاب"), this);
    choose->setObjectName(QStringLiteral("choosePhotoButton"));
    choose->setToolTip(QStringLiteral("انتخاب عکس هنرجو"));
    // Without this, pressing Enter while the button has focus would press it instead of the
    // dialog's default button.
    choose->setAutoDefault(false);
    auto *remove = new QPushButton(QStringLiteral("حذف"), this);
    remove->setObjectName(QStringLiteral("removePhotoButton"));
    remove->setToolTip(QStringLiteral("حذف عکس هنرجو"));
    remove->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            QStringLiteral("فایلهای قابل پشتیبانی (*.gif *.jpg *.bmp);;GIF File (*.gif);;JPG File (*.jpg);;BMP File (*.bmp)"));
        // An empty path means the file dialog was cancelled, so the photo state is unchanged.
        if (!path.isEmpty())
            choosePhoto(path);
    });
    connect(remove, &QPushButton::clicked, this, [this] { removePhoto(); });
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(choose);
    photoButtons->addWidget(remove);
    auto *photoColumn = new QVBoxLayout;
    photoColumn->addWidget(m_preview);
    photoColumn->addLayout(photoButtons);
    photoColumn->addStretch();
    auto *body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addLayout(photoColumn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(okCancelRow(this, QStringLiteral("انصراف")));
    // A height of 0 lets the layout's minimum height decide the height.
    resize(860, 0);
}

StudentFields StudentEditDialog::fields() const
{
    StudentFields f;
    // An empty code gives 0.
    f.id = m_code->text().toInt();
    f.name = m_name->text();
    f.family = m_family->text();
    f.fatherName = m_father->text();
    f.tel = m_tel->text();
    f.cellPhone = m_cell->text();
    f.neccTel = m_neccTel->text();
    f.address = m_address->text();
    f.restAdd = m_restAdd->text();
    f.identyNum = m_identyNum->text();
    f.idExpCity = m_idExpCity->currentText();
    f.birthCity = m_birthCity->currentText();
    f.eduDegree = m_eduDegree->currentText();
    f.nationalId = m_nationalId->text();
    f.zipCode = m_zipCode->text();
    f.indexId = m_indexId->text();
    f.rahgoshaId = m_rahgoshaId->text();
    f.agreeId = m_agreeId->text();
    f.description = m_description->text();
    f.birthDate = m_birthDate->text();
    f.regDate = m_regDate->text();
    f.rahgoshaDate = m_rahgoshaDate->text();
    f.agreeDate = m_agreeDate->text();
    f.male = m_male->isChecked();
    f.active = m_active->isChecked();
    f.hourFee = amountOf(m_hourFee);
    f.theoryFee = amountOf(m_theoryFee);
    // Nothing chosen stores 0; a code the list lacks stays as it was (its own entry).
    f.classCode = m_class->currentIndex() < 0 ? 0 : m_class->currentData().toInt();
    f.photo = m_photo;
    f.newPhoto = m_newPhoto;
    f.removePhoto = m_removePhoto;
    return f;
}

void StudentEditDialog::setFields(const StudentFields &f)
{
    // An id of 0 or less shows as an empty code field.
    m_code->setText(f.id > 0 ? QString::number(f.id) : QString());
    m_name->setText(f.name);
    m_family->setText(f.family);
    m_father->setText(f.fatherName);
    m_tel->setText(f.tel);
    m_cell->setText(f.cellPhone);
    m_neccTel->setText(f.neccTel);
    m_address->setText(f.address);
    m_restAdd->setText(f.restAdd);
    m_identyNum->setText(f.identyNum);
    m_idExpCity->setCurrentText(f.idExpCity);
    m_birthCity->setCurrentText(f.birthCity); // after the place of issue, which copies itself here
    m_eduDegree->setCurrentText(f.eduDegree);
    m_nationalId->setText(f.nationalId);
    m_zipCode->setText(f.zipCode);
    m_indexId->setText(f.indexId);
    m_rahgoshaId->setText(f.rahgoshaId);
    m_agreeId->setText(f.agreeId);
    m_description->setText(f.description);
    m_birthDate->setText(f.birthDate);
    m_regDate->setText(f.regDate);
    m_rahgoshaDate->setText(f.rahgoshaDate);
    m_agreeDate->setText(f.agreeDate);
    (f.male ? m_male : m_female)->setChecked(true);
    m_active->setChecked(f.active);
    m_active->setEnabled(isEditing()); // a new student is always active
    m_hourFee->setText(numbertext::format(f.hourFee));
    m_theoryFee->setText(numbertext::format(f.theoryFee));
    // A fresh load drops any pending photo choice or removal and shows the stored photo.
    m_photo = f.photo;
    m_newPhoto.clear();
    m_removePhoto = false;
    showPhoto();

    // In create mode, an unknown code leaves the combo blank (index -1).
    int index = classIndexOf(f.classCode);
    if (index < 0 && isEditing()) {
        // A code of no entry is shown as itself and kept unless another class is chosen.
        const int extra = licenceClasses().size();
        // Removes any extra entry left by an earlier load, e.g. after a save conflict, so at most
        // one remains. With N listed classes, code 7 becomes the entry "کد 7" at index N.
        while (m_class->count() > extra)
            m_class->removeItem(extra);
        m_class->addItem(QStringLiteral("کد %1").arg(f.classCode), f.classCode);
        index = extra;
    }
    m_class->setCurrentIndex(index);
    // The theory fee stays enabled for a blank selection or the extra entry; otherwise it follows
    // the class's hasTheory.
    m_theoryFee->setEnabled(index < 0 || index >= licenceClasses().size() || licenceClasses().at(index).hasTheory);
}

// A new pick replaces any earlier pick and cancels a pending removal.
void StudentEditDialog::choosePhoto(const QString &path)
{
    m_newPhoto = path;
    m_removePhoto = false;
    showPhoto();
}

void StudentEditDialog::removePhoto()
{
    m_newPhoto.clear();
    // Removal is flagged only when a stored photo exists. Dropping an unsaved pick on a student
    // without a photo leaves nothing to remove.
    m_removePhoto = !m_photo.isEmpty();
    showPhoto();
}

// Shows the picture in this order: the new pick first, then the stored file under the photos
// folder (unless a removal is pending or no folder is set), otherwise none.
void StudentEditDialog::showPhoto()
{
    QString file = m_newPhoto;
    if (file.isEmpty() && !m_removePhoto && !m_photo.isEmpty() && !Folders::current().photos.isEmpty())
        file = QDir(Folders::current().photos).filePath(m_photo);
    QPixmap picture;
    if (!file.isEmpty() && picture.load(file)) {
        m_preview->setPixmap(picture.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    m_preview->setPixmap(QPixmap());
    // No file gives "no photo"; a file that failed to load gives "photo not found".
    m_preview->setText(file.isEmpty() ? QStringLiteral("بدون عکس") : QStringLiteral("عکس\nیافت نشد"));
}

void StudentEditDialog::classChosen(int index)
{
    // Ignores a blank selection and the extra entry for an unlisted code, so choosing those keeps
    // the current fees.
    if (index < 0 || index >= licenceClasses().size())
        return;
    // Fills both fees from the class defaults and enables the theory fee as the class says.
    const ClassFees fees = classFees(index);
    m_hourFee->setText(numbertext::format(fees.hourly));
    m_theoryFee->setText(numbertext::format(fees.theory));
    m_theoryFee->setEnabled(fees.theoryEnabled);
}

void StudentEditDialog::codeEdited()
{
    // Only in create mode with the AutoAgreeNum setting. The contract number comes from the typed
    // code and the AutoAgreeDiff setting, and an empty code counts as 0.
    if (m_autoAgree && !isEditing())
        m_agreeId->setText(contractNumber(m_code->text().toInt(), m_agreeDiff));
}

// Maps a failed field of a save outcome to its widget. Dates goes to the registration date, and
// None or a disabled widget (the code while editing) leaves focus where it is.
void StudentEditDialog::focus(Field field)
{
    QWidget *w = nullptr;
    switch (field) {
    case Field::Code:
        w = m_code;
        break;
    case Field::NationalId:
        w = m_nationalId;
        break;
    case Field::Dates:
        w = m_regDate;
        break;
    case Field::BirthDate:
        w = m_birthDate;
        break;
    case Field::Name:
        w = m_name;
        break;
    case Field::None:
        break;
    }
    if (w && w->isEnabled())
        w->setFocus();
}

// Replaces the plain close, so OK closes the dialog only after a successful save.
void StudentEditDialog::accept()
{
    const StudentFields f = fields();
    Outcome out;
    if (m_editor) {
        out = m_editor->save(m_prompter, f);
        if (out.ok)
            m_storedId = m_editor->fields().id;
        else if (m_editor->lastSaveConflicted())
            setFields(m_editor->fields()); // what is stored now, after a change elsewhere
    } else {
        // registerStudent writes the new id into m_storedId.
        out = registerStudent(m_main, m_archive, m_prompter, f, &m_storedId);
    }
    if (!out.ok) {
        focus(out.focus);
        return;
    }
    QDialog::accept();
}

// Builds the edit dialog for a positive id, otherwise the create dialog. It returns true only when
// the dialog was accepted. storedId may be null; when it is set, it receives the saved student's
// id.
bool StudentEditDialog::run(Database &main, Database *archive, Prompter &prompter, int id, QWidget *parent,
                            int *storedId)
{
    std::unique_ptr<StudentEditDialog> dialog =
        id > 0 ? std::make_unique<StudentEditDialog>(main, archive, prompter, id, parent)
               : std::make_unique<StudentEditDialog>(main, archive, prompter, parent);
    if (!dialog->isValid()) {
        // An edit dialog that could not open its student is reported with message 14090 and never
        // shown.
        prompter.show(14090, texts::TitleError, Icon::Stop);
        return false;
    }
    const bool done = dialog->exec() == QDialog::Accepted;
    if (done && storedId)
        *storedId = dialog->storedId();
    return done;
}

} // namespace students::ui
