#pragma once

class Prompter;
class QWidget;
namespace theory::ui {
class RangeWindow;
}

namespace figures::ui {

// The chart beside the grid of a statistics window, with its print, PNG and PDF commands: the
// institute's and the educators' pass rates of the window's range, drawn again after each
// recompute; none for the other windows. Installed as the statistics windows' side panel.
QWidget *makeRangeChart(theory::ui::RangeWindow &window, Prompter &prompter);

} // namespace figures::ui
