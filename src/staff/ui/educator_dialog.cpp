/*
 * A tabbed dialog for one educator record. Most columns are built by four helpers, each
 * registering its widget in a map keyed by the column name. show and fromFields walk EducatorRow's
 * schema columns and move values between the row's value list and whichever map holds that name.
 * The number, sex, marital state, car and five percentages are handled by hand. The car combo is
 * filled from readCars, and a new car can be added through CarDialog::addNew and linked at once.
 * accept saves, confirms, warns about expiring documents and closes, and run refuses a record that
 * could not be read.
 */
#include "educator_dialog.h"
#include "cars_window.h"

#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "staff/cars.h"
#include "staff/document_expiry.h"
#include "staff/educators.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace staff;

namespace {

// Adds a tab with its own form layout and returns the form through the out parameter, so later
// rows go onto that tab. The constructor reuses f for each tab in turn.
QWidget *page(QTabWidget *tabs, const QString &title, QFormLayout **form)
{
    auto *w = new QWidget(tabs);
    *form = new QFormLayout(w);
    tabs->addTab(w, title);
    return w;
}

} // namespace

EducatorDialog::EducatorDialog(Database &db, Prompter &prompter, int id, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_new(id == 0)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(QStringLiteral("educatorDialog"));
    setWindowTitle(m_new ? QStringLiteral("افزودن مربی") : QStringLiteral("تغییر مشخصات مربی"));

    auto *tabs = new QTabWidget(this);
    setMinimumWidth(600);
    // Object names are the schema's column names, and show and fromFields match widgets to columns
    // only by these names. A name that matches no column leaves its widget never filled or read.
    auto text = [this](QFormLayout *form, const char *column, const QString &label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(column));
        e->setMaxLength(255);
        form->addRow(label, e);
        m_texts.insert(QLatin1String(column), e);
    };
    // Date columns are passed in as ints, and their text is read back through acceptDate in
    // fromFields.
    auto date = [this](QFormLayout *form, const char *column, const QString &label) {
        auto *d = new DateField(this);
        d->setObjectName(QLatin1String(column));
        form->addRow(label, d);
        m_dates.insert(QLatin1String(column), d);
    };
    // Money fields take only digits and commas, at most 24 characters. The text is turned back
    // into a value by numbertext::fieldValue.
    auto money = [this](QFormLayout *form, const char *column, const QString &label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(column));
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,24}")), e));
        form->addRow(label, e);
        m_money.insert(QLatin1String(column), e);
    };
    // Flag columns hold non-zero or 0. The label sits on the box itself, so the form row's label
    // is empty.
    auto flag = [this](QFormLayout *form, const char *column, const QString &label) {
        auto *c = new QCheckBox(label, this);
        c->setObjectName(QLatin1String(column));
        form->addRow(QString(), c);
        m_flags.insert(QLatin1String(column), c);
    };

    QFormLayout *f = nullptr;
    page(tabs, QStringLiteral("مشخصات فردی"), &f);
    // The number is in none of the maps. show writes it directly, and fromFields keeps m_before.ID
    // when editing.
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberLineEdit"));
    m_number->setValidator(new QIntValidator(1, 2147483647, m_number));
    m_number->setReadOnly(!m_new);
    f->addRow(QStringLiteral("کد مربی:"), m_number);
    text(f, "Name", QStringLiteral("نام:"));
    text(f, "Family", QStringLiteral("نام خانوادگی:"));
    text(f, "FatherName", QStringLiteral("نام پدر:"));
    text(f, "IdentyNum", QStringLiteral("شناسنامه:"));
    text(f, "NationalID", QStringLiteral("کد ملی:"));
    date(f, "BirthDate", QStringLiteral("تاریخ تولد:"));
    text(f, "BirthCity", QStringLiteral("محل تولد:"));
    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("sexComboBox"));
    // Index 0 and 1 of each combo stand for false and true of Sex and Married in show and
    // fromFields, so the item order matters.
    m_sex->addItems({QStringLiteral("زن"), QStringLiteral("مرد")});
    f->addRow(QStringLiteral("جنسیت:"), m_sex);
    m_married = new QComboBox(this);
    m_married->setObjectName(QStringLiteral("marriedComboBox"));
    m_married->addItems({QStringLiteral("مجرد"), QStringLiteral("متاهل")});
    f->addRow(QStringLiteral("وضعیت تاهل:"), m_married);
    text(f, "EduDegree", QStringLiteral("تحصیلات:"));

    page(tabs, QStringLiteral("تماس"), &f);
    text(f, "Tel", QStringLiteral("تلفن:"));
    text(f, "CellPhone", QStringLiteral("همراه:"));
    text(f, "NeccTel", QStringLiteral("تلفن ضروری:"));
    text(f, "Address", QStringLiteral("آدرس:"));
    text(f, "eMail", QStringLiteral("پست الکترونیک:"));
    text(f, "Web", QStringLiteral("وب:"));

    page(tabs, QStringLiteral("استخدام"), &f);
    date(f, "EmployeeDate", QStringLiteral("تاریخ استخدام:"));
    text(f, "CorporateType", QStringLiteral("نوع همکاری:"));
    text(f, "IntroID", QStringLiteral("شماره معرفینامه:"));
    text(f, "SocInsuranceID", QStringLiteral("بیمه تامین اجتماعی:"));
    date(f, "InsuranceDate", QStringLiteral("تاریخ ابطال بیمه:"));
    date(f, "EndWorkDate", QStringLiteral("تاریخ پایان کار:"));
    text(f, "EndWorkResult", QStringLiteral("علت پایان کار:"));
    flag(f, "Active", QStringLiteral("فعال"));
    text(f, "Description", QStringLiteral("توضیحات:"));

    page(tabs, QStringLiteral("آموزش و خودرو"), &f);
    text(f, "EducatorCode", QStringLiteral("کد مربیگری:"));
    text(f, "EduCardID", QStringLiteral("شماره کارت مربیگری:"));
    date(f, "EndEduCardDate", QStringLiteral("ابطال کارت مربیگری:"));
    flag(f, "AllowFemale", QStringLiteral("آموزش به هنرجوی خانم"));
    text(f, "WarningNum", QStringLiteral("شماره اخطار:"));
    date(f, "WarningDate", QStringLiteral("تاریخ اخطار:"));
    flag(f, "SendToLicCenetr", QStringLiteral("گزارش به مرکز صدور گواهینامه"));
    // The car group: the school's car linked to the educator (or none), and a new car added and
    // linked at once; choosing a car copies its model and colour into the record.
    m_car = new QComboBox(this);
    m_car->setObjectName(QStringLiteral("carComboBox"));
    auto *addCar = new QPushButton(QStringLiteral("افزودن خودرو"), this);
    addCar->setObjectName(QStringLiteral("addCarButton"));
    addCar->setAutoDefault(false);
    auto *carRow = new QHBoxLayout;
    carRow->addWidget(m_car, 1);
    carRow->addWidget(addCar);
    f->addRow(QStringLiteral("خودرو:"), carRow);
    connect(addCar, &QPushButton::clicked, this, &EducatorDialog::addCar);
    // activated fires only on a user's choice, not when fillCars sets the index, so loading a
    // record never overwrites its stored model and colour.
    connect(m_car, qOverload<int>(&QComboBox::activated), this, [this] { carChosen(); });
    text(f, "CarType", QStringLiteral("نوع:"));
    text(f, "CarModel", QStringLiteral("مدل:"));
    text(f, "CarColor", QStringLiteral("رنگ:"));
    date(f, "InspectionDate", QStringLiteral("تاریخ ابطال معاینه:"));

    page(tabs, QStringLiteral("حقوق و ارزیابی"), &f);
    money(f, "AmountFee", QStringLiteral("دریافتی ساعتی:"));
    money(f, "salBase", QStringLiteral("حقوق پایه:"));
    money(f, "salCarExpence", QStringLiteral("مخارج خودرو:"));
    money(f, "salBenzene", QStringLiteral("هزینه بنزین:"));
    money(f, "salOvertimeWork", QStringLiteral("اضافه کار (دقیقه):"));
    money(f, "salReward", QStringLiteral("پاداش:"));
    money(f, "salyExtend", QStringLiteral("دیگر اضافات:"));
    money(f, "salInsurance", QStringLiteral("حق بیمه:"));
    money(f, "salTax", QStringLiteral("مالیات حقوق:"));
    money(f, "salFractional", QStringLiteral("دیگر کسورات:"));
    const QString percentLabels[5] = {QStringLiteral("جهت کاری (درصد):"), QStringLiteral("رفتار (درصد):"),
                                      QStringLiteral("آموزش (درصد):"), QStringLiteral("قبولی بار اول (درصد):"),
                                      QStringLiteral("قبولی تجدیدی (درصد):")};
    // The spin boxes match the percentage fields by position. show and fromFields use the same
    // five-field order.
    for (int i = 0; i < 5; ++i) {
        m_percents[i] = new QSpinBox(this);
        m_percents[i]->setRange(0, 100);
        f->addRow(percentLabels[i], m_percents[i]);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("تائید"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("انصراف"));
    connect(buttons, &QDialogButtonBox::accepted, this, &EducatorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &EducatorDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    // A new record starts from a default row with Active set. The number field is then cleared so
    // the user types one rather than seeing 0.
    if (m_new) {
        EducatorRow fresh;
        fresh.Active = true;
        show(fresh);
        m_number->clear();
    } else {
        // The fields are filled even if the read failed. run tests isLoaded and does not show the
        // dialog in that case.
        m_loaded = readEducator(m_db, id, &m_before);
        show(m_before);
    }
}

// Each schema column's value goes to the first map holding its name, and columns without a widget
// are skipped. Text uses toString, dates toInt, money is formatted from a 64-bit number, and a
// flag is checked when non-zero.
void EducatorDialog::show(const EducatorRow &row)
{
    m_number->setText(QString::number(row.ID));
    const QVariantList values = row.values();
    const auto &columns = EducatorRow::schemaTable().columns;
    for (int i = 0; i < int(columns.size()); ++i) {
        const QString name = QLatin1String(columns.at(i).name);
        if (QLineEdit *e = m_texts.value(name))
            e->setText(values.at(i).toString());
        else if (DateField *d = m_dates.value(name))
            d->setValue(values.at(i).toInt());
        else if (QLineEdit *m = m_money.value(name))
            m->setText(numbertext::format(values.at(i).toLongLong()));
        else if (QCheckBox *c = m_flags.value(name))
            c->setChecked(values.at(i).toLongLong() != 0);
    }
    // The car list is re-read from the database each time a row is shown.
    fillCars(row.CarID);
    m_sex->setCurrentIndex(row.Sex ? 1 : 0);
    m_married->setCurrentIndex(row.Married ? 1 : 0);
    const int percents[5] = {row.WorkDirectionPercent, row.TreatPercent, row.TrainingPercent,
                             row.FirstTimeAcceptPercent, row.RenewedAcceptPercent};
    for (int i = 0; i < 5; ++i)
        m_percents[i]->setValue(qBound(0, percents[i], 100));
}

// Builds on m_before, so columns without a widget keep their stored values; for a new record these
// come from a default row. The value list is rewritten by position and assigned back in one step,
// then the hand-handled fields overwrite what assign set.
EducatorRow EducatorDialog::fromFields() const
{
    EducatorRow row = m_before;
    QVariantList values = row.values();
    const auto &columns = EducatorRow::schemaTable().columns;
    for (int i = 0; i < int(columns.size()); ++i) {
        const QString name = QLatin1String(columns.at(i).name);
        if (QLineEdit *e = m_texts.value(name)) {
            values[i] = e->text().trimmed();
        } else if (DateField *d = m_dates.value(name)) {
            int v = 0;
            // A date text that acceptDate refuses is stored as -1.
            values[i] = acceptDate(d->text(), &v) ? v : -1;
        } else if (QLineEdit *m = m_money.value(name)) {
            values[i] = numbertext::fieldValue(m->text());
        } else if (QCheckBox *c = m_flags.value(name)) {
            values[i] = c->isChecked() ? 1 : 0;
        }
    }
    row.assign(values);
    row.ID = m_new ? m_number->text().toInt() : m_before.ID;
    // The combo's data is the car number. The '-' entry carries 0, meaning no linked car.
    row.CarID = m_car->currentData().toInt();
    row.Sex = m_sex->currentIndex() == 1;
    row.Married = m_married->currentIndex() == 1;
    row.WorkDirectionPercent = m_percents[0]->value();
    row.TreatPercent = m_percents[1]->value();
    row.TrainingPercent = m_percents[2]->value();
    row.FirstTimeAcceptPercent = m_percents[3]->value();
    row.RenewedAcceptPercent = m_percents[4]->value();
    return row;
}

// Rebuilds the combo with '-' (data 0) first, then every car read. A failed read leaves only '-'
// and any linked car. For example, carId 12 with cars 3 and 5 listed gives '-', 3, 5, '(12)' and
// selects '(12)'. A carId of 0 finds '-'.
void EducatorDialog::fillCars(int carId)
{
    m_car->clear();
    m_car->addItem(QStringLiteral("-"), 0);
    if (!readCars(m_db, &m_cars))
        m_cars.clear();
    for (const CarRow &c : m_cars)
        m_car->addItem(carLabel(c), c.ID);
    // A car that is no longer listed stays linked, shown by its number.
    if (carId != 0 && m_car->findData(carId) < 0)
        m_car->addItem(QStringLiteral("(%1)").arg(carId), carId);
    m_car->setCurrentIndex(qMax(0, m_car->findData(carId)));
}

// Copies the model and colour from the cached m_cars entry matching the chosen number. The '-'
// entry and unlisted numbers match nothing, so the fields stay as they were.
void EducatorDialog::carChosen()
{
    const int id = m_car->currentData().toInt();
    for (const CarRow &c : m_cars) {
        if (c.ID != id)
            continue;
        // Relies on the CarModel and CarColor text fields built on the car tab.
        m_texts.value(QStringLiteral("CarModel"))->setText(c.Name);
        m_texts.value(QStringLiteral("CarColor"))->setText(c.Color);
    }
}

// After a car is saved, the combo is re-read so it lists the new car. The new car is selected and
// its model and colour are copied, just as a user's choice would do.
void EducatorDialog::addCar()
{
    const CarRow car = CarDialog::addNew(m_db, m_prompter, this);
    if (car.ID <= 0)
        return;
    fillCars(car.ID);
    carChosen();
}

void EducatorDialog::accept()
{
    const EducatorRow row = fromFields();
    const bool saved = m_new ? addEducator(m_db, m_prompter, row) : updateEducator(m_db, m_prompter, m_before, row);
    // A failed save keeps the dialog open, and for a new record focus returns to the number field.
    if (!saved) {
        if (m_new)
            m_number->setFocus();
        return;
    }
    // New records confirm with text 14016. Edits use a fixed text with message id 0.
    m_prompter.showText(m_new ? texts::get(14016) : QStringLiteral("تغییرات با موفقیت در سیستم ثبت شد."),
                        texts::TitleMessage, Icon::Information, Buttons::Ok, m_new ? 14016 : 0);
    // Warns about the row as entered, against today's date, after the confirmation has been
    // dismissed.
    warnExpiringDocuments(m_prompter, row, SolarDate::TodayValue());
    m_saved = row;
    QDialog::accept();
}

// Returns false without showing the dialog when the record cannot be read, after message 14009.
// Otherwise it returns whether the user saved.
bool EducatorDialog::run(Database &db, Prompter &prompter, int id, QWidget *parent)
{
    EducatorDialog dialog(db, prompter, id, parent);
    if (!dialog.isLoaded()) {
        prompter.show(14009, texts::TitleError, Icon::Stop);
        return false;
    }
    return dialog.exec() == QDialog::Accepted;
}
