#include "theory_commands.h"

#include "classes_window.h"
#include "evaluation_windows.h"

#include "controls/ui/command_binder.h"

namespace theory::ui {

void bindCommands(CommandBinder &b, const CommandServices &s)
{
    QWidget *frame = b.mainWindow();
    b.bind(QStringLiteral("theory.classes"), [s, frame] {
        ClassesWindow window(s.main, s.prompter, frame);
        window.exec();
    });
    // The exam lists; the post list moves its students through the navigator's archive move.
    b.bind(QStringLiteral("theory.exams"), [s, frame] {
        ExamMenuDialog menu(s.main, s.prompter, frame);
        menu.exec();
    });
    const auto instituteEvaluation = [s, frame] {
        InstituteEvaluationWindow window(s.main, s.prompter, frame);
        window.exec();
    };
    b.bind(QStringLiteral("institute.statistics"), instituteEvaluation);
    b.bind(QStringLiteral("theory.instituteEvaluation"), instituteEvaluation);
    b.bind(QStringLiteral("theory.educatorEvaluation"), [s, frame] {
        EducatorEvaluationWindow window(s.main, s.prompter, frame);
        window.exec();
    });
    b.bind(QStringLiteral("theory.acceptance"), [s, frame] {
        AcceptanceWindow window(s.main, s.prompter, frame);
        window.exec();
    });
}

} // namespace theory::ui
