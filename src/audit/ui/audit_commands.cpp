/*
 * Registers the audit trail command so it opens AuditWindow as a modal window.
 */
#include "audit_commands.h"

#include "audit_window.h"

#include "controls/ui/command_binder.h"

namespace audit::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    b.bind(QStringLiteral("audit.trail"), modalWindow<AuditWindow>(b, s));
}

} // namespace audit::ui
