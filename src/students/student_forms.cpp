/*
 * Fills the student's paper forms from templates. formTemplatePath and formOutputPath pick the
 * files for a form and a licence class. formInput gathers the student row, the institute's
 * settings, the class's contract prices, the form options and the sessions into one FormInput.
 * Each builder then sets tokens on a reports::Placeholders, applies them to the template text, and
 * returns empty for an empty template. Plain values go through plain() before they are set; the
 * session tables and the register-row line are set as HTML.
 */
#include "student_forms.h"

#include "student_classes.h"

#include "base/installation_profile.h"
#include "base/number_text.h"
#include "base/settings.h"
#include "calendar/solar_date.h"
#include "calendar/time_value.h"
#include "reports/report_paths.h"
#include "reports/template_engine.h"
#include "sessions/session_codes.h"

namespace students {

namespace {

// Every plain value goes through this one function, so how form values are escaped is changed here
// alone.
QString plain(const QString &v)
{
    return pageText(v);
}

// A date of 0 or less means none was entered, and prints as empty instead of as a formatted zero
// date.
QString dateText(int v)
{
    return v > 0 ? SolarDate::ToText(v) : QString();
}

QString money(qint64 v)
{
    return numbertext::format(v);
}

// The honorific placed before the name on the forms; Sex true takes the first one.
QString title(const StudentRow &r)
{
    return r.Sex ? QStringLiteral("آقای") : QStringLiteral("خانم");
}

QString fullName(const StudentRow &r)
{
    return r.Name + QLatin1Char(' ') + r.Family;
}

// The date, and the time after " - " when wanted.
QString dateAndTime(const FormInput &in, bool withTime)
{
    const QString date = SolarDate::ToText(in.today);
    // With time "08:30:00" the result is the date text, then " - ", then 08:30:00; the time is
    // used exactly as given.
    return withTime ? date + QStringLiteral(" - ") + in.time : date;
}

// The session codes that count as the student's practical sessions on the card and on the
// contract. Any other code is left out of both and uses up no number.
bool isEffective(int code)
{
    using namespace sessions;
    return code == Booked || code == Held || code == StudentAbsent || code == Supplementary;
}

// Every numbered token of the families (n up to kMaxNumbered) set to a blank; set after the
// filled ones, which keep their values.
void blankNumbered(reports::Placeholders &p, const QStringList &families)
{
    // With the contract's seven families this sets 700 tokens, [TheoDate1] to [PracEdu100], so a
    // template numbered past the student's sessions shows blanks instead of raw tokens.
    for (const QString &family : families)
        for (int n = 1; n <= kMaxNumbered; ++n)
            p.set(QLatin1Char('[') + family + QString::number(n) + QLatin1Char(']'), QStringLiteral(" "));
}

QString practicalTable(const FormInput &in)
{
    QVector<QStringList> grid;
    grid.append({QStringLiteral("ردیف"), QStringLiteral("تاریخ"), QStringLiteral("ساعت"), QStringLiteral("مربی"),
                 QStringLiteral("وضعیت")});
    // Rows are numbered over effective sessions only: Held, then a session that is not effective,
    // then Booked give rows 1 and 2.
    int line = 0;
    for (const sessions::SessionListRow &r : in.practical)
        if (isEffective(r.code))
            grid.append({QString::number(++line), SolarDate::ToText(r.date), r.timeText(), r.educatorName,
                         sessions::codeName(r.code, r.date)});
    return gridTable(grid);
}

QString theoryTable(const FormInput &in)
{
    // Wraps the theory sessions in an otherwise default StudentStatus, so that theoryGrid can lay
    // them out for the record card.
    StudentStatus s;
    s.theorySessions = in.theory;
    return gridTable(theoryGrid(s));
}

} // namespace

const QVector<FormEntry> &formList()
{
    // Coupons has a form code but no entry here. The leading digits in the texts are part of what
    // the list shows.
    static const QVector<FormEntry> list = {
        {QStringLiteral("1- کارنامه یک رو"), StudentForm::RecordCard},
        {QStringLiteral("2- کارنامه دورو (فقط پایه 2 و 3)"), StudentForm::RecordCardBothSides},
        {QStringLiteral("3- قرارداد سراسری"), StudentForm::NationalContract},
        {QStringLiteral("4- (فرم 8) برگه سنجش مهارت عملی"), StudentForm::SkillSheet},
        {QStringLiteral("5- صورت وضعیت هنرجو"), StudentForm::Statement},
        {QStringLiteral("6- قرارداد استان تهران"), StudentForm::ProvincialContract},
    };
    return list;
}

ClassKind classKind(int code)
{
    // Grade 3 (24) and every category fall to Ordinary, which takes the grade 3 record card and
    // the ordinary contracts.
    switch (code) {
    case 20: return ClassKind::Grade1;
    case 22: return ClassKind::Grade2;
    case 26: return ClassKind::Motorcycle;
    case 30:
    case 31:
    case 32:
    case 33: return ClassKind::Special;
    default: return ClassKind::Ordinary;
    }
}

QString formTemplatePath(const ReportPaths &paths, StudentForm form, int classCode)
{
    const ReportPaths::Templates &t = paths.templates;
    const ClassKind kind = classKind(classCode);
    switch (form) {
    case StudentForm::RecordCard:
        switch (kind) {
        case ClassKind::Motorcycle: return t.repCardMotor;
        case ClassKind::Special: return t.repCardSpecial;
        case ClassKind::Grade1: return t.repCardP1;
        case ClassKind::Grade2: return t.repCardP2;
        case ClassKind::Ordinary: return t.repCardP3;
        }
        // Reached only for a kind outside the enum, which then ends in the empty path below.
        break;
    case StudentForm::RecordCardBothSides:
        return t.repCardBothSides;
    case StudentForm::NationalContract:
    // The motorcycle class has a national and a provincial template, and the special classes share
    // one for both; every other class takes stdAgree or stdAgree2. For example, ProvincialContract
    // with code 26 gives stdMotorAgree2.
    case StudentForm::ProvincialContract: {
        const bool provincial = form == StudentForm::ProvincialContract;
        if (kind == ClassKind::Motorcycle)
            return provincial ? t.stdMotorAgree2 : t.stdMotorAgree;
        if (kind == ClassKind::Special)
            return t.specialLicence;
        return provincial ? t.stdAgree2 : t.stdAgree;
    }
    case StudentForm::SkillSheet:
        return t.evalExc;
    case StudentForm::Coupons:
    case StudentForm::Statement:
        break;
    }
    return QString();
}

QString formOutputPath(const ReportPaths &paths, StudentForm form)
{
    // The two record cards share one output file, and so do the two contracts.
    switch (form) {
    case StudentForm::RecordCard:
    case StudentForm::RecordCardBothSides: return paths.reports.stdRepCard;
    case StudentForm::NationalContract:
    case StudentForm::ProvincialContract: return paths.reports.stdAgree;
    case StudentForm::SkillSheet: return paths.reports.evalExc;
    case StudentForm::Coupons: return paths.reports.sesCop;
    case StudentForm::Statement: return paths.reports.stdStatus;
    }
    return QString();
}

QString pricePrefix(int classCode)
{
    // The licence classes have prices of their own; the categories take the general ones.
    if (classCode < 20)
        return QString();
    // For example, 22 gives "P2", and so settings such as P2ExcHourPrice. Code 24 has an empty
    // prefix in the table, so like a code under 20 or an unknown code it reads the unprefixed
    // settings.
    const int i = classIndexOf(classCode);
    return i < 0 ? QString() : licenceClasses().at(i).feePrefix;
}

ContractPrices contractPrices(int classCode)
{
    const QString p = pricePrefix(classCode);
    // Each of the seven prices reads the setting named by the prefix plus the field's name, so all
    // of them come from one class's set.
    const auto n = [&p](const char *name) { return settings::number(p + QLatin1String(name)); };
    ContractPrices c;
    c.excHourPrice = n("ExcHourPrice");
    c.excDuration = n("ExcDuration");
    c.excTotalPrice = n("ExcTotalPrice");
    c.theoHourPrice = n("TheoHourPrice");
    c.theoDuration = n("TheoDuration");
    c.theoTotalPrice = n("TheoTotalPrice");
    c.totalPrice = n("TotalPrice");
    return c;
}

InstituteInfo instituteInfo()
{
    InstituteInfo i;
    // Only the name comes from the installation profile. The rest are settings whose keys must
    // match the stored ones letter for letter.
    i.name = InstallationProfile::current().instituteName;
    i.province = settings::text(QStringLiteral("InstitueProvice"));
    i.city = settings::text(QStringLiteral("InstitueCity"));
    i.managerName = settings::text(QStringLiteral("InstManagerName"));
    i.managerJob = settings::text(QStringLiteral("InstManagerJob"));
    i.managerTitle = settings::text(QStringLiteral("InstmanagerTitle"));
    i.address = settings::text(QStringLiteral("InstitueAddress"));
    i.tel = settings::text(QStringLiteral("InstitueTel"));
    return i;
}

FormOptions formOptions()
{
    FormOptions o;
    o.timeOnAgree = settings::flag(QStringLiteral("TimeOnAgree"));
    o.theoryOnAgree = settings::flag(QStringLiteral("TheSesOnAgree"));
    o.practicalOnAgree = settings::flag(QStringLiteral("ExcSesOnAgree"));
    o.timeOnCard = settings::flag(QStringLiteral("TimeOnStdCard"));
    o.indicatorOnCard = settings::flag(QStringLiteral("ShowIndicatorOnKarnameh"));
    o.practicalOnCard = settings::flag(QStringLiteral("ExcSesOnKarnameh"));
    o.theoryOnCard = settings::flag(QStringLiteral("TheoSesOnKarnameh"));
    return o;
}

FormInput formInput(const StudentStatus &status, int today, const QString &time, const QString &photoUrl)
{
    FormInput in;
    in.student = status.student;
    in.institute = instituteInfo();
    // Prices follow the class code held in MilitaryStatus, so the contract's prices change when
    // the student's class changes.
    in.prices = contractPrices(status.student.MilitaryStatus);
    in.options = formOptions();
    in.theory = status.theorySessions;
    in.practical = status.sessions;
    in.today = today;
    in.time = time;
    in.photoUrl = photoUrl;
    return in;
}

QString buildContract(const QString &templateText, const FormInput &in)
{
    // No placeholders are built for an empty template.
    if (templateText.isEmpty())
        return QString();
    const StudentRow &r = in.student;
    const InstituteInfo &i = in.institute;
    const ContractPrices &c = in.prices;
    reports::Placeholders p;
    // The numbered session families first: their values are plain, escaped like the rest.
    if (in.options.theoryOnAgree) {
        // Only the first kTheoryOnContract (12) theory sessions are written, in their given order.
        // A template with [TheoDate13] or higher gets the blank from blankNumbered.
        for (int n = 0; n < in.theory.size() && n < kTheoryOnContract; ++n) {
            const TheoryLine &t = in.theory.at(n);
            const QString k = QString::number(n + 1) + QLatin1Char(']');
            // k closes the token, so n = 0 sets [TheoDate1] through [TheoEdu1]. The hour is
            // start-finish from TimeToText, and type 0 picks the first subject label while any
            // other type picks the second.
            p.set(QStringLiteral("[TheoDate") + k, plain(SolarDate::ToText(t.date)))
                .set(QStringLiteral("[TheoHour") + k,
                     plain(timevalue::TimeToText(t.startTime, true) + QLatin1Char('-')
                           + timevalue::TimeToText(t.finishTime, true)))
                .set(QStringLiteral("[TheoSubject") + k,
                     plain(t.type == 0 ? QStringLiteral("فنی") : QStringLiteral("آئین نامه")))
                .set(QStringLiteral("[TheoEdu") + k, plain(t.educator));
        }
    }
    if (in.options.practicalOnAgree) {
        int n = 0;
        for (const sessions::SessionListRow &s : in.practical) {
            // Sessions that are not effective use up no number. After kMaxNumbered (100) effective
            // sessions the rest are skipped, since no token above 100 is filled or blanked.
            if (!isEffective(s.code) || n == kMaxNumbered)
                continue;
            const QString k = QString::number(++n) + QLatin1Char(']');
            p.set(QStringLiteral("[PracDate") + k, plain(SolarDate::ToText(s.date)))
                .set(QStringLiteral("[PracHour") + k, plain(s.timeText()))
                .set(QStringLiteral("[PracEdu") + k, plain(s.educatorName));
        }
    }
    // Numbers such as the ID and the durations are set as digits without plain(), and prices are
    // formatted by numbertext::format. [TimeDate] carries the time only when TimeOnAgree is set.
    p.set(QStringLiteral("[InstName]"), plain(i.name))
        .set(QStringLiteral("[StdID]"), QString::number(r.ID))
        .set(QStringLiteral("[StdAddress]"), plain(r.Address))
        .set(QStringLiteral("[StdName]"), plain(fullName(r)))
        .set(QStringLiteral("[StdFatherName]"), plain(r.FatherName))
        .set(QStringLiteral("[StdIDNumber]"), plain(r.IdentyNum))
        .set(QStringLiteral("[StdNationalID]"), plain(r.NationalID))
        .set(QStringLiteral("[StdBirthDate]"), plain(dateText(r.BirthDate)))
        .set(QStringLiteral("[AgreeID]"), plain(r.AgreeID))
        .set(QStringLiteral("[StdRahgosha]"), plain(r.RahgoshaID))
        .set(QStringLiteral("[StdZipCode]"), plain(r.ZipCode))
        .set(QStringLiteral("[StdTel]"), plain(r.Tel))
        .set(QStringLiteral("[StdCityExport]"), plain(r.IDExpCity))
        .set(QStringLiteral("[Date]"), plain(SolarDate::ToText(in.today)))
        .set(QStringLiteral("[StdTitle]"), plain(title(r)))
        .set(QStringLiteral("[StdGroup]"), plain(className(r.MilitaryStatus)))
        .set(QStringLiteral("[InstProvince]"), plain(i.province))
        .set(QStringLiteral("[InstCity]"), plain(i.city))
        .set(QStringLiteral("[TimeDate]"), plain(dateAndTime(in, in.options.timeOnAgree)))
        .set(QStringLiteral("[ManagerName]"), plain(i.managerName))
        .set(QStringLiteral("[ManagerJob]"), plain(i.managerJob))
        .set(QStringLiteral("[ManagerTitle]"), plain(i.managerTitle))
        .set(QStringLiteral("[InstAddress]"), plain(i.address))
        .set(QStringLiteral("[InstTel]"), plain(i.tel))
        .set(QStringLiteral("[ExcHourPrice]"), money(c.excHourPrice))
        .set(QStringLiteral("[ExcDuration]"), QString::number(c.excDuration))
        .set(QStringLiteral("[ExcTotalPrice]"), money(c.excTotalPrice))
        .set(QStringLiteral("[TheoHourPrice]"), money(c.theoHourPrice))
        .set(QStringLiteral("[TheoDuration]"), QString::number(c.theoDuration))
        .set(QStringLiteral("[TheoTotalPrice]"), money(c.theoTotalPrice))
        .set(QStringLiteral("[TotalPrice]"), money(c.totalPrice))
        .set(QStringLiteral("[Desc]"), plain(r.Description));
    // For example, 5 theory sessions leave [TheoDate6] to [TheoDate100], and the matching tokens
    // of the other theory families, as blanks. With TheSesOnAgree off, all hundred tokens of each
    // theory family are blanked.
    blankNumbered(p, {QStringLiteral("TheoDate"), QStringLiteral("TheoHour"), QStringLiteral("TheoSubject"),
                      QStringLiteral("TheoEdu"), QStringLiteral("PracDate"), QStringLiteral("PracHour"),
                      QStringLiteral("PracEdu")});
    return p.applyTo(templateText);
}

QString buildRecordCard(const QString &templateText, const FormInput &in)
{
    if (templateText.isEmpty())
        return QString();
    const StudentRow &r = in.student;
    const FormOptions &o = in.options;
    // The register-row line is HTML: a bold label followed by the escaped IndexID, or nothing when
    // ShowIndicatorOnKarnameh is off.
    const QString indicator = o.indicatorOnCard
                                  ? QStringLiteral("<b>شماره ردیف دفتر: </b>") + plain(r.IndexID)
                                  : QString();
    reports::Placeholders p;
    // The two session tables are set as built HTML without plain(), each empty when its card
    // option is off. These tokens are lower-case and differ from the contract's, except
    // [StdGroup].
    p.set(QStringLiteral("[tbl_practical]"), o.practicalOnCard ? practicalTable(in) : QString())
        .set(QStringLiteral("[tbl_theory]"), o.theoryOnCard ? theoryTable(in) : QString())
        .set(QStringLiteral("[Indicator]"), indicator)
        .set(QStringLiteral("[instname]"), plain(in.institute.name))
        .set(QStringLiteral("[stdid]"), QString::number(r.ID))
        .set(QStringLiteral("[address]"), plain(r.Address))
        .set(QStringLiteral("[fullname]"), plain(fullName(r)))
        .set(QStringLiteral("[fathername]"), plain(r.FatherName))
        .set(QStringLiteral("[identy]"), plain(r.IdentyNum))
        .set(QStringLiteral("[nationalid]"), plain(r.NationalID))
        .set(QStringLiteral("[regdate]"), plain(dateText(r.RegDate)))
        .set(QStringLiteral("[birthdate]"), plain(dateText(r.BirthDate)))
        .set(QStringLiteral("[agreeid]"), plain(r.AgreeID))
        .set(QStringLiteral("[rahgoshaid]"), plain(r.RahgoshaID))
        .set(QStringLiteral("[zipcodeagreeid]"), plain(r.ZipCode + QStringLiteral(" / ") + r.AgreeID))
        .set(QStringLiteral("[zipcode]"), plain(r.ZipCode))
        .set(QStringLiteral("[agreedate]"), plain(dateText(r.AgreeDate)))
        .set(QStringLiteral("[prefix]"), plain(title(r)))
        .set(QStringLiteral("[idexpcity]"), plain(r.IDExpCity))
        .set(QStringLiteral("[degree]"), plain(r.EduDegree))
        .set(QStringLiteral("[timedate]"), plain(dateAndTime(in, o.timeOnCard)))
        .set(QStringLiteral("[StdGroup]"), plain(className(r.MilitaryStatus)))
        .set(QStringLiteral("[photopath]"), plain(in.photoUrl));
    return p.applyTo(templateText);
}

QString buildSkillSheet(const QString &templateText, const FormInput &in)
{
    if (templateText.isEmpty())
        return QString();
    const StudentRow &r = in.student;
    reports::Placeholders p;
    // Unlike the contract, name and family are separate tokens here, and [DateTime] always carries
    // the time while [Date] never does.
    p.set(QStringLiteral("[InstName]"), plain(in.institute.name))
        .set(QStringLiteral("[StdID]"), QString::number(r.ID))
        .set(QStringLiteral("[StdName]"), plain(r.Name))
        .set(QStringLiteral("[StdFamily]"), plain(r.Family))
        .set(QStringLiteral("[StdNationalID]"), plain(r.NationalID))
        .set(QStringLiteral("[StdFatherName]"), plain(r.FatherName))
        .set(QStringLiteral("[StdGroup]"), plain(className(r.MilitaryStatus)))
        .set(QStringLiteral("[InstProvince]"), plain(in.institute.province))
        .set(QStringLiteral("[InstCity]"), plain(in.institute.city))
        .set(QStringLiteral("[DateTime]"), plain(dateAndTime(in, true)))
        .set(QStringLiteral("[Date]"), plain(SolarDate::ToText(in.today)));
    return p.applyTo(templateText);
}

} // namespace students
