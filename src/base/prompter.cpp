/*
 * Fills a Prompt from numbered texts or from a given text and hands it to the subclass's ask,
 * whose answer each call returns.
 */
#include "prompter.h"

#include "texts.h"

Answer Prompter::show(int messageId, int titleId, Icon icon, Buttons buttons)
{
    Prompt p;
    p.messageId = messageId;
    p.text = texts::get(messageId);
    p.titleId = titleId;
    // An unknown title number gives an empty title, because texts::get returns an empty string for
    // it.
    p.title = texts::get(titleId);
    p.icon = icon;
    p.buttons = buttons;
    return ask(p);
}

Answer Prompter::showText(const QString &text, int titleId, Icon icon, Buttons buttons,
                          int messageId)
{
    Prompt p;
    p.messageId = messageId;
    p.text = text;
    p.titleId = titleId;
    // The title is always looked up by number, even when the text is given directly.
    p.title = texts::get(titleId);
    p.icon = icon;
    p.buttons = buttons;
    return ask(p);
}

void Prompter::databaseError()
{
    show(14001, texts::TitleError, Icon::Stop);
}

void Prompter::accessDenied()
{
    show(14062, texts::TitleAlert, Icon::Exclamation);
}
