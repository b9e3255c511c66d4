/*
 * Builds the request's calendar text first, then proposes a file name in the exports folder
 * (created if missing) or the home folder and asks the chooser for a path. The text is written
 * only after a path is chosen, and the result is reported through the prompter. The chooser is a
 * parameter, so any function with the SavePathChooser signature can stand in for the dialog.
 */
#include "calendar_saving.h"

#include "base/folders.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "data/database.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>

namespace outreach::ui {

QString chooseCalendarPath(QWidget *parent, const QString &proposed)
{
    QFileDialog dialog(parent, texts::get(15308), proposed, texts::get(15309));
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the Persian labels of the program's own
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    dialog.setLabelText(QFileDialog::Accept, texts::get(15308));
    dialog.setLabelText(QFileDialog::Reject, texts::get(15325));
    dialog.setLabelText(QFileDialog::LookIn, texts::get(15336));
    dialog.setLabelText(QFileDialog::FileName, texts::get(15337));
    dialog.setLabelText(QFileDialog::FileType, texts::get(15338));
    dialog.selectFile(proposed);
    // Rejecting the dialog, or accepting it with no file, returns an empty path, which
    // saveCalendar takes to mean nothing is saved.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

bool saveCalendar(QWidget *parent, Database &db, Prompter &prompter, const CalendarRequest &request,
                  const SavePathChooser &choose)
{
    QByteArray text;
    // The export runs before the dialog, so a database failure is reported without asking the user
    // for a path.
    if (!exportCalendar(db, request, &text)) {
        prompter.databaseError();
        return false;
    }
    const QString folder = Folders::current().exports;
    // The folder is created first so that the dialog can open inside it, even on first use.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    const QString proposed = QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(calendarFileName(request));
    const QString path = choose(parent, proposed);
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed or
    // short write leaves any existing file at the path unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        prompter.showText(texts::get(15311).arg(QDir::toNativeSeparators(path)), texts::TitleError,
                          Icon::Stop, Buttons::Ok, 15311);
        return false;
    }
    prompter.showText(texts::get(15310).arg(QDir::toNativeSeparators(path)), texts::TitleInformation,
                      Icon::Information, Buttons::Ok, 15310);
    return true;
}

} // namespace outreach::ui
