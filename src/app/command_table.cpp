/*
 * Keeps every command of the main window as plain records in static tables and answers the
 * window's questions about them. build() runs once, on the first call to all(), and lists the menu
 * items in menu-bar order followed by each option panel page's items. menuTitles, menuItems,
 * panelItems, find and targets all scan that one list, so its order decides menu order, item order
 * and which entry find returns for a target listed twice. The tool bar and the table pages have
 * their own static tables, tied to the commands only by target strings and panel page numbers.
 * persianKey, statusTip, clockPixels and versionText turn stored values into display text or pixel
 * sizes.
 */
#include "command_table.h"

#include "base/table_pages.h"

#include <QHash>
#include <QSet>

namespace commands {

namespace {

// Menu titles. Items are grouped into menus by string equality on these values, so every item of
// one menu must pass the same constant. The order in which each title first appears in build() is
// its place on the menu bar, not the order of these declarations.
const QString kFile = QStringLiteral("پرونده");
const QString kView = QStringLiteral("نمایش");
const QString kStudents = QStringLiteral("هنرجویان");
const QString kSessions = QStringLiteral("جلسات شهر");
const QString kMoney = QStringLiteral("حسابداری");
const QString kTools = QStringLiteral("ابزار");
const QString kStaff = QStringLiteral("مربیان و کارمندان");
const QString kSchool = QStringLiteral("آموزشگاه");
const QString kHelp = QStringLiteral("راهنما");

// Builds a menu item. panelPage stays -1, which keeps the item out of every panelItems result. A
// right of -1 means the item needs no right, and an empty key means no shortcut. The trailing
// defaults let most rows leave out the hint and both flags. The target bytes are read as Latin-1.
Command item(const QString &menu, const char *target, const QString &caption, const QString &key, int right,
             const QString &hint = QString(), bool separatorBefore = false, bool checkable = false)
{
    Command c;
    c.target = QLatin1String(target);
    c.caption = caption;
    c.hint = hint;
    c.key = key;
    c.right = right;
    c.menu = menu;
    c.separatorBefore = separatorBefore;
    c.checkable = checkable;
    return c;
}

// Builds an option panel item. Its menu stays empty, so menuTitles and every lookup of a non-empty
// menu skip it. With no hint and no key, statusTip gives just its caption.
Command panel(int page, const char *target, const QString &caption, int right)
{
    Command c;
    c.target = QLatin1String(target);
    c.caption = caption;
    c.right = right;
    c.panelPage = page;
    return c;
}

// Lists every command, menus first and panel pages after. A target may appear more than once: on
// two menus, or on a menu and a panel page (students.register is in the students menu and on panel
// page 0). find and targets keep only its first appearance, which is the menu entry here because
// every menu row comes before the panel rows. The rights written on the two rows of one target are
// separate fields and are not checked against each other.
QVector<Command> build()
{
    // The empty key for rows without a shortcut. statusTip appends nothing for it, and persianKey
    // returns an empty string for it.
    const QString none;
    QVector<Command> t;
    // The file menu.
    t << item(kFile, "file.settings", QStringLiteral("تنظیمات..."), QStringLiteral("Ctrl+O"), 141,
              QStringLiteral("نمایش صفحه تنظیمات برنامه\nتنظیمات"))
      << item(kFile, "file.balanceUpdate", QStringLiteral("بهنگام سازی..."), none, 142,
              QStringLiteral("بهنگام سازی اطلاعات موجود"))
      << item(kFile, "file.backup", QStringLiteral("پشتیبان گیری ..."), none, 143,
              QStringLiteral("تهیه نسخه پشتیبان از اطلاعات برنامه"))
      << item(kFile, "file.restore", QStringLiteral("بازیابی اطلاعات از نسخه پشتیبان"), none, 143,
              QStringLiteral("بازگرداندن اطلاعات از نسخه پشتیبان"))
      << item(kFile, "file.archive", QStringLiteral("بایگانی"), none, 144,
              QStringLiteral("انتقال هنرجویان به بایگانی و بازگرداندن آنها"))
      << item(kFile, "file.cashBox", QStringLiteral("رسید تحویل صندوق ..."), QStringLiteral("Ctrl+W"), -1,
              QStringLiteral("چاپ رسید تحویل صندوق\nرسید صندوق"), true)
      << item(kFile, "file.editor", QStringLiteral("ویرایشگر"), none, 146,
              QStringLiteral("نمایش برنامه تایپ و نامه نگاری ویرایشگر"))
      << item(kFile, "file.logOff", QStringLiteral("خروج موقت"), QStringLiteral("Ctrl+L"), 147,
              QStringLiteral("خروج موقت از سیستم\nخروج موقت"), true)
      << item(kFile, "file.exit", QStringLiteral("خروج"), QStringLiteral("Alt+F4"), -1,
              QStringLiteral("خروج از برنامه"));

    // The view menu: parts of the window, office tools and the table pages.
    t << item(kView, "view.toolBar", QStringLiteral("نوار ابزار"), none, -1,
              QStringLiteral("نمایش و یا عدم نمایش نوار ابزار"), false, true)
      << item(kView, "view.statusBar", QStringLiteral("نوار وضعیت"), none, -1,
              QStringLiteral("نمایش و یا عدم نمایش نوار وضعیت"), false, true)
      << item(kView, "view.sideBar", QStringLiteral("کادر گزینه‌ها"), QStringLiteral("Ctrl+F12"), -1,
              QStringLiteral("نمایش و یا عدم نمایش کادر گزینه ها\nنمایش کادر گزینه ها"), false, true)
      << item(kView, "view.clock", QStringLiteral("ساعت"), QStringLiteral("F11"), -1,
              QStringLiteral("نمایش و یا عدم نمایش ساعت\nساعت"), false, true)
      << item(kView, "view.notes", QStringLiteral("یادداشت"), QStringLiteral("Ctrl+D"), 148,
              QStringLiteral("نمایش صفحه یادداشتهای مهم\nیادداشت"), true)
      << item(kView, "view.planner", QStringLiteral("برنامه‌ریزی"), QStringLiteral("Ctrl+C"), 149,
              QStringLiteral("نمایش صفحه زمانبندی و قرار ملاقات\nبرنامه ریزی"))
      << item(kView, "view.holidays", QStringLiteral("تقویم"), QStringLiteral("Ctrl+R"), 150,
              QStringLiteral("نمایش جدول اضافه و حذف تعطیلات"))
      << item(kView, "view.phoneBook", QStringLiteral("دفترچه تلفن"), QStringLiteral("Ctrl+J"), 151,
              QStringLiteral("نمایش دفترچه تلفن"))
      << item(kView, "view.calculator", QStringLiteral("ماشین حساب"), QStringLiteral("ScrollLock"), -1,
              QStringLiteral("نمایش ماشین حساب"))
      << item(kView, "view.refresh", QStringLiteral("نوسازی"), QStringLiteral("Ctrl+Q"), -1,
              QStringLiteral("نوسازی و ترسیم مجدد جدول"), true)
      // The pages check their own right: a page refused shows the empty background.
      << item(kView, "page.students", QStringLiteral("هنرجویان"), QStringLiteral("Ctrl+1"), -1,
              QStringLiteral("نمایش جدول هنرجویان\nجدول هنرجویان Ctrl+1"), true)
      << item(kView, "page.educators", QStringLiteral("مربیان"), QStringLiteral("Ctrl+2"), -1,
              QStringLiteral("نمایش جدول مربیان\nجدول مربیان Ctrl+2"))
      << item(kView, "page.institute", QStringLiteral("آموزشگاه"), QStringLiteral("Ctrl+3"), -1,
              QStringLiteral("نمایش جدول دریافتی ها و پرداختی های آموزشگاه\nجدول آموزشگاه Ctrl+3"))
      << item(kView, "page.employees", QStringLiteral("کارمندان"), QStringLiteral("Ctrl+4"), -1,
              QStringLiteral("نمایش جدول کارمندان\nجدول کارمندان Ctrl+4"))
      << item(kView, "page.users", QStringLiteral("کاربران"), QStringLiteral("Ctrl+5"), -1,
              QStringLiteral("نمایش جدول کاربران برنامه\nجدول کاربران Ctrl+5"));

    // The subsystems' own menus: the windows that no table page item reaches.
    t << item(kStudents, "students.register", QStringLiteral("ثبت نام هنرجو"), none, 1,
              QStringLiteral("ثبت نام هنرجوی جدید"))
      << item(kStudents, "students.search", QStringLiteral("جستجوی هنرجو"), none, 7,
              QStringLiteral("جستجوی هنرجو با کد یا نام"))
      << item(kStudents, "students.status", QStringLiteral("وضعیت هنرجو..."), none, 3,
              QStringLiteral("نمایش وضعیت تحصیلی و مالی هنرجو"))
      << item(kStudents, "students.fees", QStringLiteral("هزینه های آموزش هر پایه..."), none, 141,
              QStringLiteral("تعیین هزینه آموزش هر پایه"))
      << item(kStudents, "students.receipt", QStringLiteral("دریافتی و انصرافی هنرجو..."), none, 8,
              QStringLiteral("ثبت دریافتی و انصرافی هنرجو"));
    // The sessions menu also carries two targets with other prefixes (outreach.reminders,
    // waiting.list). The menu a row lands on is set only by its first argument, never by the
    // prefix of its target.
    t << item(kSessions, "sessions.dailyBook", QStringLiteral("دفتر روزانه جلسات شهر"), none, 26,
              QStringLiteral("نمایش دفتر روزانه جلسات شهر\nدفتر روزانه"))
      << item(kSessions, "sessions.board", QStringLiteral("برنامه کار مربی (انتخاب ساعت)"), none, 26,
              QStringLiteral("نمایش برنامه کار ماهانه مربی\nانتخاب ساعت"))
      << item(kSessions, "sessions.educatorSessions", QStringLiteral("نمایش جلسات"), none, 52,
              QStringLiteral("نمایش جلسات مربیان"))
      << item(kSessions, "sessions.studentSessions", QStringLiteral("جلسات هنرجو"), none, 4,
              QStringLiteral("نمایش جلسات یک هنرجو"))
      << item(kSessions, "sessions.shifts", QStringLiteral("شیفت کاری مربیان"), none, 58,
              QStringLiteral("تعیین شیفت ماهانه مربیان"), true)
      << item(kSessions, "sessions.dailyProgramme", QStringLiteral("برنامه روزانه مربیان"), none, 26,
              QStringLiteral("چاپ برنامه روزانه مربیان"), true)
      << item(kSessions, "sessions.workReport", QStringLiteral("کارکرد روزانه مربیان"), none, 80,
              QStringLiteral("چاپ کارکرد روزانه مربیان"))
      << item(kSessions, "outreach.reminders", QStringLiteral("یادآوری جلسات فردا"), none, 153,
              QStringLiteral("فهرست و ارسال یادآوری جلسات فردا به هنرجویان"), true)
      << item(kSessions, "waiting.list", QStringLiteral("لیست انتظار"), none, 154,
              QStringLiteral("هنرجویان در انتظار ساعت آزاد"));
    // The accounting menu repeats page.institute from the view menu with right -1, like the view
    // menu's page items, leaving the right check to the page itself.
    t << item(kMoney, "accounting.instituteReceipt", QStringLiteral("دریافتی/پرداختی آموزشگاه..."), none, 72,
              QStringLiteral("ثبت دریافتی و پرداختی آموزشگاه"))
      << item(kMoney, "accounting.educatorPayment", QStringLiteral("پرداختی به مربیان..."), none, 56,
              QStringLiteral("ثبت پرداختی به مربی"))
      << item(kMoney, "employees.payment", QStringLiteral("پرداختی به کارمند..."), none, 106,
              QStringLiteral("ثبت پرداختی به کارمند"))
      << item(kMoney, "page.institute", QStringLiteral("جدول دریافتی ها و پرداختی ها"), none, -1,
              QStringLiteral("نمایش جدول دریافتی ها و پرداختی های آموزشگاه"), true)
      << item(kMoney, "accounting.debtors", QStringLiteral("دفتر بدهکاران"), none, 74,
              QStringLiteral("نمایش هنرجویان بدهکار"), true)
      << item(kMoney, "accounting.creditors", QStringLiteral("دفتر بستانکاران"), none, 75,
              QStringLiteral("نمایش هنرجویان بستانکار"))
      << item(kMoney, "accounting.periodEnd", QStringLiteral("پایان دوره مالی..."), none, 86,
              QStringLiteral("تعیین پایان دوره مالی"), true);
    // The staff menu opens with page.educators and ends with page.employees. These are the same
    // pages the view menu reaches with Ctrl+2 and Ctrl+4, but these rows carry no key, so only the
    // view menu's entries hold the shortcuts.
    t << item(kStaff, "page.educators", QStringLiteral("جدول مربیان"), none, -1, QStringLiteral("نمایش جدول مربیان"))
      << item(kStaff, "staff.monthWork", QStringLiteral("کارکرد ماهانه مربی"), none, 80,
              QStringLiteral("کارکرد ماهانه، فیش حقوق و تسویه حساب مربی"))
      << item(kStaff, "educators.salary", QStringLiteral("تعیین حقوق مربیان"), none, 57,
              QStringLiteral("تعیین حقوق و دستمزد ماهانه مربیان"))
      << item(kStaff, "staff.periodicItems", QStringLiteral("حساب دوره ای"), none, 61,
              QStringLiteral("کسورات و اضافات دوره ای مربیان"))
      << item(kStaff, "staff.documents", QStringLiteral("مدارک رو به ابطال مربیان"), none, 46,
              QStringLiteral("مدارک مربیانی که تا ۳۰ روز آینده باطل می شوند یا باطل شده اند"))
      << item(kStaff, "page.employees", QStringLiteral("جدول کارمندان"), none, -1, QStringLiteral("نمایش جدول کارمندان"), true);
    // The theory rows go on the kSchool menu. Three of them share right 73, the same right panel
    // page 2 gives institute.statistics.
    t << item(kSchool, "theory.classes", QStringLiteral("تعریف دوره"), none, 81,
              QStringLiteral("تعریف دوره های آموزش تئوری و حضور و غیاب"))
      << item(kSchool, "theory.exams", QStringLiteral("آزمونها"), none, 87,
              QStringLiteral("لیست های آزمون تئوری و عملی و لیست ارسال"))
      << item(kSchool, "theory.educatorEvaluation", QStringLiteral("ارزیابی مربیان"), none, 73,
              QStringLiteral("آمار قبولی هنرجویان هر مربی"), true)
      << item(kSchool, "theory.instituteEvaluation", QStringLiteral("ارزیابی آموزشگاه"), none, 73,
              QStringLiteral("آمار آزمونهای آموزشگاه"))
      << item(kSchool, "theory.acceptance", QStringLiteral("قبولی آزمونها"), none, 73,
              QStringLiteral("گزارش قبولی آزمونها"));
    // Appended after the theory rows, so the charts item closes the kSchool menu, with a separator
    // before it.
    t << item(kSchool, "figures.charts", QStringLiteral("نمودارها"), none, 155,
              QStringLiteral("درآمد و هزینه، جلسات مربیان، قبولی آزمونها و ثبت نام هر ماه به صورت نمودار"), true);
    // kTools first appears here, after kSchool, so the tools menu comes after the school menu on
    // the menu bar even though its constant is declared earlier.
    t << item(kTools, "tools.monthCalendar", QStringLiteral("ماهنامه"), none, 150,
              QStringLiteral("نمایش جدول ماهنامه"));
    // The last tools row, with no separator and no key.
    t << item(kTools, "audit.trail", QStringLiteral("سابقه تغییرات"), none, 152,
              QStringLiteral("چه کسی و کی اسناد مالی، جلسات، شهریه ها و کاربران را تغییر داده است"));

    // The help menu is the last menu built, so it is the last title on the menu bar. Only
    // help.contents has a key, F1, and persianKey gives F1 no Persian form because its tail is
    // longer than one character.
    t << item(kHelp, "help.contents", QStringLiteral("راهنمای برنامه"), QStringLiteral("F1"), -1,
              QStringLiteral("نمایش راهنمای استفاده از برنامه"))
      << item(kHelp, "help.shortcuts", QStringLiteral("کلیدهای میانبر"), none, -1,
              QStringLiteral("نمایش راهنمای کلیدهای میانبر"))
      << item(kHelp, "help.website", QStringLiteral("پایگاه اینترنتی"), none, -1,
              QStringLiteral("نمایش پایگاه اینترنتی برنامه"), true)
      << item(kHelp, "help.update", QStringLiteral("دریافت آخرین بروزرسانی..."), none, -1,
              QStringLiteral("دریافت آخرین نسخه برنامه"))
      << item(kHelp, "help.about", QStringLiteral("درباره ولمورا..."), none, -1,
              QStringLiteral("نمایش اطلاعاتی در باره برنامه و ویرایش آن\nدرباره برنامه"), true);

    // Option panel, page 0: students.
    t << panel(0, "students.register", QStringLiteral("ثبت نام"), 1)
      << panel(0, "students.theory", QStringLiteral("تئوری و آزمون"), 2)
      << panel(0, "students.board", QStringLiteral("انتخاب ساعت"), 26)
      << panel(0, "sessions.dailyBook", QStringLiteral("دفتر روزانه"), 26)
      << panel(0, "students.status", QStringLiteral("وضعیت"), 3)
      << panel(0, "sessions.studentSessions", QStringLiteral("نمایش جلسات"), 4)
      << panel(0, "students.edit", QStringLiteral("تغییر"), 5)
      << panel(0, "students.info", QStringLiteral("مشخصات"), 6)
      << panel(0, "students.search", QStringLiteral("جستجو"), 7)
      << panel(0, "students.receipt", QStringLiteral("دریافتی و انصرافی"), 8)
      << panel(0, "students.delete", QStringLiteral("حذف"), 10);
    // Page 1: educators.
    t << panel(1, "educators.hire", QStringLiteral("استخدام"), 47)
      << panel(1, "educators.info", QStringLiteral("مشخصات"), 48)
      << panel(1, "educators.edit", QStringLiteral("تغییر"), 49)
      << panel(1, "educators.board", QStringLiteral("برنامه کار"), 50)
      << panel(1, "educators.performance", QStringLiteral("عملکرد"), 51)
      << panel(1, "sessions.dailyProgramme", QStringLiteral("برنامه روزانه"), 26)
      << panel(1, "sessions.educatorSessions", QStringLiteral("جلسات"), 52)
      << panel(1, "educators.delete", QStringLiteral("حذف"), 53)
      << panel(1, "educators.search", QStringLiteral("جستجو"), 54)
      << panel(1, "accounting.educatorPayment", QStringLiteral("پرداختی"), 56)
      << panel(1, "educators.salary", QStringLiteral("حقوق و دستمزد"), 57)
      << panel(1, "sessions.shifts", QStringLiteral("تعیین شیفت"), 58);
    // Page 2: the institute.
    t << panel(2, "accounting.instituteReceipt", QStringLiteral("پرداختی/دریافتی"), 72)
      << panel(2, "institute.statistics", QStringLiteral("اطلاعات آماری"), 73)
      << panel(2, "accounting.debtors", QStringLiteral("دفتر بدهکاران"), 74)
      << panel(2, "accounting.creditors", QStringLiteral("دفتر بستانکاران"), 75)
      << panel(2, "journal.paid", QStringLiteral("دفتر پرداختی"), 76)
      << panel(2, "journal.received", QStringLiteral("دفتر دریافتی"), 77)
      << panel(2, "journal.general", QStringLiteral("دفتر کل"), 78)
      << panel(2, "institute.recall", QStringLiteral("فراخوانی"), 79)
      << panel(2, "sessions.workReport", QStringLiteral("کارکرد مربیان"), 80)
      << panel(2, "theory.classes", QStringLiteral("تعریف دوره"), 81)
      << panel(2, "institute.show", QStringLiteral("نمایش"), -1)
      << panel(2, "institute.cars", QStringLiteral("خودروها"), 85)
      << panel(2, "accounting.periodEnd", QStringLiteral("پایان دوره مالی"), 86)
      << panel(2, "theory.exams", QStringLiteral("آزمونها"), 87)
      << panel(2, "figures.charts", QStringLiteral("نمودارها"), 155);
    // Page 3: employees.
    t << panel(3, "employees.hire", QStringLiteral("استخدام"), 102)
      << panel(3, "employees.edit", QStringLiteral("تغییر"), 103)
      << panel(3, "employees.delete", QStringLiteral("حذف"), 104)
      << panel(3, "employees.salary", QStringLiteral("حقوق و دستمزد"), 105)
      << panel(3, "employees.payment", QStringLiteral("پرداختی"), 106);
    // Page 4: users.
    t << panel(4, "users.create", QStringLiteral("ایجاد"), 122)
      << panel(4, "users.edit", QStringLiteral("تغییر"), 123)
      << panel(4, "users.delete", QStringLiteral("حذف"), 124)
      << panel(4, "users.workGroups", QStringLiteral("گروه کاری"), 125);
    // The list is copied once into the static table of all() and is read-only from then on.
    return t;
}

} // namespace

// Built on the first call and kept for the rest of the run. C++ runs this initialization once,
// even when the first calls overlap. Every pointer that find returns points into this table and
// stays valid.
const QVector<Command> &all()
{
    static const QVector<Command> table = build();
    return table;
}

// Returns each non-empty menu title once, in order of first appearance; panel items have no menu
// and are skipped. With the present table the order is kFile, kView, kStudents, kSessions, kMoney,
// kStaff, kSchool, kTools, kHelp.
QStringList menuTitles()
{
    QStringList out;
    for (const Command &c : all())
        if (!c.menu.isEmpty() && !out.contains(c.menu))
            out << c.menu;
    return out;
}

// Copies out, in table order, every row whose menu equals the given title. An unknown title gives
// an empty list. An empty title gives every panel item, since those have no menu.
QVector<Command> menuItems(const QString &menu)
{
    QVector<Command> out;
    for (const Command &c : all())
        if (c.menu == menu)
            out << c;
    return out;
}

// Returns, in table order, the rows whose panelPage matches. A number without a table page returns
// empty before the scan; with tablePages as it stands, that means anything outside 0..4.
QVector<Command> panelItems(int page)
{
    QVector<Command> out;
    if (!pageByPanel(page))
        return out;
    for (const Command &c : all())
        if (c.panelPage == page)
            out << c;
    return out;
}

// Buttons in the order the tool bar shows them. Each non-empty target must equal a command target
// for the button to reach that command. Each of the two entries with an empty target is a
// separator.
const QVector<ToolButton> &toolBar()
{
    static const QVector<ToolButton> buttons = {
        {QStringLiteral("page.students"), QStringLiteral("هنرجویان")},
        {QStringLiteral("page.educators"), QStringLiteral("مربیان")},
        {QStringLiteral("page.institute"), QStringLiteral("آموزشگاه")},
        {QStringLiteral("page.employees"), QStringLiteral("کارمندان")},
        {QStringLiteral("page.users"), QStringLiteral("کاربران")},
        {QString(), QString()},
        {QStringLiteral("file.archive"), QStringLiteral("بایگانی")},
        {QStringLiteral("file.cashBox"), QStringLiteral("رسید صندوق")},
        {QStringLiteral("file.backup"), QStringLiteral("پشتیبان گیری")},
        {QStringLiteral("file.balanceUpdate"), QStringLiteral("بهنگام‌سازی")},
        {QString(), QString()},
        {QStringLiteral("file.logOff"), QStringLiteral("خروج موقت")},
        // The last button has no text: the program's help.
        {QStringLiteral("help.contents"), QString()},
    };
    return buttons;
}

// One entry per table page, in panelPage order 0..4. Each panelPage must equal the first argument
// of that page's panel() rows in build(); that is how panelItems and pageByPanel tie a panel page
// to its table. The right here guards the page's table and is separate from the rights of the
// panel items.
const QVector<TablePage> &tablePages()
{
    static const QVector<TablePage> pages = {
        {pages::Students, 0, QStringLiteral("جدول هنرجویان"), 0},
        {pages::Educators, 1, QStringLiteral("جدول مربیان"), 46},
        {pages::Journal, 2, QStringLiteral("جدول دریافتی ها و پرداختی های آموزشگاه"), 71},
        {pages::Employees, 3, QStringLiteral("جدول کارمندان"), 101},
        {pages::Users, 4, QStringLiteral("جدول کاربران"), 121},
    };
    return pages;
}

// Linear search over the table pages. The pointer refers into the static table and stays valid for
// the whole run. A code not among the pages gives nullptr.
const TablePage *pageByCode(int code)
{
    for (const TablePage &p : tablePages())
        if (p.code == code)
            return &p;
    return nullptr;
}

// The same search keyed on the panel page number. panelItems uses a nullptr result here to reject
// a page number.
const TablePage *pageByPanel(int panelPage)
{
    for (const TablePage &p : tablePages())
        if (p.panelPage == panelPage)
            return &p;
    return nullptr;
}

// Linear scan that returns the first match, so for a target listed on several menus or panels the
// earliest row wins. For example, find("page.institute") gives the view menu item with key Ctrl+3,
// not the accounting one. The comparison is exact and case-sensitive.
const Command *find(const QString &target)
{
    for (const Command &c : all())
        if (c.target == target)
            return &c;
    return nullptr;
}

// Later repeats are dropped through a QSet, while the output list keeps first-appearance order.
// students.register is listed once, at its menu position, although it is also on panel page 0.
QStringList targets()
{
    QStringList out;
    QSet<QString> seen;
    for (const Command &c : all())
        if (!seen.contains(c.target)) {
            seen.insert(c.target);
            out << c.target;
        }
    return out;
}

// Maps the last part of a key sequence to the character the Persian keyboard puts on the same key,
// and keeps the modifiers as written. For "Ctrl+W" the last '+' is at index 4 and the tail is "W",
// which is in the table, so the result is "Ctrl+" followed by its Persian letter. "F11", "Alt+F4"
// and "ScrollLock" have tails longer than one character and give an empty string.
QString persianKey(const QString &latinKey)
{
    // The standard Persian keyboard: the letter on each Latin key, and the Persian digits.
    static const QHash<QChar, QChar> letters = [] {
        // Paired position by position: the i-th Latin capital maps to the i-th character of the
        // Persian string, so both strings must keep the same length and order.
        const QString latin = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM");
        const QString persian = QStringLiteral("ضصثقفغعهخحشسیبلاتنمظطزرذدپ");
        QHash<QChar, QChar> m;
        for (int i = 0; i < latin.size(); ++i)
            m.insert(latin[i], persian[i]);
        // Digits 0 to 9 map to the code points U+06F0 to U+06F9, so '1' becomes U+06F1.
        for (int d = 0; d <= 9; ++d)
            m.insert(QChar(u'0' + d), QChar(0x06F0 + d));
        return m;
    }();
    // With no '+', plus is -1. The tail is then the whole text and the prefix is empty, so a bare
    // "Q" maps to its Persian letter alone.
    const int plus = latinKey.lastIndexOf(QLatin1Char('+'));
    const QString last = latinKey.mid(plus + 1);
    if (last.size() != 1)
        return QString();
    // Upper-casing lets "ctrl+w" map like "Ctrl+W". Characters outside the table, such as
    // punctuation, give an empty string.
    const QChar key = last[0].toUpper();
    if (!letters.contains(key))
        return QString();
    // left(plus + 1) keeps the '+', so the modifiers and their separators pass through unchanged.
    return latinKey.left(plus + 1) + letters.value(key);
}

// Uses the caption when the command has no hint. The key goes on its own line only when there is a
// key and the hint has no second line already. For example, view.refresh has a one-line hint and
// key Ctrl+Q, so it gives the hint, then " \n", then "Ctrl+Q". view.notes has a two-line hint, so
// it is returned unchanged despite its key Ctrl+D.
QString statusTip(const Command &command)
{
    const QString hint = command.hint.isEmpty() ? command.caption : command.hint;
    if (command.key.isEmpty() || hint.contains(QLatin1Char('\n')))
        return hint;
    return hint + QStringLiteral(" \n") + command.key;
}

// Maps the ClockSize setting to a pixel size: 0 gives 30, 1 gives 50, 3 gives 115 and 4 gives 150.
// The value 2, and any value outside the switch, falls to the default of 75.
int clockPixels(int clockSizeSetting)
{
    switch (clockSizeSetting) {
    case 0:
        return 30;
    case 1:
        return 50;
    case 3:
        return 115;
    case 4:
        return 150;
    default:
        return 75;
    }
}

// Puts points after the first and third decimal digits. For example, 390006 splits into "3", "90"
// and "006", giving "3.90.006", and 1234 gives "1.23.4". Values with fewer than four digits, such
// as 390, come back as plain digits.
QString versionText(int appVer)
{
    const QString digits = QString::number(appVer);
    if (digits.size() < 4)
        return digits;
    return digits.left(1) + QLatin1Char('.') + digits.mid(1, 2) + QLatin1Char('.') + digits.mid(3);
}

} // namespace commands
