/*
 * Registers the theory commands with the binder, mapping each command name to a factory that opens
 * its window modally with the shared services.
 */
#include "theory_commands.h"

#include "classes_window.h"
#include "evaluation_windows.h"

#include "controls/ui/command_binder.h"

namespace theory::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    b.bind(QStringLiteral("theory.classes"), modalWindow<ClassesWindow>(b, s));
    // The exam lists; the post list moves its students through the navigator's archive move.
    b.bind(QStringLiteral("theory.exams"), modalWindow<ExamMenuDialog>(b, s));
    // One factory is bound under two names, so both commands open the same evaluation window.
    const auto instituteEvaluation = modalWindow<InstituteEvaluationWindow>(b, s);
    b.bind(QStringLiteral("institute.statistics"), instituteEvaluation);
    b.bind(QStringLiteral("theory.instituteEvaluation"), instituteEvaluation);
    b.bind(QStringLiteral("theory.educatorEvaluation"), modalWindow<EducatorEvaluationWindow>(b, s));
    b.bind(QStringLiteral("theory.acceptance"), modalWindow<AcceptanceWindow>(b, s));
}

} // namespace theory::ui
