/*
 * Checks and saves the values of the settings dialog. formValueNames takes the dialog's values
 * from the start of the settings catalogue. SettingsForm::load reads each value into a text map or
 * a number map. check walks the same names in the same order and stops at the first value out of
 * bounds. save runs check before writing every value in one batch, so a form that fails check
 * writes nothing. formLabel gives each value the name used in problem messages, and gradeTotals
 * derives a licence grade's totals from its durations and hour prices.
 */
#include "settings_form.h"

#include "base/number_text.h"
#include "base/registry_key.h"

#include <QHash>
#include <limits>

namespace settings {

namespace {

constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();
// The longest text accepted for a value, counted in QString units. ImportantNote is exempt.
constexpr int kTextMax = 255;

// Inclusive bounds, held as qint64 so that the full signed 32-bit span of AutoAgreeDiff fits.
struct Range {
    qint64 min, max;
};

// Numbers whose range is narrower than "0 and up, 32 bits" (flags are 0 or 1).
const QHash<QString, Range> &ranges()
{
    // Built on first use. A number that is not listed here falls back to 0..kInt32Max in check.
    static const QHash<QString, Range> r = [] {
        QHash<QString, Range> h;
        for (const char *flag : {"BackupOnExit", "MoveDebitStdToArchive", "ConvertCharToArabic",
                                 "PreventReverseDate", "AllowTS", "TheoryDebitWarning", "HighlightDebits",
                                 "ShowSessionWithDiffColor", "ExcDebitWarn", "ExcDebitForbid", "ShowTSStdID",
                                 "ShowRevStdName", "TimeOnStdCard", "TimeOnAgree", "TheSesOnAgree",
                                 "ExcSesOnAgree", "CoponApplyHeader", "ReportApplyTheory", "ReportPrintBack",
                                 "AutoAgreeNum", "AutoAgreeDate", "TimeOnForm4", "PicOnOculist",
                                 "TheoSesOnKarnameh", "ExcSesOnKarnameh", "ShowIndicatorOnKarnameh",
                                 "ShowKarNamehBothSide"})
            h.insert(QLatin1String(flag), {0, 1});
        h.insert(QStringLiteral("Startup"), {0, 3});
        h.insert(QStringLiteral("IconSize"), {0, 2});
        h.insert(QStringLiteral("ClockSize"), {0, 4});
        h.insert(QStringLiteral("StudentTableViewType"), {0, 6}); // the students table's seven views
        h.insert(QStringLiteral("IEFontSize"), {0, 72});           // 1..5 refused below
        h.insert(QStringLiteral("AutoLogOffTime"), {0, 24 * 60});
        h.insert(QStringLiteral("ReminderTimeLimit"), {0, 3600}); // seconds a reminder program may run (0: 30)
        // The contract number may lie below the student's code as well as above it.
        h.insert(QStringLiteral("AutoAgreeDiff"), {-kInt32Max, kInt32Max});
        return h;
    }();
    return r;
}

// Carries the name of the failing value. A check gives either a message text or a message id.
FormProblem problem(const QString &name, const QString &text, int messageId = 0)
{
    return {name, text, messageId};
}

} // namespace

// Names in catalogue order up to, but not including, LastUserName. If that name were absent, every
// catalogue value would be taken. The list is computed once, on the first call.
const QStringList &formValueNames()
{
    // The catalogue lists the dialog's values first, up to the ones other windows write.
    static const QStringList names = [] {
        QStringList out;
        for (const Value &v : catalogue()) {
            if (v.name == QLatin1String("LastUserName"))
                break;
            out << v.name;
        }
        return out;
    }();
    return names;
}

// Looks up a fixed label first, then tries to read the name as a grade prefix plus one of the
// grade suffixes. For example, "P2ExcHourPrice" ends with "ExcHourPrice" and leaves "P2", a known
// grade, so the label is the suffix label, " (", the grade label and ")". A suffix whose leftover
// is not a grade is passed over: "TotalPrice" in "P1ExcTotalPrice" leaves "P1Exc", so the loop
// keeps looking. Unknown names come back unchanged.
QString formLabel(const QString &name)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("ImportantNote"), QStringLiteral("تذکرات مهم")},
        {QStringLiteral("StudentPhotoPath"), QStringLiteral("مسیر پوشه عکس")},
        {QStringLiteral("VirayeshgarPath"), QStringLiteral("مسیر ویرایشگر")},
        {QStringLiteral("BackupPath"), QStringLiteral("مسیر پشتیبانی")},
        {QStringLiteral("AutoLogOffTime"), QStringLiteral("خروج موقت")},
        {QStringLiteral("InstitueAddress"), QStringLiteral("نشانی")},
        {QStringLiteral("InstitueProvice"), QStringLiteral("استان")},
        {QStringLiteral("InstitueCity"), QStringLiteral("شهرستان")},
        {QStringLiteral("InstitueTel"), QStringLiteral("تلفن")},
        {QStringLiteral("InstManagerName"), QStringLiteral("نماینده")},
        {QStringLiteral("InstManagerJob"), QStringLiteral("سمت")},
        {QStringLiteral("InstmanagerTitle"), QStringLiteral("عنوان نماینده")},
        {QStringLiteral("DiffColorDate"), QStringLiteral("از تاریخ")},
        {QStringLiteral("IEFontSize"), QStringLiteral("اندازه حروف")},
        {QStringLiteral("AutoAgreeDiff"), QStringLiteral("تفاوت با کد هنرجو")},
        {QStringLiteral("ReminderProgram"), QStringLiteral("برنامه ارسال یادآوری")},
        {QStringLiteral("ReminderMessage"), QStringLiteral("متن پیام یادآوری")},
        {QStringLiteral("ReminderTimeLimit"), QStringLiteral("مهلت اجرای برنامه")},
    };
    // The empty prefix is grade 3, so a bare suffix such as "ExcDuration" gets grade 3's label.
    static const QHash<QString, QString> grades = {
        {QString(), QStringLiteral("پایه 3")},         {QStringLiteral("P2"), QStringLiteral("پایه 2")},
        {QStringLiteral("P1"), QStringLiteral("پایه 1")}, {QStringLiteral("MO"), QStringLiteral("موتور سیکلت")},
        {QStringLiteral("V"), QStringLiteral("ویژه سبک")}, {QStringLiteral("VSW"), QStringLiteral("ویژه نیمه سنگین")},
        {QStringLiteral("VW"), QStringLiteral("ویژه سنگین")}, {QStringLiteral("VHW"), QStringLiteral("ویژه فوق سنگین")},
    };
    static const QHash<QString, QString> suffixes = {
        {QStringLiteral("ExcDuration"), QStringLiteral("آموزش عملی")},
        {QStringLiteral("ExcHourPrice"), QStringLiteral("هزینه ساعتی آموزش عملی")},
        {QStringLiteral("ExcTotalPrice"), QStringLiteral("هزینه کل آموزش عملی")},
        {QStringLiteral("TheoDuration"), QStringLiteral("آموزش تئوری")},
        {QStringLiteral("TheoHourPrice"), QStringLiteral("هزینه ساعتی آموزش تئوری")},
        {QStringLiteral("TheoTotalPrice"), QStringLiteral("هزینه کل آموزش تئوری")},
        {QStringLiteral("TotalPrice"), QStringLiteral("هزینه کل آموزش")},
        {QStringLiteral("DefSessionCount"), QStringLiteral("تعداد جلسات پیش فرض")},
    };
    if (labels.contains(name))
        return labels.value(name);
    for (const QString &s : gradeSuffixes())
        if (name.endsWith(s)) {
            const QString prefix = name.left(name.size() - s.size());
            if (grades.contains(prefix))
                return suffixes.value(s) + QStringLiteral(" (") + grades.value(prefix) + QLatin1Char(')');
        }
    return name;
}

// Fills out only when all four inputs are non-negative and no product or sum overflows qint64;
// otherwise it returns false and out keeps its old contents. For example, durations 15 and 10 with
// hour prices 100000 and 50000 give 1500000 and 500000, a total of 2000000, and 7 default
// sessions.
bool gradeTotals(qint64 excDuration, qint64 excHourPrice, qint64 theoDuration, qint64 theoHourPrice,
                 GradeTotals *out)
{
    if (excDuration < 0 || excHourPrice < 0 || theoDuration < 0 || theoHourPrice < 0)
        return false;
    GradeTotals t;
    // These built-ins return true when the exact result does not fit in the qint64 target.
    if (__builtin_mul_overflow(excDuration, excHourPrice, &t.excTotalPrice)
        || __builtin_mul_overflow(theoDuration, theoHourPrice, &t.theoTotalPrice)
        || __builtin_add_overflow(t.excTotalPrice, t.theoTotalPrice, &t.totalPrice))
        return false;
    // Integer division rounds down, so an odd practical duration drops the half: 15 gives 7.
    t.defSessionCount = excDuration / 2;
    *out = t;
    return true;
}

// Reads every dialog value through settings::text or settings::number, so absent values arrive as
// their catalogue defaults. Every non-text value goes into m_numbers.
SettingsForm SettingsForm::load()
{
    SettingsForm f;
    for (const QString &name : formValueNames()) {
        const Value *v = find(name);
        if (v->kind == Kind::Text)
            f.m_texts.insert(name, settings::text(name));
        else
            f.m_numbers.insert(name, settings::number(name));
    }
    return f;
}

// Checks the values in formValueNames order and returns only the first problem found. An empty
// FormProblem means every value passed.
FormProblem SettingsForm::check(const DateCheck &isCompleteDate) const
{
    for (const QString &name : formValueNames()) {
        const Value *v = find(name);
        if (v->kind == Kind::Text) {
            const QString t = m_texts.value(name);
            if (name == QLatin1String("DiffColorDate")) {
                // Empty (the mask alone) or a complete date: a mistyped one would colour every
                // session, or none.
                QString digits = t;
                // The date field keeps its input-mask characters even when empty, so underscores,
                // slashes and spaces are stripped before deciding whether anything was typed.
                digits.remove(QLatin1Char('_')).remove(QLatin1Char('/')).remove(QLatin1Char(' '));
                // A typed date needs a DateCheck that accepts it, so an empty DateCheck refuses
                // every typed date. A blank field always passes.
                if (!digits.isEmpty() && !(isCompleteDate && isCompleteDate(t)))
                    return problem(name, QString(), 14003);
                continue;
            }
            if (name != QLatin1String("ImportantNote") && t.size() > kTextMax)
                return problem(name, QStringLiteral("متن «%1» بیش از %2 نویسه است؛ آن را کوتاه کنید.")
                                         .arg(formLabel(name))
                                         .arg(kTextMax));
            continue;
        }
        const qint64 n = m_numbers.value(name);
        // Money values must be non-negative and accepted by numbertext::isMoney. They skip the
        // range table.
        if (v->kind == Kind::Money) {
            if (n < 0)
                return problem(name, QStringLiteral("مبلغ «%1» نمی تواند منفی باشد.").arg(formLabel(name)));
            if (!numbertext::isMoney(n))
                return problem(name, QStringLiteral("«%1»: ").arg(formLabel(name)) + numbertext::tooLongText());
            continue;
        }
        const Range r = ranges().value(name, Range{0, kInt32Max});
        // IEFontSize accepts 0 and 6..72. For example, 0 passes, 3 fails through fontGap and 80
        // fails the range.
        const bool fontGap = name == QLatin1String("IEFontSize") && n > 0 && n < 6;
        if (n < r.min || n > r.max || fontGap)
            return problem(name, QStringLiteral("مقدار «%1» قابل قبول نیست.").arg(formLabel(name)));
    }
    return {};
}

// out receives the result of check whether or not it passed. A failed check returns before
// anything is written.
bool SettingsForm::save(const DateCheck &isCompleteDate, FormProblem *out) const
{
    const FormProblem p = check(isCompleteDate);
    if (out)
        *out = p;
    if (!p.ok())
        return false;
    QVector<RegistryKey::Write> writes;
    writes.reserve(formValueNames().size());
    for (const QString &name : formValueNames()) {
        const Value *v = find(name);
        // An empty subkey marks the browser font size, which is kept under its own key rather than
        // under a program subkey.
        const QString path = v->subkey.isEmpty() ? QString::fromLatin1(RegistryKey::kBrowserFontKey)
                                                 : RegistryKey(v->subkey).path();
        QVariant value;
        switch (v->kind) {
        case Kind::Text:
            value = m_texts.value(name);
            break;
        case Kind::Money:
            value = QVariant::fromValue<qlonglong>(m_numbers.value(name));
            break;
        case Kind::Dword:
            // This cast stays within int because check has already held every such number to a
            // range inside 32 bits.
            value = int(m_numbers.value(name));
            break;
        }
        writes.append({path, name, value});
    }
    // All values go out in one writeBatch call. On failure out gets a problem named "*", which
    // points at no single value.
    if (!RegistryKey::writeBatch(writes)) {
        if (out)
            *out = problem(QStringLiteral("*"), QStringLiteral("تنظیمات ذخیره نشد: محل نگهداری تنظیمات قابل نوشتن نیست."));
        return false;
    }
    return true;
}

} // namespace settings
