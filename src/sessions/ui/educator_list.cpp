#include "educator_list.h"

#include <QComboBox>

bool addEducatorChoices(QComboBox *list, Database &db, sessions::EducatorScope scope)
{
    QVector<sessions::EducatorChoice> choices;
    if (!sessions::educatorChoices(db, scope, &choices))
        return false;
    for (const sessions::EducatorChoice &e : choices)
        list->addItem(e.label, e.id);
    return true;
}
