#include "command_binder.h"

#include "base/prompter.h"
#include "base/texts.h"

void showChooseRowFirst(Prompter &prompter)
{
    prompter.showText(QStringLiteral("ابتدا ردیف مورد نظر را در جدول انتخاب کنید."), texts::TitleMessage,
                      Icon::Information);
}
