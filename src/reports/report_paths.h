#pragma once
#include <QString>
#include <QStringList>

struct Folders;

// The full path of every template and output file of the reports, composed once from the
// installation's folders. Reports take their paths from here and never build them again.
struct ReportPaths {
    // Template files, in the template folder.
    struct Templates {
        QString report;               // report.etf: tabular reports, daily work book
        QString dailyWorkRow;         // dailyworkrow.etf
        QString eduWorkProgram;       // 1057-EduWorkProgram.etf
        QString stdStatus;            // stdstatustmpl.etf
        QString stdStatusTheory;      // stdstatustheotmpl.etf
        QString stdReceipt;           // stdrcptmpl.etf
        QString stdReceiptNoSessions; // stdrcpnosestmpl.etf
        QString couponSheet;          // sescopfrm.etf
        QString couponSheetNoHeader;  // sescopfrmnohdr.etf
        QString couponSheetReceipt;   // sescopfrmreceipt.etf
        QString couponCell;           // sescopcell.etf
        QString couponCellReceipt;    // sescopcellreceipt.etf
        QString eduEmpReceipt;        // eduemprcp.etf
        QString instReceipt;          // instrcpt.etf
        QString transaction;          // TransRep.etf
        QString journal;              // accrep.etf
        QString cashBoxReceipt;       // cashbxrcp.etf
        QString stdAgree;             // stdagree.etf
        QString stdAgree2;            // 1045-stdagree2.etf
        QString stdMotorAgree;        // 1045-stdmotoragree.etf
        QString stdMotorAgree2;       // 1045-stdmotoragree2.etf
        QString specialLicence;       // 1045-7-SpecoalLic.etf
        QString repCardP3;            // 1040-stdrepcardp3.etf
        QString repCardP1;            // 1040-9-StdRepCardP1.etf
        QString repCardP2;            // 1040-10-StdRepCardP2.etf
        QString repCardMotor;         // 1040-stdrepcardmt.etf
        QString repCardSpecial;       // 1040-11-StdRepCardVIJ.etf
        QString repCardBothSides;     // 1040-Bothsiderptcard.etf
        QString evalExc;              // 1080-evalexc.etf
        QString theoStdList;          // 1070-theostdlist.etf
        QString theoStdListTable;     // 1071-theostdlisttable.etf
        QString stdReadyList;         // stdreadylist.etf
        QString theoExamList;         // 1050-TheoExamlist.etf
        QString excExamList;          // 1051-ExcExamlist.etf
        QString stdExcList;           // stdexclist.etf
        QString evalOffc;             // 1053-EvalOffc.etf
        QString postList;             // 1054-postlist.etf
        QString eduAppraisal;         // eduappraisal.etf
        QString instAppraisal;        // instappraisal.etf
        QString eduSalary;            // edusaltmpl.etf
        QString eduSettlement;        // 1055-edusettrec.etf
        // Kept in the template folder for forms not offered in the form list.
        QString stdRepCard;           // stdrepcard.etf
        QString learnLic;             // learnlic.etf
        QString oculist;              // oculist.etf
        QString form7;                // 1048-Form7.etf
        QString form5;                // 1049-Form5.etf
        QString theoExamListPlain;    // theoexamlist.etf
        QString evalEdu;              // 1052-EvalEdu.etf
        QString note;                 // note.esf
    };

    // Output files in the reports folder; each report overwrites its own file.
    struct Outputs {
        QString stdStatus, eduSal, acc, creDeb, students, educators, employees, reports, stdSes,
            eduWrk, clsStdList, dailyWork, stdRepCard, sesCop, stdRcp, stdRdyLst, stdExcLst,
            cashBoxRcp, theoExamList, eduAppr, instAppr, stdAgree, learnLic, oculist, form7, form5,
            examList, excExamList, evalEdu, evalOffc, postList, bothSideRptCard, eduSettRec,
            eduWorkProgram, evalExc;
    };

    // Output files in the exports folder, with the viewer's two hand-over files.
    struct Exports {
        QString stdStatus, eduSal, eduEmpRcp, stdRcp, instRcpt, genForm;
        QString spreadsheet;   // export.xls
        QString wordProcessor; // export.doc
    };

    Templates templates;
    Outputs reports;
    Exports exports;
    QString logo; // logo.gif in the installation folder

    // Every path of an installation (empty paths when the folders are not known).
    static ReportPaths compose(const Folders &folders);

    // The paths of the running program, composed from Folders::current() the first time they
    // are asked for and again only when the folders themselves change.
    static const ReportPaths &current();
};

namespace reports {

// The file name proposed when a document is saved: its title (characters a file name cannot
// hold and runs of blanks made single dashes, at most 60 characters; "گزارش" when it has none),
// a dash, the solar date as yyyy-mm-dd, and the suffix: "رسید-4000-1405-09-22.pdf".
QString exportFileName(const QString &title, int solarDate, const QString &suffix);

// A file of that name in the school's exports folder (the name alone when the folder is unknown).
QString inExportsFolder(const QString &name);

// A chosen file name that keeps one of the allowed extensions (the first one added otherwise), so
// that opening it afterwards can only start the program for that kind of file.
QString withAllowedSuffix(const QString &path, const QStringList &allowed);

} // namespace reports
