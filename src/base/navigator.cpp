/*
 * Keeps the navigator in use: a pointer set by setCurrent(), and, when it is null, a built-in
 * navigator that opens nothing and only logs each call.
 */
#include "navigator.h"

#include <QtGlobal>

namespace {

// Answers as if each window closed with nothing done: false from the boolean calls and 0, no
// student, from pickStudent().
class UnconnectedNavigator final : public Navigator
{
public:
    void openStatusPage(QWidget *, int id) override { missing("status page", id); }
    bool openStudentRecord(QWidget *, int id) override
    {
        missing("student record", id);
        return false;
    }
    bool openStudentReceipt(QWidget *, int id) override
    {
        missing("student receipt", id);
        return false;
    }
    void openStudentTheory(QWidget *, int id) override { missing("student theory", id); }
    int pickStudent(QWidget *) override
    {
        missing("student search", 0);
        return 0;
    }
    void openEducatorRecord(QWidget *, int id) override { missing("educator record", id); }
    void openEducatorPayment(QWidget *, int id) override { missing("educator payment", id); }
    void openBoard(QWidget *, int id, int, int, bool, int) override { missing("board", id); }
    void openBoardNote(QWidget *, int id, int, int) override { missing("board note", id); }
    void openReport(QWidget *, const QString &, Prompter &) override { missing("report viewer", 0); }
    void saveCalendar(QWidget *, int educatorId, int studentId) override
    {
        // Logs the educator's code when set, else the student's.
        missing("calendar", educatorId ? educatorId : studentId);
    }
    void openWishDialog(QWidget *, int studentId) override { missing("wish dialog", studentId); }
    bool moveToArchive(QWidget *, const QList<int> &, Prompter &, Debtors) override
    {
        missing("archive move", 0);
        return false;
    }

private:
    // One warning per call, naming the window and the code asked for, with 0 where none applies.
    static void missing(const char *window, int id) { qWarning("navigator: no navigator installed for the %s (%d)", window, id); }
};

UnconnectedNavigator s_unconnected;
Navigator *s_current = nullptr;

} // namespace

Navigator &Navigator::current()
{
    // The installed navigator is not owned and must outlive its use through current().
    return s_current ? *s_current : s_unconnected;
}

void Navigator::setCurrent(Navigator *navigator)
{
    s_current = navigator;
}
