/*
 * Fills HTML templates for exam lists, score sheets and post lists, and keeps the form signatories
 * in settings. Each form builds a reports::Placeholders set whose values pass through plain or
 * tableOf, which escape them and replace '[' with its HTML entity so no value can add a bracket to
 * the text being filled, then applies it to the template text. The grid functions give a header
 * row followed by one numbered row per exam row, and tableOf turns such a grid into an HTML table.
 */
#include "exam_forms.h"

#include "base/settings.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "reports/tabular_report.h"
#include "reports/template_engine.h"

#include <QSqlQuery>

namespace theory {

namespace {

// After this no '[' remains in the text, while &#91; still shows as '[' once rendered.
QString sealed(QString html)
{
    return html.replace(QLatin1Char('['), QStringLiteral("&#91;"));
}

// Escapes the text as HTML, then seals it; every free-text value of the forms goes through here.
QString plain(const QString &text)
{
    return sealed(reports::htmlText(text));
}

QString tableOf(const QList<QStringList> &grid)
{
    return sealed(reports::tabularFromGrid(grid, QString()).BuildTable());
}

// Trims each part and drops blank ones, so ("", " Ali ", "Rezaei") gives "Ali Rezaei" with no
// stray spaces.
QString joinName(const QString &a, const QString &b, const QString &c = QString())
{
    QStringList parts;
    for (const QString &p : {a, b, c})
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    return parts.join(QLatin1Char(' '));
}

// A grey rule, then a borderless full-width table of signature cells, each headed by its title.
QString footer(const QStringList &titles, const QStringList &names, const QString &width)
{
    // names.value(i) gives an empty string when names is shorter than titles, so a cell is still
    // drawn for each title; width is set on every cell, e.g. "33%" for three.
    QString html = QStringLiteral("<hr color=\"#C0C0C0\" size=\"1\"><table dir=\"rtl\" border=\"0\" width=\"100%\"><tr>");
    for (int i = 0; i < titles.size(); ++i)
        html += QStringLiteral("<td width=\"%1\" align=\"center\"><font face=\"kRoya\" size=\"2\"><b>").arg(width)
                + plain(titles[i]) + QStringLiteral("</b><br>") + plain(names.value(i))
                + QStringLiteral("<br><br>امضاء</font></td>");
    return html + QStringLiteral("</tr></table>");
}

QString expDate(const ListPageHeader &h)
{
    return QStringLiteral("تاریخ صدور: ") + plain(h.timeDate);
}

} // namespace

// Each field reads its own settings key; the same keys are written by writeSignatories.
Signatories readSignatories()
{
    Signatories s;
    s.examinerTitle = settings::text(QStringLiteral("AzmoonTitle"));
    s.examinerName = settings::text(QStringLiteral("AzmoonName"));
    s.examinerFamily = settings::text(QStringLiteral("AzmoonFamily"));
    s.expertTitle = settings::text(QStringLiteral("AzmayeshTitle"));
    s.expertName = settings::text(QStringLiteral("AzmayeshName"));
    s.expertFamily = settings::text(QStringLiteral("AzmayeshFamily"));
    s.compilerName = settings::text(QStringLiteral("OprName"));
    s.compilerFamily = settings::text(QStringLiteral("OprFamily"));
    return s;
}

bool writeSignatories(const Signatories &s)
{
    // The chain stops at the first failed write and returns false; keys written before it keep
    // their new values.
    return settings::setText(QStringLiteral("AzmoonTitle"), s.examinerTitle)
           && settings::setText(QStringLiteral("AzmoonName"), s.examinerName)
           && settings::setText(QStringLiteral("AzmoonFamily"), s.examinerFamily)
           && settings::setText(QStringLiteral("AzmayeshTitle"), s.expertTitle)
           && settings::setText(QStringLiteral("AzmayeshName"), s.expertName)
           && settings::setText(QStringLiteral("AzmayeshFamily"), s.expertFamily)
           && settings::setText(QStringLiteral("OprName"), s.compilerName)
           && settings::setText(QStringLiteral("OprFamily"), s.compilerFamily);
}

// Row numbers start at 1; the result column stays empty unless showResults is set, and the last
// column is always left blank.
QList<QStringList> practicalGrid(const QVector<ExamRow> &rows, bool showResults)
{
    QList<QStringList> grid{{QStringLiteral("ردیف"), QStringLiteral("کد"), QStringLiteral("نام"),
                             QStringLiteral("نام خانوادگی"), QStringLiteral("کد ملی"), QStringLiteral("مرحله"),
                             QStringLiteral("نتیجه آزمون"), QStringLiteral("مشخصات مربی"), QStringLiteral("ملاحظات")}};
    for (int i = 0; i < rows.size(); ++i) {
        const ExamRow &r = rows[i];
        grid.append({QString::number(i + 1), QString::number(r.studentId), r.name, r.family, r.nationalId,
                     attemptText(r.retry),
                     showResults ? (r.passed ? QStringLiteral("قبول") : QStringLiteral("مردود")) : QString(),
                     r.eduSpec, QString()});
    }
    return grid;
}

QList<QStringList> theoryGrid(const QVector<ExamRow> &rows, bool showResults)
{
    QList<QStringList> grid{{QStringLiteral("ردیف"), QStringLiteral("کد"), QStringLiteral("نام و نام خانوادگی"),
                             QStringLiteral("کد ملی"), QStringLiteral("مرحله"), QStringLiteral("نتیجه آزمون")}};
    for (int i = 0; i < rows.size(); ++i) {
        const ExamRow &r = rows[i];
        // Only r.name follows the title chosen by r.male, and the attempt and result cells get a
        // leading space.
        grid.append({QString::number(i + 1), QString::number(r.studentId),
                     (r.male ? QStringLiteral("آقای ") : QStringLiteral("خانم ")) + r.name, r.nationalId,
                     QLatin1Char(' ') + attemptText(r.retry),
                     showResults ? (r.passed ? QStringLiteral(" قبول") : QStringLiteral(" مردود")) : QString()});
    }
    return grid;
}

// The three signatories are named by joinName both in the Name placeholders and in the footer. The
// date is inserted as SolarDate text without plain, and the table is built without results.
QString practicalOfficeForm(const QString &templateText, const ListPageHeader &h, const Signatories &s,
                            const QVector<ExamRow> &rows)
{
    const QString examiner = joinName(s.examinerTitle, s.examinerName, s.examinerFamily);
    const QString expert = joinName(s.expertTitle, s.expertName, s.expertFamily);
    const QString compiler = joinName(s.compilerName, s.compilerFamily);
    reports::Placeholders p;
    p.set(QStringLiteral("[InstName]"), plain(h.instituteName))
        .set(QStringLiteral("[FormName]"), QStringLiteral("فهرست شرکت کنندگان در آزمون عملی"))
        .set(QStringLiteral("[Date]"), SolarDate::ToText(h.date))
        .set(QStringLiteral("[ListName]"), plain(h.listName))
        .set(QStringLiteral("[ExpDate]"), expDate(h))
        .set(QStringLiteral("[Name1]"), plain(compiler))
        .set(QStringLiteral("[Name2]"), plain(examiner))
        .set(QStringLiteral("[Name3]"), plain(expert))
        .set(QStringLiteral("[ListTable]"), tableOf(practicalGrid(rows, false)))
        .set(QStringLiteral("[Footer]"),
             footer({QStringLiteral("متصدی تنظیم"), QStringLiteral("کارشناس آزمون گیرنده"),
                     QStringLiteral("کارشناس آزمایشات")},
                    {compiler, examiner, expert}, QStringLiteral("33%")));
    return p.applyTo(templateText);
}

// Uses the lower-case placeholder set; a blank examiner or expert title falls back to a fixed
// heading, while the names leave out the titles.
QString practicalListForm(const QString &templateText, const ListPageHeader &h, const Signatories &s,
                          const QVector<ExamRow> &rows)
{
    reports::Placeholders p;
    p.set(QStringLiteral("[tablelist]"), tableOf(practicalGrid(rows, false)))
        .set(QStringLiteral("[instituename]"), plain(h.instituteName))
        .set(QStringLiteral("[subject]"), QStringLiteral("فهرست شرکت کنندگان در آزمون عملی رانندگی - شهر"))
        .set(QStringLiteral("[subtitle]"),
             plain(QStringLiteral("تاریخ آزمون: ") + SolarDate::ToText(h.date) + QStringLiteral(" - ") + h.listName))
        .set(QStringLiteral("[timedate]"), plain(h.timeDate))
        .set(QStringLiteral("[title1]"), plain(s.examinerTitle.isEmpty() ? QStringLiteral("کارشناس آزمون گیرنده:") : s.examinerTitle))
        .set(QStringLiteral("[title2]"), plain(s.expertTitle.isEmpty() ? QStringLiteral("کارشناس آزمایشات:") : s.expertTitle))
        .set(QStringLiteral("[name1]"), plain(joinName(s.examinerName, s.examinerFamily)))
        .set(QStringLiteral("[name2]"), plain(joinName(s.expertName, s.expertFamily)))
        .set(QStringLiteral("[oprname]"), plain(joinName(s.compilerName, s.compilerFamily)));
    return p.applyTo(templateText);
}

// [degree] receives the number of rows, and the footer's two cells carry titles with empty names.
QString theoryListForm(const QString &templateText, const ListPageHeader &h, const QVector<ExamRow> &rows)
{
    reports::Placeholders p;
    p.set(QStringLiteral("[InstName]"), plain(h.instituteName))
        .set(QStringLiteral("[FormName]"), QStringLiteral("فهرست شرکت کنندگان در آزمون تئوری"))
        .set(QStringLiteral("[Date]"), SolarDate::ToText(h.date))
        .set(QStringLiteral("[ListName]"), plain(h.listName))
        .set(QStringLiteral("[ExpDate]"), expDate(h))
        .set(QStringLiteral("[degree]"), QString::number(rows.size()))
        .set(QStringLiteral("[ListTable]"), tableOf(theoryGrid(rows, false)))
        .set(QStringLiteral("[Footer]"), footer({QStringLiteral("متصدی تنظیم"), QStringLiteral("کارشناس آزمون گیرنده")},
                                                 {QString(), QString()}, QStringLiteral("50%")));
    return p.applyTo(templateText);
}

bool readScoreStudent(Database &db, int studentId, ScoreStudent *out)
{
    QSqlQuery q;
    // False when the query fails or finds no student with that code; out is written only when a
    // row was read.
    if (!db.exec(QStringLiteral("SELECT ID, Name, Family, NationalID, FatherName FROM tStudents WHERE ID = ?"),
                 {studentId}, &q)
        || !q.next())
        return false;
    *out = {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString()};
    return true;
}

// Fills one student's sheet; [ID] and [Date] are built from numbers, so only the text fields pass
// through plain.
QString scoreForm(const QString &templateText, const QString &instituteName, const QString &timeDate, int date,
                  const ScoreStudent &s)
{
    reports::Placeholders p;
    p.set(QStringLiteral("[InstName]"), plain(instituteName))
        .set(QStringLiteral("[ID]"), QString::number(s.id))
        .set(QStringLiteral("[Name]"), plain(s.name))
        .set(QStringLiteral("[Family]"), plain(s.family))
        .set(QStringLiteral("[NationalID]"), plain(s.nationalId))
        .set(QStringLiteral("[FatherName]"), plain(s.fatherName))
        .set(QStringLiteral("[DateTime]"), plain(timeDate))
        .set(QStringLiteral("[Date]"), SolarDate::ToText(date));
    return p.applyTo(templateText);
}

QString postListForm(const QString &templateText, const QString &instituteName, const QString &timeDate, int date,
                     const QString &logoPath, const QVector<PostRow> &rows)
{
    // The post list's grid is built here, numbered from 1 with code, name and family, then sealed
    // by tableOf like the others.
    QList<QStringList> grid{{QStringLiteral("ردیف"), QStringLiteral("کد"), QStringLiteral("نام"),
                             QStringLiteral("نام خانوادگی")}};
    for (int i = 0; i < rows.size(); ++i)
        grid.append({QString::number(i + 1), QString::number(rows[i].studentId), rows[i].name, rows[i].family});
    reports::Placeholders p;
    p.set(QStringLiteral("[InstName]"), plain(instituteName))
        .set(QStringLiteral("[Date]"), SolarDate::ToText(date))
        .set(QStringLiteral("[TimeDate]"), plain(timeDate))
        .set(QStringLiteral("[logopath]"), plain(logoPath))
        .set(QStringLiteral("[ListTable]"), tableOf(grid));
    return p.applyTo(templateText);
}

} // namespace theory
