/*
 * Each prompt is kept in the order asked; answers come from the queued script first, then the
 * fallback.
 */
#include "scripted_prompter.h"

QList<int> ScriptedPrompter::ids() const
{
    QList<int> out;
    for (const Prompt &p : m_shown)
        out.append(p.messageId);
    return out;
}

Answer ScriptedPrompter::ask(const Prompt &prompt)
{
    m_shown.append(prompt);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return m_fallback;
}
