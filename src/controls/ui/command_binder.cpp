/*
 * Gives a zero row number while another page or the background is shown, or when the page is not a
 * RowPage, so callers need only test for zero.
 */
#include "command_binder.h"

#include "base/prompter.h"
#include "base/texts.h"

#include <QWidget>

int CommandBinder::shownRowId(int code) const
{
    if (!pageShown() || currentPage() != code)
        return 0;
    const auto *page = dynamic_cast<const RowPage *>(pageWidget(code));
    return page ? page->chosenRowId() : 0;
}

void showChooseRowFirst(Prompter &prompter)
{
    prompter.showText(QStringLiteral("ابتدا ردیف مورد نظر را در جدول انتخاب کنید."), texts::TitleMessage,
                      Icon::Information);
}
