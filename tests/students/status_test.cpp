// The student status page over a real database: its figures against a student worked out by
// hand, the document delete, and the printed statement, receipt and coupons.
#include "accounting/accounting_fixture.h"
#include "accounting/codes.h"
#include "reports/tabular_report.h"
#include "reports/template_engine.h"
#include "reports/ui/report_document.h"
#include "sessions/session_codes.h"
#include "students/student_status.h"
#include "support/pdf_words.h"
#include "support/scripted_prompter.h"

#include <QFile>
#include <QPrinter>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <sqlite3.h>

using namespace students;

namespace {

// A page template from the sources, as the packer reads it.
QString sourceTemplate(const QString &stem)
{
    QFile f(QStringLiteral(ZV_SOURCE_DIR "/resources/templates/") + stem + QStringLiteral(".html"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << stem.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Placeholders left in a page (any bracketed token of letters, digits and underscores).
QStringList leftovers(const QString &page)
{
    QStringList out;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\[[A-Za-z_]+[0-9]*\\]")).globalMatch(page);
    while (it.hasNext())
        out << it.next().captured();
    return out;
}

class StatusPageTest : public AccountingDbTest
{
protected:
    static constexpr int kStudent = 1201;
    static constexpr int kOther = 1202;

    // The hand-worked student: 500,000 an hour, theory fee 2,000,000. Sessions: three given
    // (booked before today), one booked to come, one missed by the student, one cancelled by the
    // school, one temporary. Money received: 3,000,000 for city sessions, 1,500,000 for theory,
    // 200,000 for a book, 100,000 for the city exam.
    static void handWorkedStudent(Database &db)
    {
        using namespace sessions;
        addStudent(db, kStudent, 500000);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tStudents SET TheoryFee = 2000000, Address = ?, RegDate = 14050101 "
                                           "WHERE ID = ?"),
                            {QStringLiteral("خیابان <b>[debit]</b> & کوچه"), kStudent}));
        int n = 0;
        const auto session = [&](int date, int code) {
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO tTimeSheet (ID, StudentID, EducatorID, Date, TransactID, "
                                               "StartTime, EndTime, Active) VALUES (?, ?, 1, ?, ?, 800, 1000, 1)"),
                                {kStudent * 100 + ++n, kStudent, date, code}));
        };
        session(14050901, Booked);
        session(14050905, Booked);
        session(14050910, Booked);
        session(14051001, Booked);
        session(14050912, StudentAbsent);
        session(14050914, CancelledBySchool);
        session(14051005, Temporary);
        addMoney(db, kStudent, 3000000, accounting::CitySessions, Received);
        addMoney(db, kStudent, 1500000, accounting::TheorySessions, Received);
        addMoney(db, kStudent, 200000, accounting::Book, Received);
        addMoney(db, kStudent, 100000, accounting::CityExam, Received);
        // Another student's rows never enter the page.
        addStudent(db, kOther, 900000);
        addSessions(db, kOther, 14050901, Booked, 4);
        addMoney(db, kOther, 7777777, accounting::CitySessions, Received);
        addMoney(db, kOther, 55555, accounting::Book, Received);
    }
};

TEST(StatusAccounts, TheoryAndWholeAccountFollowTheirRules)
{
    struct Case {
        qint64 fee, paid;
        qint64 theoryDebit, theoryCredit;
        qint64 practicalDebit, practicalCredit;
        qint64 debit, credit;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},                               // no theory fee, nothing paid
        {200000, 0, 200000, 0, 0, 500000, 0, 300000},           // practical credit covers the theory debt
        {0, 0, 0, 0, 100000, 0, 100000, 0},                     // practical debt alone
        {1000000, 1400000, 0, 400000, 300000, 0, 0, 100000},    // theory paid beyond its fee
        {1000000, 1000000, 0, 0, 250000, 0, 250000, 0},         // theory settled exactly
        {3000000, 1000000, 2000000, 0, 1500000, 0, 3500000, 0}, // both in debt: the debts add up
    };
    for (const Case &c : cases) {
        const Account theory = theoryAccount(c.fee, c.paid);
        EXPECT_EQ(theory.debit, c.theoryDebit) << c.fee << " " << c.paid;
        EXPECT_EQ(theory.credit, c.theoryCredit) << c.fee << " " << c.paid;
        const Account all = overallAccount(theory, c.practicalDebit, c.practicalCredit);
        EXPECT_EQ(all.debit, c.debit) << c.fee << " " << c.paid;
        EXPECT_EQ(all.credit, c.credit) << c.fee << " " << c.paid;
    }
}

TEST_P(StatusPageTest, FiguresMatchTheHandWorkedStudent)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    handWorkedStudent(main.db());

    StudentStatus s;
    ASSERT_TRUE(loadStudentStatus(main.db(), kStudent, kToday, &s)) << main.db().lastError().toStdString();
    EXPECT_EQ(s.allSessions, 7);
    EXPECT_EQ(s.effective, 5); // four booked and the one missed

    const QVector<StatusLine> counters = counterLines(s);
    ASSERT_EQ(counters.size(), 12);
    const QStringList expectedCounters = {QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("3"),
                                          QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                                          QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(counters.at(i).value, expectedCounters.at(i)) << counters.at(i).label.toStdString();

    // Given cost: (3 given + 1 missed) × 2 hours × 500,000; paid for practical training: what
    // was received less the items and the theory money.
    const struct {
        int row;
        qint64 value;
    } expected[] = {
        {1, 4800000},  {2, 0},       {3, 1500000},  {5, 3000000},  {6, 4000000},  {7, 0},
        {8, 1000000},  {9, 0},       {10, 2000000}, {11, 5000000}, {12, 500000},  {14, 1500000},
        {15, 500000},  {16, 0},      {17, 2000000}, {19, 300000},  {20, 200000},  {21, 0},
        {22, 100000},  {23, 0},      {30, 0},
    };
    for (const auto &e : expected)
        EXPECT_EQ(financialValue(s, e.row), e.value) << "row " << e.row;
    qint64 items = 0;
    for (int row = 20; row <= 30; ++row)
        items += financialValue(s, row);
    EXPECT_EQ(financialValue(s, 19), items);

    const QVector<StatusLine> money = financialLines(s);
    ASSERT_EQ(money.size(), 31);
    for (int row : {0, 4, 13, 18})
        EXPECT_TRUE(money.at(row).title) << row;
    EXPECT_EQ(money.at(3).value, QStringLiteral("1,500,000"));
    EXPECT_EQ(money.at(20).label, QStringLiteral("پرداختی کتاب"));

    const QVector<StatusLine> acceptance = acceptanceLines(s);
    ASSERT_EQ(acceptance.size(), 8);
    EXPECT_EQ(acceptance.at(5).value, QStringLiteral("بدهکار 500,000"));
    EXPECT_EQ(acceptance.at(7).value, QStringLiteral("بدهکار 1,500,000"));

    ASSERT_EQ(s.payments.size(), 4);
    EXPECT_EQ(paymentGrid(s).size(), 5);
    EXPECT_EQ(personalLines(s.student).size(), 19);
}

// How many times the work reads tTimeSheet: in SQLite the statements that name it, on the server
// the table's scans in the work's own transaction.
int sessionReads(Database &db, const std::function<void()> &work)
{
    const QVariant h = db.handle().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3 *handle = *static_cast<sqlite3 *const *>(h.data());
        int reads = 0;
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT,
            [](unsigned, void *counter, void *, void *sql) {
                if (QString::fromUtf8(static_cast<const char *>(sql)).contains(QLatin1String("tTimeSheet"), Qt::CaseInsensitive))
                    ++*static_cast<int *>(counter);
                return 0;
            },
            &reads);
        work();
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        return reads;
    }
    const QString scans = QStringLiteral("SELECT COALESCE(SUM(seq_scan + COALESCE(idx_scan, 0)), 0) "
                                         "FROM pg_stat_xact_user_tables WHERE relname = 'ttimesheet'");
    EXPECT_TRUE(db.begin());
    const int before = db.scalar(scans).toInt();
    work();
    const int after = db.scalar(scans).toInt();
    db.rollback();
    return after - before;
}

// The page's counters, balance and session list come from one read of the student's sessions.
TEST_P(StatusPageTest, SessionsAreReadOnce)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    handWorkedStudent(main.db());
    StudentStatus s;
    bool loaded = false;
    EXPECT_EQ(sessionReads(main.db(), [&] { loaded = loadStudentStatus(main.db(), kStudent, kToday, &s); }), 1);
    ASSERT_TRUE(loaded) << main.db().lastError().toStdString();
    EXPECT_EQ(s.allSessions, 7);
    EXPECT_EQ(financialValue(s, 1), 4800000); // the given cost still counts the sessions read
}

TEST_P(StatusPageTest, SessionGridFollowsItsTwoBoxes)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    handWorkedStudent(main.db());
    ASSERT_TRUE(main.db().exec(QStringLiteral("UPDATE tTimeSheet SET Active = 0 WHERE StudentID = ? AND TransactID = ?"),
                               {kStudent, int(sessions::CancelledBySchool)}));
    StudentStatus s;
    ASSERT_TRUE(loadStudentStatus(main.db(), kStudent, kToday, &s));

    const QVector<QStringList> all = sessionGrid(s, false, false);
    const QVector<QStringList> active = sessionGrid(s, true, true);
    EXPECT_EQ(all.size(), 8);    // header and seven sessions
    EXPECT_EQ(active.size(), 7); // the inactive one left out
    EXPECT_EQ(all.at(1).at(1), QStringLiteral("1405/09/01"));
    // 1405/09/01 is a Sunday.
    EXPECT_TRUE(active.at(1).at(1).startsWith(SolarDate::WeekdayName(1))) << active.at(1).at(1).toStdString();
    EXPECT_TRUE(active.at(1).at(1).endsWith(QStringLiteral("1405/09/01")));
}

TEST_P(StatusPageTest, DeleteTakesExactlyTheDocumentShown)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    Database &db = main.db();
    handWorkedStudent(db);
    // A twin of the book payment: same date, time, amount and reason.
    addMoney(db, kStudent, 200000, accounting::Book, Received);
    StudentStatus s;
    ASSERT_TRUE(loadStudentStatus(db, kStudent, kToday, &s));
    int book = -1;
    for (int i = 0; i < s.payments.size(); ++i)
        if (s.payments.at(i).row.InteractResult == accounting::Book)
            book = i;
    ASSERT_GE(book, 0);
    const auto books = [&db] {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE StudentID = ? AND InteractResult = ?"),
                         {kStudent, int(accounting::Book)})
            .toInt();
    };

    logIn(db);
    {   // No keeps it.
        ScriptedPrompter prompter({Answer::No});
        EXPECT_FALSE(deletePayment(db, prompter, s.payments.at(book)));
        ASSERT_EQ(prompter.ids(), QList<int>{14004});
        EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("200,000 ریال")));
        EXPECT_EQ(books(), 2);
    }
    {   // Yes deletes that row only, not its twin.
        ScriptedPrompter prompter({Answer::Yes});
        EXPECT_TRUE(deletePayment(db, prompter, s.payments.at(book)));
        EXPECT_EQ(books(), 1);
        // The same line again: the row is gone, which is said, and nothing else goes.
        ScriptedPrompter again({Answer::Yes});
        EXPECT_FALSE(deletePayment(db, again, s.payments.at(book)));
        EXPECT_EQ(again.ids(), (QList<int>{14004, 14090}));
        EXPECT_EQ(books(), 1);
    }
    {   // A row changed meanwhile on another workstation is not deleted.
        const PaymentLine &exam = s.payments.first();
        ASSERT_EQ(exam.row.InteractResult, int(accounting::CityExam));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tAccounting SET Amount = Amount + 1 WHERE StudentID = ? "
                                           "AND InteractResult = ?"),
                            {kStudent, int(accounting::CityExam)}));
        ScriptedPrompter prompter({Answer::Yes});
        EXPECT_FALSE(deletePayment(db, prompter, exam));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE StudentID = ?"), {kStudent}).toInt(), 4);
    }
    {   // A document inside the closed financial period stays.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tSetting SET intValue = 14050601 WHERE ID = 110")));
        ScriptedPrompter prompter({Answer::Yes});
        EXPECT_FALSE(deletePayment(db, prompter, s.payments.last()));
        EXPECT_EQ(prompter.ids(), QList<int>{14160});
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE StudentID = ?"), {kStudent}).toInt(), 4);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tSetting SET intValue = 0 WHERE ID = 110")));
    }
    {   // Without right 83 nothing is asked and nothing goes.
        QString rights(170, QLatin1Char('1'));
        rights[83] = QLatin1Char('0');
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tWorkGroup SET Permission = ? WHERE ID = ?"), {rights, kGroup}));
        ASSERT_TRUE(groups->Requery());
        ScriptedPrompter prompter({Answer::Yes});
        EXPECT_FALSE(deletePayment(db, prompter, s.payments.last()));
        EXPECT_EQ(prompter.ids(), QList<int>{14062});
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tAccounting WHERE StudentID = ?"), {kStudent}).toInt(), 4);
    }
}

TEST_P(StatusPageTest, StatementFillsEveryPlaceholderAndEscapesTypedText)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    handWorkedStudent(main.db());
    ASSERT_TRUE(main.db().exec(QStringLiteral("INSERT INTO tStdTheoSession (ID, StudentID, StartTime, FinishTime, "
                                              "ClassID, EduName, Date, Type, Status) VALUES (1, ?, 1600, 1800, 1, ?, "
                                              "14050815, 1, 0)"),
                               {kStudent, QStringLiteral("مدرس تئوری")}));
    StudentStatus s;
    ASSERT_TRUE(loadStudentStatus(main.db(), kStudent, kToday, &s));
    PageHeader h;
    h.instituteName = QStringLiteral("آموزشگاه <نمونه>");
    h.timeDate = QStringLiteral("10:00:00 - شنبه");
    h.photoUrl = QStringLiteral("file:///photos/frame.gif");
    h.logoUrl = QStringLiteral("file:///logo.gif");
    h.importantNote = QStringLiteral("یادداشت [remain]");

    const QString plain = buildStatement(sourceTemplate(QStringLiteral("stdstatustmpl")), s, h, false, false);
    const QString theory = buildStatement(sourceTemplate(QStringLiteral("stdstatustheotmpl")), s, h, true, false);
    for (const QString &page : {plain, theory}) {
        EXPECT_TRUE(leftovers(page).isEmpty()) << leftovers(page).join(QLatin1Char(' ')).toStdString();
        // Typed text is text: no markup gets through, and a bracket in it is not a placeholder.
        EXPECT_TRUE(page.contains(QStringLiteral("خیابان &lt;b&gt;&#91;debit]&lt;/b&gt; &amp; کوچه")));
        EXPECT_TRUE(page.contains(QStringLiteral("یادداشت &#91;remain]")));
        EXPECT_TRUE(page.contains(QStringLiteral("آموزشگاه &lt;نمونه&gt;")));
        EXPECT_TRUE(page.contains(QStringLiteral("4,800,000")));
    }
    EXPECT_TRUE(theory.contains(QStringLiteral("مدرس تئوری")));
    EXPECT_FALSE(plain.contains(QStringLiteral("مدرس تئوری")));
    EXPECT_TRUE(buildStatement(QString(), s, h, false, false).isEmpty());
}

// The statement's tables go in with its other placeholders in one pass: a receipt number that
// holds a token of the page is printed as typed.
TEST_P(StatusPageTest, StatementTablesPrintedAsTyped)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    handWorkedStudent(main.db());
    ASSERT_TRUE(main.db().exec(QStringLiteral("UPDATE tAccounting SET ReceiptNum = ? WHERE StudentID = ?"),
                               {QStringLiteral("«[std_name]»"), kStudent}));
    StudentStatus s;
    ASSERT_TRUE(loadStudentStatus(main.db(), kStudent, kToday, &s));
    ASSERT_EQ(s.payments.size(), 4);
    PageHeader h;
    h.instituteName = QStringLiteral("آموزشگاه");
    for (const char *stem : {"stdstatustmpl", "stdstatustheotmpl"}) {
        const QString text = sourceTemplate(QString::fromLatin1(stem));
        ASSERT_TRUE(text.contains(QStringLiteral("[std_name]"))) << stem;
        const QString page = buildStatement(text, s, h, true, false);
        EXPECT_EQ(page.count(QStringLiteral("«[std_name]»")), 4) << stem;
        EXPECT_EQ(page.count(QStringLiteral("[std_name]")), 4) << stem;
    }
}

TEST_P(StatusPageTest, ReceiptWithSessionsAndCouponsAreComplete)
{
    ZV_OPEN_TEMP_DB(main, GetParam());
    handWorkedStudent(main.db());
    StudentStatus s;
    ASSERT_TRUE(loadStudentStatus(main.db(), kStudent, kToday, &s));
    PageHeader h;
    h.instituteName = QStringLiteral("آموزشگاه");
    h.timeDate = QStringLiteral("10:00:00");

    const QString receipt = buildReceiptWithSessions(sourceTemplate(QStringLiteral("stdrcptmpl")), s,
                                                     s.payments.first(), h, QStringLiteral("کاربر"));
    EXPECT_TRUE(leftovers(receipt).isEmpty()) << leftovers(receipt).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(receipt.contains(QStringLiteral("<b>100,000</b>")));  // the document (the first shown)
    EXPECT_TRUE(receipt.contains(QStringLiteral("<b>4,800,000</b>"))); // row 1
    EXPECT_TRUE(receipt.contains(QStringLiteral("<b>1,500,000</b>"))); // row 3
    EXPECT_TRUE(receipt.contains(QStringLiteral("<b>2,000,000</b>"))); // row 10
    EXPECT_TRUE(receipt.contains(QStringLiteral("1405/09/12")));       // a session of the table
    {
        // On paper, read from the PDF: the sessions' table from "ردیف" on the right to the
        // session number on the left, the totals from the payments on the right, the issuer's
        // label before the issuer.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("receipt.nrfx"));
        const QString pdfPath = dir.filePath(QStringLiteral("receipt.pdf"));
        ASSERT_TRUE(reports::WriteReportFile(receipt, file));
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(pdfPath);
        ASSERT_TRUE(reports::printReportFileDirectly(file, &pdf));
        const QList<PdfWord> words = pdfWords(pdfPath);
        ASSERT_FALSE(words.isEmpty()) << "pdftotext could not read the receipt";
        const QStringList faults = rightToLeftFaults(words, {{QStringLiteral("ردیف"), QStringLiteral("تاریخ")},
                                                             {QStringLiteral("مربی"), QStringLiteral("وضعیت")},
                                                             {QStringLiteral("پرداختی"), QStringLiteral("جلسات")},
                                                             {QStringLiteral("صادر"), QStringLiteral("کاربر")}});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    const QString cell = sourceTemplate(QStringLiteral("sescopcell"));
    for (const QString &sheet : {QStringLiteral("sescopfrm"), QStringLiteral("sescopfrmnohdr"),
                                 QStringLiteral("sescopfrmreceipt")}) {
        const QString page = buildCoupons(sourceTemplate(sheet), cell, s, h, 0, 3);
        EXPECT_TRUE(leftovers(page).isEmpty()) << sheet.toStdString();
        // Seven sessions, three a page: three pages.
        EXPECT_EQ(page.count(QString::fromLatin1(reports::html::kPageBreak)), 2) << sheet.toStdString();
    }
    // Coupons in date order, numbered; from a date on only the later ones.
    const QString marked = QStringLiteral("<i>[sn]|[ses_date]|[ses_status]</i>");
    const QString page = buildCoupons(QStringLiteral("[coupons]"), marked, s, h, 14051001, 10);
    EXPECT_EQ(page, QStringLiteral("<i>1|1405/10/01|فعال</i>\n<i>2|1405/10/05|%1</i>")
                        .arg(sessions::codeName(sessions::Temporary, 14051005)));
}

ZV_ACCOUNTING_BACKENDS(StatusPageTest);

} // namespace
