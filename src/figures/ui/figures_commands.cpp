#include "figures_commands.h"

#include "figures_window.h"

#include "controls/ui/command_binder.h"

namespace figures::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    b.bind(QStringLiteral("figures.charts"), modalWindow<FiguresWindow>(b, s));
}

} // namespace figures::ui
