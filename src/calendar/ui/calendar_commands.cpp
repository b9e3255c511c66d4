/*
 * Binds the main window's month-calendar command: the calendar opens empty and, when a day is
 * picked, its full Persian long date is shown in an information box.
 */
#include "calendar_commands.h"

#include "month_calendar_dialog.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/persian_date_text.h"
#include "calendar/solar_date.h"
#include "controls/ui/command_binder.h"

namespace calendar::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    QWidget *frame = b.mainWindow();
    b.bind(QStringLiteral("tools.monthCalendar"), [s, frame] {
        // A chosen day is named in full, with Persian digits.
        const QString chosen = MonthCalendarDialog::pick(frame, QString());
        const SolarDate::Parsed day = SolarDate::ParseText(chosen);
        // An empty text means the calendar was closed without a pick; a parsed but empty date
        // names nothing.
        if (!chosen.isEmpty() && day.ok() && !day.isEmpty())
            s.prompter.showText(persianLongDate(SolarDate::MakeValue(day.year, day.month, day.day)),
                                texts::TitleInformation, Icon::Information);
    });
}

} // namespace calendar::ui
