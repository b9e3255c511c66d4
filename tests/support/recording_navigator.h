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
        QString window; // "statusPage", "studentRecord", "pickStudent", "educatorRecord", "board",
                        // "report", "archive"
        int id = 0;     // the student or educator; 0 for the others
        int year = 0, month = 0;
        bool viewOnly = false;
        QString file;   // the report file
        QList<int> ids; // the students sent to the archive
    };

    RecordingNavigator() { Navigator::setCurrent(this); }
    ~RecordingNavigator() override { Navigator::setCurrent(nullptr); }

    void openStatusPage(QWidget *, int studentId) override { record(QStringLiteral("statusPage"), studentId); }
    void openStudentRecord(QWidget *, int studentId) override { record(QStringLiteral("studentRecord"), studentId); }
    int pickStudent(QWidget *) override
    {
        record(QStringLiteral("pickStudent"));
        return pickedStudent;
    }
    void openEducatorRecord(QWidget *, int educatorId) override { record(QStringLiteral("educatorRecord"), educatorId); }
    void openBoard(QWidget *, int educatorId, int year, int month, bool viewOnly) override
    {
        Call &call = record(QStringLiteral("board"), educatorId);
        call.year = year;
        call.month = month;
        call.viewOnly = viewOnly;
    }
    void openReport(QWidget *, const QString &reportFile, Prompter &) override
    {
        record(QStringLiteral("report")).file = reportFile;
    }
    bool moveToArchive(QWidget *, const QList<int> &studentIds, Prompter &prompter) override
    {
        record(QStringLiteral("archive")).ids = studentIds;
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

    QList<Call> calls;
    int pickedStudent = 0; // what pickStudent answers
    std::function<bool(const QList<int> &, Prompter &)> archiveMover;

private:
    Call &record(const QString &window, int id = 0)
    {
        Call call;
        call.window = window;
        call.id = id;
        calls << call;
        return calls.last();
    }
};
