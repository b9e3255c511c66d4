/*
 * Maps the Startup setting's values 0, 1 and 2 to a page and its right; any other value gives None
 * with right -1.
 */
#include "start_page.h"

namespace startup {

StartPage startPageFor(int startupSetting)
{
    switch (startupSetting) {
    case 0:
        return {StartPage::Planner, 149};
    case 1:
        return {StartPage::ImportantNotes, 148};
    case 2:
        return {StartPage::BalanceUpdate, 142};
    default:
        return {};
    }
}

} // namespace startup
