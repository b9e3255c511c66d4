/*
 * Builds, once, the table of every per-user value with its subkey, kind and default, and reads and
 * writes values by name through RegistryKey. Each accessor finds the name in the catalogue and
 * picks its key: the program's subkey, or the browser's key for the entry with an empty subkey. It
 * then uses the 32-bit or the 64-bit registry call according to the entry's kind. A name outside
 * the catalogue reads as 0 or empty text and is never written. loadHubSettings gathers the main
 * view's copies through the same readers.
 */
#include "settings.h"

#include "registry_key.h"
#include "texts.h"

#include <limits>

namespace settings {

namespace {
// Most entries live under kSet; only the six Pay and Rec names use kInfo.
const QString kSet = QString::fromLatin1(RegistryKey::kSetting);
const QString kInfo = QString::fromLatin1(RegistryKey::kSettingInfo);

// Lists the entries in a fixed order, and find returns the first entry with a given name. The
// grade loop adds eight prefixes times eight suffixes, 64 entries. "P2" with "ExcHourPrice" gives
// "P2ExcHourPrice", which is Money because it ends in "Price", while "P2ExcDuration" is a Dword.
// The empty prefix gives plain names such as "TheoTotalPrice" and "DefSessionCount".
std::vector<Value> build()
{
    std::vector<Value> v;
    // Every helper gives the entry a default number of 0. Only text can give a default text, and
    // both dword and text default to the \Setting subkey.
    auto dword = [&](const char *name, const QString &sub = kSet) {
        v.push_back({QString::fromLatin1(name), sub, Kind::Dword, {}, 0});
    };
    auto money = [&](const char *name) {
        v.push_back({QString::fromLatin1(name), kSet, Kind::Money, {}, 0});
    };
    auto text = [&](const char *name, const QString &sub = kSet, const QString &def = {}) {
        v.push_back({QString::fromLatin1(name), sub, Kind::Text, def, 0});
    };
    // General page.
    text("ImportantNote");
    text("StudentPhotoPath");
    text("VirayeshgarPath");
    for (const char *n : {"Startup", "IconSize", "AutoLogOffTime", "BackupOnExit", "ClockSize",
                          "MoveDebitStdToArchive", "ConvertCharToArabic", "StudentTableViewType",
                          "PreventReverseDate"})
        dword(n);
    text("BackupPath");
    // Institute page.
    for (const char *n : {"InstitueAddress", "InstitueProvice", "InstitueCity", "InstitueTel",
                          "InstManagerName", "InstManagerJob", "InstmanagerTitle"})
        text(n);
    for (const char *n : {"AllowTS", "TheoryDebitWarning", "HighlightDebits",
                          "ShowSessionWithDiffColor"})
        dword(n);
    // A read of a missing value returns this pattern rather than an empty text.
    text("DiffColorDate", kSet, QStringLiteral("____/__/__"));
    for (const char *n : {"ExcDebitWarn", "ExcDebitForbid", "ShowTSStdID", "ShowRevStdName"})
        dword(n);
    money("StudentAmount");
    money("TheoryFee");
    // Reports page (IEFontSize lives under the browser's key).
    v.push_back({QStringLiteral("IEFontSize"), QString(), Kind::Dword, {}, 0});
    // The IEFontSize entry just above has an empty subkey, which keyFor maps to the browser's key
    // instead of the program's base path.
    for (const char *n : {"TimeOnStdCard", "TimeOnAgree", "TheSesOnAgree", "ExcSesOnAgree",
                          "CoponApplyHeader", "ReportApplyTheory", "ReportPrintBack",
                          "AutoAgreeNum", "AutoAgreeDiff", "AutoAgreeDate", "TimeOnForm4",
                          "PicOnOculist", "TheoSesOnKarnameh", "ExcSesOnKarnameh",
                          "ShowIndicatorOnKarnameh", "ShowKarNamehBothSide"})
        dword(n);
    // Prices and course values per licence grade: hours and session counts are DWORDs, prices
    // are money.
    for (const QString &p : gradePrefixes())
        for (const QString &s : gradeSuffixes())
            v.push_back({p + s, kSet, s.endsWith(QLatin1String("Price")) ? Kind::Money : Kind::Dword,
                         {}, 0});
    // Reminders page: the program run per reminder, its message template and time limit.
    text("ReminderProgram");
    // The default message is numbered text 15300, fetched once when the catalogue is first built.
    text("ReminderMessage", kSet, texts::get(15300));
    dword("ReminderTimeLimit"); // seconds; 0: 30
    // Written by other windows.
    text("LastUserName");
    for (const char *n : {"LateUpdateDate", "SmartSelConfirm", "SmartSelDate", "SmartSelTime",
                          "SmartSelFridays", "SmartSelHolydays", "SmartSelSelection",
                          "ShowBeforeDays", "StatusShowDayName", "StatusSelSess", "WeakEduMan",
                          "WeakEduWoman", "SpecSearchFamilyFirst", "SpecSearchSort",
                          "SpecSearchSync", "DocAlertsSeenDate"})
        dword(n);
    for (const char *n : {"AzmoonTitle", "AzmoonName", "AzmoonFamily", "AzmayeshTitle",
                          "AzmayeshName", "AzmayeshFamily", "OprName", "OprFamily"})
        text(n);
    // These six names are read and written under \Setting\Info, not \Setting.
    for (const char *n : {"PayTitle", "PayName", "PayFamily", "RecTitle", "RecName", "RecFamily"})
        text(n, kInfo);
    // Read by the main view, written by nothing in the program.
    for (const char *n : {"MelkiAmount", "TabloyeeAmount", "B2ExcHourPrice", "B2TheoTotalPrice"})
        money(n);
    return v;
}

// An empty subkey marks the one entry kept outside the program's base path; the RegistryKey
// constructor appends every other subkey to that base path.
RegistryKey keyFor(const Value &v)
{
    if (v.subkey.isEmpty())
        return RegistryKey::absolute(QString::fromLatin1(RegistryKey::kBrowserFontKey));
    return RegistryKey(v.subkey);
}
} // namespace

const QStringList &gradePrefixes()
{
    // Built on first use. The empty prefix comes first and names grade 3's values.
    static const QStringList p = {QString(), QStringLiteral("P2"), QStringLiteral("P1"),
                                  QStringLiteral("MO"), QStringLiteral("V"), QStringLiteral("VSW"),
                                  QStringLiteral("VW"), QStringLiteral("VHW")};
    return p;
}

const QStringList &gradeSuffixes()
{
    static const QStringList s = {
        QStringLiteral("ExcDuration"),   QStringLiteral("ExcHourPrice"),
        QStringLiteral("ExcTotalPrice"), QStringLiteral("TheoDuration"),
        QStringLiteral("TheoHourPrice"), QStringLiteral("TheoTotalPrice"),
        QStringLiteral("TotalPrice"),    QStringLiteral("DefSessionCount")};
    return s;
}

// Built on the first call and kept for the program's run; a function-local static is initialised
// only once, even with concurrent first callers.
const std::vector<Value> &catalogue()
{
    static const std::vector<Value> c = build();
    return c;
}

// A linear search by exact, case-sensitive name; nullptr when the name is not catalogued.
const Value *find(const QString &name)
{
    for (const Value &v : catalogue())
        if (v.name == name)
            return &v;
    return nullptr;
}

qint64 number(const QString &name)
{
    const Value *v = find(name);
    if (!v)
        return 0;
    // Money values are read as 64-bit numbers. A missing or unparsable stored value leaves n at
    // the default.
    if (v->kind == Kind::Money) {
        qint64 n = v->defaultNumber;
        keyFor(*v).readQword(name, n);
        return n;
    }
    // Dword values are read into an int, so a stored 4294967295 comes back as -1 before it is
    // widened to qint64.
    int n = v->defaultNumber;
    keyFor(*v).readDword(name, n);
    return n;
}

QString text(const QString &name)
{
    const Value *v = find(name);
    if (!v)
        return {};
    QString t = v->defaultText;
    keyFor(*v).readText(name, t);
    return t;
}

// Any nonzero stored number is true. A missing value is false, because build gives every entry a
// default number of 0.
bool flag(const QString &name)
{
    return number(name) != 0;
}

bool setNumber(const QString &name, qint64 value)
{
    const Value *v = find(name);
    if (!v)
        return false;
    RegistryKey k = keyFor(*v);
    if (v->kind == Kind::Money)
        return k.writeQword(name, value);
    // Only Dword values are range-checked: 3000000000 is refused for a Dword, while a Money value
    // of any 64-bit size is written.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    return k.writeDword(name, int(value));
}

bool setText(const QString &name, const QString &value)
{
    const Value *v = find(name);
    if (!v)
        return false;
    RegistryKey k = keyFor(*v);
    return k.writeText(name, value);
}

// Each field is a separate read that opens the store again. The int fields come from Dword
// entries, whose numbers already fit in 32 bits.
HubSettings loadHubSettings()
{
    HubSettings h;
    h.melkiAmount = number(QStringLiteral("MelkiAmount"));
    h.tabloyeeAmount = number(QStringLiteral("TabloyeeAmount"));
    h.excHourPrice = number(QStringLiteral("ExcHourPrice"));
    h.b2ExcHourPrice = number(QStringLiteral("B2ExcHourPrice"));
    h.studentPhotoPath = text(QStringLiteral("StudentPhotoPath"));
    h.autoLogOffTime = int(number(QStringLiteral("AutoLogOffTime")));
    h.theoTotalPrice = number(QStringLiteral("TheoTotalPrice"));
    h.b2TheoTotalPrice = number(QStringLiteral("B2TheoTotalPrice"));
    h.allowTS = flag(QStringLiteral("AllowTS"));
    h.virayeshgarPath = text(QStringLiteral("VirayeshgarPath"));
    h.theoryDebitWarning = flag(QStringLiteral("TheoryDebitWarning"));
    h.lateUpdateDate = int(number(QStringLiteral("LateUpdateDate")));
    h.defSessionCount = int(number(QStringLiteral("DefSessionCount")));
    return h;
}

} // namespace settings
