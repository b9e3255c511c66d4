/*
 * Lends the board and the daily book the waiting list's answers through the shared
 * sessions::WaitingHooks object, and registers the "waiting.list" window command. installHooks
 * fills four hooks: marks for a month, marks for a day, the slot offer, and filling sessions from
 * the list. bindCommands installs the hooks before binding, so binding the command also wires
 * them.
 */
#include "waiting_commands.h"

#include "candidates_dialog.h"
#include "waiting_window.h"

#include "calendar/solar_date.h"
#include "controls/ui/command_binder.h"
#include "sessions/ui/waiting_hooks.h"
#include "waiting/waiting_list.h"

namespace waiting::ui {

// Fails the build if the waiting list's right and the one sessions checks ever differ.
static_assert(kRight == sessions::kWaitingListRight);

void installHooks()
{
    sessions::WaitingHooks &h = sessions::WaitingHooks::current();
    h.monthMarks = [](Database &db, int educatorId, int year, int month) {
        QSet<int> marks;
        QVector<FreeSlot> freeSlots;
        QVector<QVector<Candidate>> found;
        // Any read failure gives an empty set, so the month simply shows no marks.
        if (!freeSlotsOfMonth(db, educatorId, year, month, freeSlots) || !findCandidates(db, freeSlots, found))
            return marks;
        for (int i = 0; i < freeSlots.size(); ++i)
            if (!found.at(i).isEmpty())
                marks.insert(freeSlots.at(i).date % 100 * 10 + freeSlots.at(i).position);
        return marks;
    };
    h.dayMarks = [](Database &db, int date) {
        QSet<qint64> marks;
        QVector<FreeSlot> freeSlots;
        QVector<QVector<Candidate>> found;
        if (!freeSlotsOfDay(db, date, freeSlots) || !findCandidates(db, freeSlots, found))
            return marks;
        for (int i = 0; i < freeSlots.size(); ++i)
            if (!found.at(i).isEmpty())
                marks.insert(sessions::dayMarkKey(freeSlots.at(i).educatorId, freeSlots.at(i).position));
        return marks;
    };
    h.offerSlot = &offerSlot;
    // Only the booked part of the fill result is handed back to the caller.
    h.fillFromList = [](Database &db, Prompter &prompter, int educatorId, int fromDate, int toDate, bool confirm) {
        return fillFromWaitingList(db, educatorId, fromDate, toDate, confirm, prompter).booked;
    };
}

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    installHooks();
    b.bind(QStringLiteral("waiting.list"), modalWindow<WaitingWindow>(b, s));
}

} // namespace waiting::ui
