/*
 * Fills Qt lists with the educators to choose from. addEducatorChoices appends each choice's label
 * with its id as the item's data. pickEducator shows the same choices in a modal right-to-left
 * combo input dialog and maps the chosen label back to an id. Both read the choices through
 * sessions::educatorChoices. On a read failure the first returns false, and the second reports a
 * database error and returns 0.
 */
#include "educator_list.h"

#include "base/prompter.h"

#include <QComboBox>
#include <QInputDialog>

bool addEducatorChoices(QComboBox *list, Database &db, sessions::EducatorScope scope)
{
    QVector<sessions::EducatorChoice> choices;
    if (!sessions::educatorChoices(db, scope, &choices))
        return false;
    for (const sessions::EducatorChoice &e : choices)
        list->addItem(e.label, e.id);
    return true;
}

int pickEducator(Database &db, Prompter &prompter, QWidget *parent, const QString &title)
{
    QVector<sessions::EducatorChoice> choices;
    if (!sessions::educatorChoices(db, sessions::EducatorScope::All, &choices)) {
        prompter.databaseError();
        return 0;
    }
    QStringList labels;
    for (const sessions::EducatorChoice &e : choices)
        labels << e.label;
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("educatorPicker"));
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(title);
    dialog.setLabelText(QStringLiteral("مربی:"));
    dialog.setComboBoxItems(labels);
    dialog.setComboBoxEditable(false);
    dialog.setMinimumWidth(320);
    dialog.setOkButtonText(QStringLiteral("تائید"));
    dialog.setCancelButtonText(QStringLiteral("انصراف"));
    // An empty list returns 0 without showing the dialog, because the || stops before exec() is
    // reached.
    if (labels.isEmpty() || dialog.exec() != QDialog::Accepted)
        return 0;
    // The id is found by matching the chosen text against the labels, so if two educators share a
    // label, the first one's id is returned.
    const int index = labels.indexOf(dialog.textValue());
    return index >= 0 ? choices.at(index).id : 0;
}
