/*
 * Composes the full paths of the report templates, outputs and export files. Tables pair pointers
 * to members of ReportPaths' Templates, Outputs and Exports structs with fixed file names, and
 * compose joins each name with the matching folder from Folders. current keeps one composed set
 * and rebuilds it whenever any of the four folders it uses has changed. The reports namespace adds
 * helpers that name, place and suffix export files.
 */
#include "report_paths.h"

#include "base/folders.h"

#include <QDir>
#include <QFileInfo>

namespace {

using T = ReportPaths::Templates;
using O = ReportPaths::Outputs;
using E = ReportPaths::Exports;

// A member pointer paired with its file name, so that compose fills every member with one loop. A
// new member needs a row here, or its path stays empty.
struct TemplateName {
    QString T::*member;
    const char *file;
};
struct OutputName {
    QString O::*member;
    const char *file;
};
struct ExportName {
    QString E::*member;
    const char *file;
};

// The names are kept with their mixed case as written, since on a case-sensitive file system they
// must match the files exactly.
const TemplateName kTemplates[] = {
    {&T::report, "report.etf"},
    {&T::dailyWorkRow, "dailyworkrow.etf"},
    {&T::eduWorkProgram, "1057-EduWorkProgram.etf"},
    {&T::stdStatus, "stdstatustmpl.etf"},
    {&T::stdStatusTheory, "stdstatustheotmpl.etf"},
    {&T::stdReceipt, "stdrcptmpl.etf"},
    {&T::stdReceiptNoSessions, "stdrcpnosestmpl.etf"},
    {&T::couponSheet, "sescopfrm.etf"},
    {&T::couponSheetNoHeader, "sescopfrmnohdr.etf"},
    {&T::couponSheetReceipt, "sescopfrmreceipt.etf"},
    {&T::couponCell, "sescopcell.etf"},
    {&T::couponCellReceipt, "sescopcellreceipt.etf"},
    {&T::eduEmpReceipt, "eduemprcp.etf"},
    {&T::instReceipt, "instrcpt.etf"},
    {&T::transaction, "TransRep.etf"},
    {&T::journal, "accrep.etf"},
    {&T::cashBoxReceipt, "cashbxrcp.etf"},
    {&T::stdAgree, "stdagree.etf"},
    {&T::stdAgree2, "1045-stdagree2.etf"},
    {&T::stdMotorAgree, "1045-stdmotoragree.etf"},
    {&T::stdMotorAgree2, "1045-stdmotoragree2.etf"},
    {&T::specialLicence, "1045-7-SpecoalLic.etf"},
    {&T::repCardP3, "1040-stdrepcardp3.etf"},
    {&T::repCardP1, "1040-9-StdRepCardP1.etf"},
    {&T::repCardP2, "1040-10-StdRepCardP2.etf"},
    {&T::repCardMotor, "1040-stdrepcardmt.etf"},
    {&T::repCardSpecial, "1040-11-StdRepCardVIJ.etf"},
    {&T::repCardBothSides, "1040-Bothsiderptcard.etf"},
    {&T::evalExc, "1080-evalexc.etf"},
    {&T::theoStdList, "1070-theostdlist.etf"},
    {&T::theoStdListTable, "1071-theostdlisttable.etf"},
    {&T::stdReadyList, "stdreadylist.etf"},
    {&T::theoExamList, "1050-TheoExamlist.etf"},
    {&T::excExamList, "1051-ExcExamlist.etf"},
    {&T::stdExcList, "stdexclist.etf"},
    {&T::evalOffc, "1053-EvalOffc.etf"},
    {&T::postList, "1054-postlist.etf"},
    {&T::eduAppraisal, "eduappraisal.etf"},
    {&T::instAppraisal, "instappraisal.etf"},
    {&T::eduSalary, "edusaltmpl.etf"},
    {&T::eduSettlement, "1055-edusettrec.etf"},
    {&T::stdRepCard, "stdrepcard.etf"},
    {&T::learnLic, "learnlic.etf"},
    {&T::oculist, "oculist.etf"},
    {&T::form7, "1048-Form7.etf"},
    {&T::form5, "1049-Form5.etf"},
    {&T::theoExamListPlain, "theoexamlist.etf"},
    {&T::evalEdu, "1052-EvalEdu.etf"},
    {&T::note, "note.esf"},
};

const OutputName kOutputs[] = {
    {&O::stdStatus, "stdstatus.nrfx"},
    {&O::eduSal, "edusal.nrfx"},
    {&O::acc, "acc.nrfx"},
    {&O::creDeb, "credeb.nrfx"},
    {&O::students, "students.nrfx"},
    {&O::educators, "educators.nrfx"},
    {&O::employees, "employees.nrfx"},
    {&O::reports, "reports.nrfx"},
    {&O::stdSes, "stdses.nrfx"},
    {&O::eduWrk, "eduwrk.nrfx"},
    {&O::clsStdList, "clsstdlist.nrfx"},
    {&O::dailyWork, "dailywork.nrfx"},
    {&O::stdRepCard, "stdrepcard.nrfx"},
    {&O::sesCop, "sescop.nrfx"},
    {&O::stdRcp, "stdrcp.nrfx"},
    {&O::stdRdyLst, "stdrdylst.nrfx"},
    {&O::stdExcLst, "stdexclst.nrfx"},
    {&O::cashBoxRcp, "cashboxrcp.nrfx"},
    {&O::theoExamList, "theoexamlist.nrfx"},
    {&O::eduAppr, "eduappr.nrfx"},
    {&O::instAppr, "instappr.nrfx"},
    {&O::stdAgree, "stdagree.nrfx"},
    {&O::learnLic, "learnlic.nrfx"},
    {&O::oculist, "oculist.nrfx"},
    {&O::form7, "Form7.nrfx"},
    {&O::form5, "Form5.nrfx"},
    {&O::examList, "examlist.nrfx"},
    {&O::excExamList, "excexamlist.nrfx"},
    {&O::evalEdu, "evaledu.nrfx"},
    {&O::evalOffc, "evaloffc.nrfx"},
    {&O::postList, "postlist.nrfx"},
    {&O::bothSideRptCard, "Bothsiderptcard.nrfx"},
    {&O::eduSettRec, "edusettrec.nrfx"},
    {&O::eduWorkProgram, "eduworkprogram.nrfx"},
    {&O::evalExc, "evalexc.nrfx"},
};

const ExportName kExports[] = {
    {&E::stdStatus, "stdstatus.htm"},
    {&E::eduSal, "edusal.htm"},
    {&E::eduEmpRcp, "eduemprcp.htm"},
    {&E::stdRcp, "stdrcp.htm"},
    {&E::instRcpt, "instrcpt.htm"},
    {&E::genForm, "genform.htm"},
    {&E::spreadsheet, "export.xls"},
    {&E::wordProcessor, "export.doc"},
};

// An empty folder gives an empty path rather than a bare file name that would resolve against the
// working directory.
QString inFolder(const QString &folder, const char *file)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(file));
}

} // namespace

ReportPaths ReportPaths::compose(const Folders &folders)
{
    ReportPaths p;
    for (const TemplateName &t : kTemplates)
        p.templates.*t.member = inFolder(folders.templates, t.file);
    for (const OutputName &o : kOutputs)
        p.reports.*o.member = inFolder(folders.reports, o.file);
    for (const ExportName &e : kExports)
        p.exports.*e.member = inFolder(folders.exports, e.file);
    // The logo is looked up in the installed folder, not the templates folder.
    p.logo = inFolder(folders.installed, "logo.gif");
    return p;
}

const ReportPaths &ReportPaths::current()
{
    struct Cache {
        bool composed = false;
        QString installed, templates, reports, exports;
        ReportPaths paths;
    };
    // The reference returned points into this static, so a caller holding it sees the new paths
    // after a later call recomposes them.
    static Cache cache;
    const Folders &f = Folders::current();
    // Only the four folders compose reads are compared; a change to any other Folders field does
    // not recompose.
    if (!cache.composed || cache.installed != f.installed || cache.templates != f.templates
        || cache.reports != f.reports || cache.exports != f.exports) {
        cache.paths = compose(f);
        cache.installed = f.installed;
        cache.templates = f.templates;
        cache.reports = f.reports;
        cache.exports = f.exports;
        cache.composed = true;
    }
    return cache.paths;
}

namespace reports {

QString exportFileName(const QString &title, int solarDate, const QString &suffix)
{
    QString name;
    bool gap = false;
    // Spaces, control characters, dots and characters reserved in file names are dropped, and each
    // run of them between kept characters becomes one hyphen. Leading and trailing runs leave
    // nothing. For example, " Daily  book: x" with 14030215 and "xlsx" gives
    // "Daily-book-x-1403-02-15.xlsx".
    for (const QChar c : title) {
        const bool unfit = c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|.").contains(c);
        if (unfit) {
            gap = !name.isEmpty();
            continue;
        }
        if (gap)
            name += QLatin1Char('-');
        gap = false;
        name += c;
        // The cap is checked after a character is added, so a hyphen followed by a character can
        // take the name to 61.
        if (name.size() >= 60)
            break;
    }
    // A title with nothing usable falls back to a fixed name, so the result never starts with the
    // date.
    if (name.isEmpty())
        name = QStringLiteral("گزارش");
    // The date is split as yyyymmdd, and each part is zero-padded to 4, 2 and 2 digits.
    const int year = solarDate / 10000, month = solarDate / 100 % 100, day = solarDate % 100;
    return QStringLiteral("%1-%2-%3-%4.%5")
        .arg(name)
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(suffix);
}

QString inExportsFolder(const QString &name)
{
    const QString folder = Folders::current().exports;
    // With no exports folder the bare name is returned, relative to the working directory.
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QString withAllowedSuffix(const QString &path, const QStringList &allowed)
{
    // The suffix is compared in lower case, so allowed must hold lower-case suffixes. "list.CSV"
    // with {"xlsx", "csv"} is kept, and "list.txt" becomes "list.txt.xlsx". allowed must not be
    // empty.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (allowed.contains(suffix))
        return path;
    return path + u'.' + allowed.constFirst();
}

} // namespace reports
