#pragma once

// The start page chosen by the Startup setting: the right it needs and what it opens. The shell
// opens it after login; the balance update asks whether it is the one due at start.
namespace startup {

struct StartPage {
    enum Kind { None, Planner, ImportantNotes, BalanceUpdate };
    Kind kind = None;
    int right = -1;
};
StartPage startPageFor(int startupSetting);

} // namespace startup
