/*
 * Builds the settings dialog: four tabs whose controls are each registered in m_fields under the
 * name of the setting they edit. The constructor builds every page before loading, because
 * showForm and collect walk m_fields and choose how to read or write each value by the control's
 * type and the setting's kind. accept runs collect into a copy of the loaded form, then the form's
 * own save with isCompleteDateText as the date check, and on a problem reports it and focuses the
 * named field. The grade tabs propose their totals from hours and hourly prices as the user types.
 */
#include "settings_dialog.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"
#include "controls/ui/dialog_buttons.h"
#include "students/student_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using settings::SettingsForm;

namespace {

// Font sizes of the report viewer, stored as point sizes.
const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20};

// Keys in m_fields are these Latin-1 setting names; a spelling here must match the one
// settings::find and the form use.
QString name(const char *n)
{
    return QLatin1String(n);
}

} // namespace

// Passed to SettingsForm::save as its date check: true only when the text parses as a full day.
bool SettingsDialog::isCompleteDateText(const QString &text)
{
    const SolarDate::Parsed p = SolarDate::ParseText(text);
    return p.isDay();
}

SettingsDialog::SettingsDialog(Prompter &prompter, QWidget *parent) : QDialog(parent), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تنظیمات"));
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_pages = new QTabWidget(this);
    m_pages->addTab(generalPage(), QStringLiteral("  عمومی  "));
    m_pages->addTab(institutePage(), QStringLiteral("  آموزشگاه  "));
    m_pages->addTab(reportsPage(), QStringLiteral("  گزارشها  "));
    // The reminder tab's title comes from the text table; the others are fixed strings.
    m_pages->addTab(remindersPage(), QStringLiteral("  ") + texts::get(15332) + QStringLiteral("  "));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    // okCancelRow builds the buttons; the OK button is found by its object name to relabel it, and
    // if it is not found it keeps its text.
    layout->addLayout(okCancelRow(this, QStringLiteral("خروج")));
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("تائید"));

    // The loaded form is kept so collect starts from it and writes back the values no control
    // edits.
    m_loaded = SettingsForm::load();
    // Called only after all pages exist, so every field is already in m_fields.
    showForm(m_loaded);
    resize(640, 560);
}

QWidget *SettingsDialog::generalPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    auto *note = new QPlainTextEdit(page);
    note->setTabChangesFocus(true);
    m_fields.insert(name("ImportantNote"), note);
    form->addRow(QStringLiteral("تذکرات مهم:"), note);

    // Each path row registers its line edit under the setting name and names its browse button
    // after it, with the given chooser connected to the click.
    auto pathRow = [&](const char *value, const QString &label, std::function<void()> choose) {
        auto *edit = new QLineEdit(page);
        edit->setMaxLength(255);
        m_fields.insert(name(value), edit);
        auto *button = new QToolButton(page);
        button->setText(QStringLiteral("..."));
        button->setObjectName(name(value) + QStringLiteral("Button"));
        connect(button, &QToolButton::clicked, this, std::move(choose));
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        form->addRow(label, row);
    };
    pathRow("StudentPhotoPath", QStringLiteral("مسیر پوشه عکس:"), [this] { chooseFolder(name("StudentPhotoPath")); });
    pathRow("VirayeshgarPath", QStringLiteral("مسیر ویرایشگر:"), [this] { chooseEditor(); });
    pathRow("BackupPath", QStringLiteral("مسیر پشتیبانی:"), [this] { chooseFolder(name("BackupPath")); });
    // The BackupPath field was inserted as a QLineEdit just above; the placeholder is what shows
    // while it is empty.
    static_cast<QLineEdit *>(m_fields.value(name("BackupPath")))
        ->setPlaceholderText(QStringLiteral("خالی: پوشه Backup آموزشگاه"));

    // These combos have no item data, so showForm and collect store the item's index as the
    // setting's number, for example 2 for the third Startup entry.
    auto combo = [&](const char *value, const QString &label, const QStringList &items) {
        auto *box = new QComboBox(page);
        box->addItems(items);
        m_fields.insert(name(value), box);
        form->addRow(label, box);
    };
    combo("Startup", QStringLiteral("نمایش اولیه:"),
          {QStringLiteral("برنامه ریزی"), QStringLiteral("یادداشت"), QStringLiteral("بهنگام سازی"),
           QStringLiteral("عدم نمایش")});
    combo("IconSize", QStringLiteral("اندازه آیکونها:"),
          {QStringLiteral("کوچک"), QStringLiteral("متوسط"), QStringLiteral("بزرگ")});
    combo("ClockSize", QStringLiteral("اندازه ساعت عقربه ای:"),
          {QStringLiteral("خیلی کوچک"), QStringLiteral("کوچک"), QStringLiteral("متوسط"), QStringLiteral("بزرگ"),
           QStringLiteral("خیلی بزرگ")});
    // Only the first seven view labels are offered.
    combo("StudentTableViewType", QStringLiteral("جدول هنرجویان:"), students::viewLabels().mid(0, 7));

    // A plain line edit: unless the setting is of Text kind it is read as a number, and an empty
    // field is stored as 0.
    auto *minutes = new QLineEdit(page);
    minutes->setObjectName(QStringLiteral("AutoLogOffTime"));
    m_fields.insert(name("AutoLogOffTime"), minutes);
    auto *logOff = new QHBoxLayout;
    logOff->addWidget(minutes);
    logOff->addWidget(new QLabel(QStringLiteral("دقیقه (0: هرگز)"), page));
    logOff->addStretch(1);
    form->addRow(QStringLiteral("خروج موقت:"), logOff);

    // Check boxes store 1 when checked and 0 otherwise.
    for (const auto &[value, label] :
         std::initializer_list<std::pair<const char *, const char16_t *>>{
             {"BackupOnExit", u"پشتیبان گیری در هنگام خروج"},
             {"MoveDebitStdToArchive", u"انتقال هنرجویان بدهکار به بایگانی"},
             {"ConvertCharToArabic", u"تبدیل کاراکترها به عربی"},
             {"PreventReverseDate", u"جلوگیری از نمایش معکوس تاریخ"}}) {
        auto *box = new QCheckBox(QString::fromUtf16(label), page);
        m_fields.insert(name(value), box);
        form->addRow(box);
    }
    return page;
}

QWidget *SettingsDialog::institutePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    auto text = [&](const char *value) {
        auto *edit = new QLineEdit(page);
        edit->setMaxLength(255);
        m_fields.insert(name(value), edit);
        return edit;
    };
    // The Institue spelling is the setting name as stored and must stay as it is.
    form->addRow(QStringLiteral("نشانی:"), text("InstitueAddress"));
    auto *place = new QHBoxLayout;
    place->addWidget(text("InstitueProvice"));
    place->addWidget(new QLabel(QStringLiteral("شهرستان:"), page));
    place->addWidget(text("InstitueCity"));
    form->addRow(QStringLiteral("استان:"), place);
    form->addRow(QStringLiteral("تلفن:"), text("InstitueTel"));
    auto *manager = new QHBoxLayout;
    auto *title = new QComboBox(page);
    // An editable combo is stored as its trimmed text, so a title typed outside the list is kept.
    title->setEditable(true);
    title->addItems({QStringLiteral("آقای"), QStringLiteral("خانم"), QStringLiteral("دکتر"), QStringLiteral("مهندس")});
    title->lineEdit()->setMaxLength(255);
    m_fields.insert(name("InstmanagerTitle"), title);
    manager->addWidget(title);
    manager->addWidget(text("InstManagerName"), 1);
    manager->addWidget(new QLabel(QStringLiteral("سمت:"), page));
    manager->addWidget(text("InstManagerJob"), 1);
    form->addRow(QStringLiteral("نماینده:"), manager);
    layout->addLayout(form);

    auto *checks = new QGridLayout;
    const std::pair<const char *, const char16_t *> flags[] = {
        {"AllowTS", u"نیاز به مجوز برای انتخاب ساعت هنرجو"},
        {"TheoryDebitWarning", u"هشدار در بدهی جلسات تئوری"},
        {"HighlightDebits", u"نمایش بدهکاران بصورت متفاوت در دفتر روزانه"},
        {"ExcDebitWarn", u"هشدار برای هنرجویان بدهکار"},
        {"ExcDebitForbid", u"جلوگیری از ثبت جلسه عملی هنرجویان بدهکار"},
        {"ShowTSStdID", u"نمایش کد هنرجو در جلسه"},
        {"ShowRevStdName", u"نمایش معکوس نام هنرجو در جلسه"},
    };
    int i = 0;
    for (const auto &[value, label] : flags) {
        auto *box = new QCheckBox(QString::fromUtf16(label), page);
        m_fields.insert(name(value), box);
        // Two columns: item i goes to row i/2, column i%2, so the seven flags fill rows 0 to 3
        // with the last alone in row 3.
        checks->addWidget(box, i / 2, i % 2);
        ++i;
    }
    auto *colour = new QCheckBox(QStringLiteral("نمایش جلسات با رنگ متفاوت"), page);
    m_fields.insert(name("ShowSessionWithDiffColor"), colour);
    auto *from = new DateField(page);
    m_fields.insert(name("DiffColorDate"), from);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(colour);
    colourRow->addWidget(new QLabel(QStringLiteral("از تاریخ:"), page));
    colourRow->addWidget(from);
    colourRow->addStretch(1);
    // This keeps the date enabled only while the box is checked; showForm sets the starting state
    // itself.
    connect(colour, &QCheckBox::toggled, from, &QWidget::setEnabled);
    layout->addLayout(checks);
    layout->addLayout(colourRow);

    // One tab per grade, in the order the school knows them; each tab keeps its own fields.
    m_grades = new QTabWidget(page);
    // The first grade has an empty prefix, so its fields use the bare names such as ExcDuration.
    const std::pair<const char *, const char16_t *> grades[] = {
        {"", u"  پایه 3  "},           {"P2", u"  پایه 2  "},          {"P1", u"  پایه 1  "},
        {"MO", u"  موتور سیکلت  "},    {"V", u"  ویژه سبک  "},         {"VSW", u"  ویژه نیمه سنگین  "},
        {"VW", u"  ویژه سنگین  "},     {"VHW", u"  ویژه فوق سنگین  "}};
    for (const auto &[prefix, label] : grades)
        m_grades->addTab(gradePage(QLatin1String(prefix)), QString::fromUtf16(label));
    layout->addWidget(m_grades, 1);
    return page;
}

QWidget *SettingsDialog::gradePage(const QString &prefix)
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // Each field's key and object name are prefix plus suffix, for example P2ExcDuration on the
    // second tab.
    auto edit = [&](const char *suffix) {
        auto *e = new QLineEdit(page);
        e->setObjectName(prefix + QLatin1String(suffix));
        m_fields.insert(prefix + QLatin1String(suffix), e);
        return e;
    };
    auto hours = [&](QLineEdit *e) {
        auto *row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(QStringLiteral("ساعت"), page));
        return row;
    };
    QLineEdit *excDuration = edit("ExcDuration");
    QLineEdit *excHour = edit("ExcHourPrice");
    QLineEdit *theoDuration = edit("TheoDuration");
    QLineEdit *theoHour = edit("TheoHourPrice");
    grid->addWidget(new QLabel(QStringLiteral("آموزش عملی:"), page), 0, 0);
    grid->addLayout(hours(excDuration), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("هزینه ساعتی:"), page), 0, 2);
    grid->addWidget(excHour, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("هزینه کل:"), page), 0, 4);
    grid->addWidget(edit("ExcTotalPrice"), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("آموزش تئوری:"), page), 1, 0);
    grid->addLayout(hours(theoDuration), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("هزینه ساعتی:"), page), 1, 2);
    grid->addWidget(theoHour, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("هزینه کل:"), page), 1, 4);
    grid->addWidget(edit("TheoTotalPrice"), 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("هزینه کل آموزش:"), page), 2, 2);
    grid->addWidget(edit("TotalPrice"), 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("تعداد جلسات پیش فرض:"), page), 2, 4);
    grid->addWidget(edit("DefSessionCount"), 2, 5);
    grid->setRowStretch(3, 1);
    // A change of hours or hourly price proposes the totals; they may then be typed over.
    for (QLineEdit *e : {excDuration, excHour, theoDuration, theoHour})
        connect(e, &QLineEdit::textEdited, this, [this, prefix] { recomputeGrade(prefix); });
    return page;
}

QWidget *SettingsDialog::reportsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *font = new QComboBox(page);
    // The default entry has data 0 and each size entry has its point size as data, so the stored
    // value is the size itself, not the row.
    font->addItem(QStringLiteral("پیش فرض"), 0);
    for (int size : kFontSizes)
        font->addItem(QString::number(size), size);
    m_fields.insert(name("IEFontSize"), font);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("اندازه حروف:"), page));
    fontRow->addWidget(font);
    fontRow->addStretch(1);
    layout->addLayout(fontRow);

    auto *checks = new QGridLayout;
    const std::pair<const char *, const char16_t *> flags[] = {
        {"TimeOnStdCard", u"چاپ زمان صدور در کارنامه"},
        {"TimeOnAgree", u"چاپ زمان صدور در قرارداد"},
        {"TheSesOnAgree", u"چاپ جلسات تئوری در قرارداد"},
        {"ExcSesOnAgree", u"چاپ جلسات عملی در قرارداد"},
        {"CoponApplyHeader", u"چاپ سرصفحه در کوپن تمرین"},
        {"ReportApplyTheory", u"چاپ جلسات تئوری در صورت وضعیت"},
        {"ReportPrintBack", u"چاپ پس‌زمینه‌ها"},
        {"AutoAgreeDate", u"ثبت خودکار تاریخ قرارداد"},
        {"TimeOnForm4", u"چاپ زمان در فرم گواهی مهارت"},
        {"PicOnOculist", u"چاپ عکس هنرجو در فرم چشم پزشکی"},
        {"TheoSesOnKarnameh", u"چاپ جلسات تئوری در کارنامه"},
        {"ExcSesOnKarnameh", u"چاپ جلسات عملی در کارنامه"},
        {"ShowIndicatorOnKarnameh", u"نمایش ردیف دفتر در کارنامه"},
        {"ShowKarNamehBothSide", u"چاپ کارنامه بصورت پشت و رو"},
    };
    int i = 0;
    for (const auto &[value, label] : flags) {
        auto *box = new QCheckBox(QString::fromUtf16(label), page);
        m_fields.insert(name(value), box);
        checks->addWidget(box, i / 2, i % 2);
        ++i;
    }
    layout->addLayout(checks);

    auto *autoNumber = new QCheckBox(QStringLiteral("ثبت خودکار شماره قرارداد"), page);
    m_fields.insert(name("AutoAgreeNum"), autoNumber);
    auto *diff = new QLineEdit(page);
    m_fields.insert(name("AutoAgreeDiff"), diff);
    auto *diffRow = new QHBoxLayout;
    diffRow->addWidget(autoNumber);
    diffRow->addWidget(new QLabel(QStringLiteral("تفاوت با کد هنرجو:"), page));
    diffRow->addWidget(diff);
    diffRow->addStretch(1);
    layout->addLayout(diffRow);
    // Checked: the offset is typed; unchecked: it is 0.
    connect(autoNumber, &QCheckBox::toggled, this, [diff](bool on) {
        diff->setEnabled(on);
        if (on) {
            diff->setFocus();
            diff->selectAll();
        } else {
            diff->setText(QStringLiteral("0"));
        }
    });

    // The default printer is only shown, never stored.
    const QString printer = QPrinterInfo::defaultPrinterName();
    layout->addWidget(new QLabel(QStringLiteral("چاپگر پیش فرض: ")
                                     + (printer.isEmpty() ? QStringLiteral("(ندارد)") : printer),
                                 page));
    layout->addStretch(1);
    return page;
}

void SettingsDialog::showForm(const SettingsForm &form)
{
    // m_fields is a hash, so fields are visited in no fixed order; each branch here has its match
    // in collect.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString &n = it.key();
        QWidget *w = it.value();
        const settings::Value *v = settings::find(n);
        if (auto *box = qobject_cast<QCheckBox *>(w)) {
            box->setChecked(form.number(n) != 0);
        } else if (auto *date = qobject_cast<DateField *>(w)) {
            date->setText(form.text(n));
        } else if (auto *note = qobject_cast<QPlainTextEdit *>(w)) {
            note->setPlainText(form.text(n));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (combo->isEditable()) {
                combo->setEditText(form.text(n));
            } else {
                // The index is found by item data when a row has it; otherwise a combo whose first
                // row has data, the font box, falls back to row 0, and a combo without data uses
                // the number as the row. Font size 13 gives row 0; Startup 2 gives row 2;
                // ClockSize 7 is out of range and also gives row 0.
                const qint64 value = form.number(n);
                const int byData = combo->findData(int(value));
                const int index = byData >= 0 ? byData
                                  : (combo->itemData(0).isValid() ? 0 : int(value));
                combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A name unknown to settings::find has no kind and is shown as a plain number.
            if (v && v->kind == settings::Kind::Text)
                edit->setText(form.text(n));
            else if (v && v->kind == settings::Kind::Money)
                edit->setText(numbertext::format(form.number(n)));
            else
                edit->setText(QString::number(form.number(n)));
        }
    }
    // setChecked emits toggled only when the state changes, and the boxes start unchecked, so the
    // dependent fields' enabled state is set here explicitly.
    auto *autoNumber = static_cast<QCheckBox *>(field(name("AutoAgreeNum")));
    field(name("AutoAgreeDiff"))->setEnabled(autoNumber->isChecked());
    field(name("DiffColorDate"))->setEnabled(static_cast<QCheckBox *>(field(name("ShowSessionWithDiffColor")))->isChecked());
}

bool SettingsDialog::collect(SettingsForm *form)
{
    *form = m_loaded; // values without a control are written back as read
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString &n = it.key();
        QWidget *w = it.value();
        const settings::Value *v = settings::find(n);
        // Mirrors showForm: check boxes are stored as 1 or 0.
        if (auto *box = qobject_cast<QCheckBox *>(w)) {
            form->setNumber(n, box->isChecked() ? 1 : 0);
        } else if (auto *date = qobject_cast<DateField *>(w)) {
            form->setText(n, date->text());
        } else if (auto *note = qobject_cast<QPlainTextEdit *>(w)) {
            form->setText(n, note->toPlainText());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (combo->isEditable())
                form->setText(n, combo->currentText().trimmed());
            else
                form->setNumber(n, combo->itemData(combo->currentIndex()).isValid()
                                       ? combo->currentData().toInt()
                                       : combo->currentIndex());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // Text values are stored trimmed and skip the number checks below.
            if (v && v->kind == settings::Kind::Text) {
                form->setText(n, edit->text().trimmed());
                continue;
            }
            const QString typed = edit->text().trimmed();
            // Too many digits is a number the form's save refuses as too long, not "not a number".
            const numbertext::TypedMoney m = numbertext::parseMoney(typed);
            // Every non-text field is read through parseMoney: empty gives 0, a valid number its
            // value, too many digits kMoneyLimit + 1 so save reports it as too long, and anything
            // else no value. For example "abc" is refused here.
            const std::optional<qint64> value = typed.isEmpty() ? std::optional<qint64>(0)
                                                : m.ok() ? std::optional<qint64>(m.value)
                                                : m.status == numbertext::Money::TooLong
                                                    ? std::optional<qint64>(numbertext::kMoneyLimit + 1)
                                                    : std::nullopt;
            if (!value) {
                // Bring the field into view before saying so.
                for (QWidget *p = edit; p; p = p->parentWidget())
                    if (auto *tabs = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                        tabs->setCurrentWidget(p);
                edit->setFocus();
                // Stops at the first bad field met in the hash's order, leaving the dialog open.
                m_prompter.showText(QStringLiteral("مقدار «%1» عدد نیست.").arg(settings::formLabel(n)),
                                    texts::TitleMessage, Icon::Exclamation);
                return false;
            }
            form->setNumber(n, *value);
        }
    }
    return true;
}

void SettingsDialog::accept()
{
    SettingsForm form;
    if (!collect(&form))
        return;
    settings::FormProblem problem;
    // save checks the whole form; on failure problem holds either a message id or a text, and the
    // name of the field concerned.
    if (!form.save(&SettingsDialog::isCompleteDateText, &problem)) {
        if (problem.messageId)
            m_prompter.show(problem.messageId, texts::TitleMessage, Icon::Exclamation);
        else
            m_prompter.showText(problem.text, texts::TitleMessage, Icon::Exclamation);
        // A problem name with no control leaves focus where it is.
        if (QWidget *w = field(problem.name))
            w->setFocus();
        return;
    }
    // saved is emitted only after a successful save and before the dialog closes.
    emit saved();
    QDialog::accept();
}

void SettingsDialog::recomputeGrade(const QString &prefix)
{
    auto read = [&](const char *suffix) {
        const auto *e = static_cast<QLineEdit *>(field(prefix + QLatin1String(suffix)));
        // A field that does not parse is passed as -1.
        return numbertext::parse(e->text()).value_or(-1);
    };
    settings::GradeTotals t;
    if (!settings::gradeTotals(read("ExcDuration"), read("ExcHourPrice"), read("TheoDuration"),
                               read("TheoHourPrice"), &t))
        return; // a field that is not a number yet: the totals stay as they are
    auto put = [&](const char *suffix, const QString &text) {
        static_cast<QLineEdit *>(field(prefix + QLatin1String(suffix)))->setText(text);
    };
    // setText does not emit textEdited, so writing the totals does not trigger another recompute,
    // and the user may still type over them.
    put("ExcTotalPrice", numbertext::format(t.excTotalPrice));
    put("TheoTotalPrice", numbertext::format(t.theoTotalPrice));
    put("TotalPrice", numbertext::format(t.totalPrice));
    put("DefSessionCount", QString::number(t.defSessionCount));
}

void SettingsDialog::chooseFolder(const QString &value)
{
    auto *edit = static_cast<QLineEdit *>(field(value));
    // The chooser opens at the folder already in the field.
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("از فهرست زیر مسیر خود را انتخاب کنید"),
                                                             edit->text());
    if (chosen.isEmpty())
        return;
    // Anything the chooser returns that is not a folder is refused and the field keeps its old
    // text.
    if (!QFileInfo(chosen).isDir()) {
        m_prompter.showText(QStringLiteral("شما باید یک پوشه صحیح را انتخاب کنید"), texts::TitleError, Icon::Stop);
        return;
    }
    edit->setText(chosen);
}

void SettingsDialog::chooseEditor()
{
    auto *edit = static_cast<QLineEdit *>(field(name("VirayeshgarPath")));
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("مسیر ویرایشگر"), edit->text(),
                                                        QStringLiteral("برنامه (*.exe *);;همه پرونده‌ها (*)"));
    // A cancelled chooser returns an empty string and leaves the field as it was.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

QWidget *SettingsDialog::remindersPage()
{
    // The lesson reminders: the school's program (run with the mobile number and the message as
    // two arguments), the message template and the program's time limit.
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    auto *program = new QLineEdit(page);
    program->setMaxLength(255);
    // Program paths are laid out left to right inside the right-to-left dialog.
    program->setLayoutDirection(Qt::LeftToRight);
    m_fields.insert(name("ReminderProgram"), program);
    auto *choose = new QToolButton(page);
    choose->setText(QStringLiteral("..."));
    choose->setObjectName(QStringLiteral("ReminderProgramButton"));
    connect(choose, &QToolButton::clicked, this, [this] { chooseReminderProgram(); });
    auto *row = new QHBoxLayout;
    row->addWidget(program, 1);
    row->addWidget(choose);
    form->addRow(texts::get(15328), row);

    auto *message = new QLineEdit(page);
    message->setMaxLength(255);
    m_fields.insert(name("ReminderMessage"), message);
    form->addRow(texts::get(15329), message);
    form->addRow(QString(), new QLabel(texts::get(15333), page));

    auto *seconds = new QLineEdit(page);
    seconds->setObjectName(QStringLiteral("ReminderTimeLimit"));
    // The time limit is a plain line edit, so collect reads it as a number and an empty field
    // becomes 0.
    m_fields.insert(name("ReminderTimeLimit"), seconds);
    auto *limit = new QHBoxLayout;
    limit->addWidget(seconds);
    limit->addWidget(new QLabel(texts::get(15331), page));
    limit->addStretch(1);
    form->addRow(texts::get(15330), limit);
    return page;
}

void SettingsDialog::chooseReminderProgram()
{
    auto *edit = static_cast<QLineEdit *>(field(name("ReminderProgram")));
    const QString chosen = QFileDialog::getOpenFileName(this, texts::get(15328), edit->text(),
                                                        QStringLiteral("برنامه (*.exe *);;همه پرونده‌ها (*)"));
    // Cancelling leaves the current program path in place.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}
