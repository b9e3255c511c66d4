#pragma once
#include "base/prompter.h"

#include <QList>
#include <QString>

// A Prompter for tests: records every prompt and answers from a script (then with a default).
class ScriptedPrompter : public Prompter
{
public:
    explicit ScriptedPrompter(QList<Answer> answers = {}, Answer fallback = Answer::Ok)
        : m_answers(std::move(answers)), m_fallback(fallback)
    {
    }

    void queue(Answer a) { m_answers.append(a); }
    const QList<Prompt> &shown() const { return m_shown; }
    // The message ids shown, in order (0 for a text without a number).
    QList<int> ids() const;
    void clear() { m_shown.clear(); }

protected:
    Answer ask(const Prompt &prompt) override;

private:
    QList<Answer> m_answers;
    Answer m_fallback;
    QList<Prompt> m_shown;
};
