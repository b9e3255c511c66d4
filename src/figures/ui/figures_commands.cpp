/*
 * Binds the figures.charts command to a modal FiguresWindow and installs makeRangeChart as the
 * statistics windows' side panel maker.
 */
#include "figures_commands.h"

#include "figures_window.h"
#include "range_chart.h"

#include "controls/ui/command_binder.h"
#include "theory/ui/evaluation_windows.h"

namespace figures::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    b.bind(QStringLiteral("figures.charts"), modalWindow<FiguresWindow>(b, s));
    theory::ui::RangeWindow::setSidePanelMaker(&makeRangeChart);
}

} // namespace figures::ui
