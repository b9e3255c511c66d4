#pragma once
#include "base/navigator.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A navigator for tests: installed while it lives, it records every window asked for and opens
// none, unless a test hands it the real action of a call.
class RecordingNavigator final : public Navigator
{
public:
    struct Call {
        QString window; // "statusPage", "studentRecord", "studentReceipt", "studentTheory",
                        // "pickStudent", "educatorRecord", "educatorPayment", "board", "boardNote",
                        // "report", "archive", "calendar", "wishDialog"
        int id = 0;     // the student or educator; 0 for the others
        int year = 0, month = 0;
        bool viewOnly = false;
        int studentId = 0; // the board's active student
        QString file;      // the report file
        QList<int> ids;    // the students sent to the archive
        Debtors debtors = Debtors::Ask;
    };

    static Call call(const char *window, int id = 0)
    {
        Call c;
        c.window = QLatin1String(window);
        c.id = id;
        return c;
    }

    RecordingNavigator() { Navigator::setCurrent(this); }
    ~RecordingNavigator() override { Navigator::setCurrent(nullptr); }

    void openStatusPage(QWidget *, int studentId) override { calls << call("statusPage", studentId); }
    bool openStudentRecord(QWidget *, int studentId) override
    {
        calls << call("studentRecord", studentId);
        return recordEditor ? recordEditor(studentId) : false;
    }
    bool openStudentReceipt(QWidget *, int studentId) override
    {
        calls << call("studentReceipt", studentId);
        return false;
    }
    void openStudentTheory(QWidget *, int studentId) override
    {
        calls << call("studentTheory", studentId);
        if (theoryEditor)
            theoryEditor(studentId);
    }
    int pickStudent(QWidget *) override
    {
        calls << call("pickStudent");
        return studentPicker ? studentPicker() : pickedStudent;
    }
    void openEducatorRecord(QWidget *, int educatorId) override
    {
        calls << call("educatorRecord", educatorId);
    }
    void openEducatorPayment(QWidget *, int educatorId) override
    {
        calls << call("educatorPayment", educatorId);
    }
    void openBoard(QWidget *, int educatorId, int year, int month, bool viewOnly, int studentId) override
    {
        Call c = call("board", educatorId);
        c.year = year;
        c.month = month;
        c.viewOnly = viewOnly;
        c.studentId = studentId;
        calls << c;
    }
    void openBoardNote(QWidget *, int educatorId, int year, int month) override
    {
        Call c = call("boardNote", educatorId);
        c.year = year;
        c.month = month;
        calls << c;
    }
    void openReport(QWidget *, const QString &reportFile, Prompter &) override
    {
        Call c = call("report");
        c.file = reportFile;
        calls << c;
        if (reportShown)
            reportShown(reportFile);
    }
    void saveCalendar(QWidget *, int educatorId, int studentId) override
    {
        Call c = call("calendar", educatorId);
        c.studentId = studentId;
        calls << c;
    }
    void openWishDialog(QWidget *, int studentId) override { calls << call("wishDialog", studentId); }
    bool moveToArchive(QWidget *, const QList<int> &studentIds, Prompter &prompter, Debtors debtors) override
    {
        Call c = call("archive");
        c.ids = studentIds;
        c.debtors = debtors;
        calls << c;
        return archiveMover ? archiveMover(studentIds, prompter) : false;
    }

    QStringList windows() const
    {
        QStringList names;
        for (const Call &c : calls)
            names << c.window;
        return names;
    }
    QStringList reports() const
    {
        QStringList files;
        for (const Call &c : calls)
            if (c.window == QLatin1String("report"))
                files << c.file;
        return files;
    }
    // The ids of the calls to one window, in order.
    QList<int> idsOf(const QString &window) const
    {
        QList<int> ids;
        for (const Call &c : calls)
            if (c.window == window)
                ids << c.id;
        return ids;
    }

    QList<Call> calls;
    int pickedStudent = 0;                  // what pickStudent answers
    std::function<int()> studentPicker;     // or this, when set
    std::function<bool(int)> recordEditor;  // the record's real action: true when it changed
    // Stands in for the student's theory window (what it changes, if anything).
    std::function<void(int)> theoryEditor;
    std::function<bool(const QList<int> &, Prompter &)> archiveMover;
    std::function<void(const QString &file)> reportShown; // told of each report shown
};
