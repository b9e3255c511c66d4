#pragma once
#include "prompter.h"
#include "texts.h"

#include <QStringList>

// The result of a core operation that a user can be refused: done; refused, with the numbered
// message that says why (its arguments fill the text's placeholders) or without one (the user
// answered a question with No); or a database error. The core decides, the caller shows it
// through the Prompter when it is ready to (show()).
struct Outcome {
    enum class Kind { Done, Refused, DatabaseError };

    Kind kind = Kind::Done;
    int message = 0; // the refusal's numbered text; 0 for a refusal the user chose
    QStringList args;
    int title = texts::TitleError;
    Icon icon = Icon::Stop;

    bool ok() const { return kind == Kind::Done; }
    bool dbError() const { return kind == Kind::DatabaseError; }

    static Outcome done() { return {}; }
    static Outcome refused(int message = 0, int title = texts::TitleError, Icon icon = Icon::Stop,
                           const QStringList &args = {});
    static Outcome databaseError();

    // The refusal's text: the numbered message with each argument in place of the next
    // placeholder of the text ("%", "%d" or "%s", as the numbered texts write them).
    QString text() const;
    // Shows the refusal's message (with its arguments) or the database error (14001); shows
    // nothing when done or refused without a message. Returns ok().
    bool show(Prompter &prompter) const;
};

// The result of a form's save: done, or refused naming the field (an enum of the form's own, with
// a None) that its window selects; the messages were shown by the rule itself.
template <typename Field>
struct FormOutcome {
    bool ok = false;
    Field focus = Field::None;
    static FormOutcome done() { return {true, Field::None}; }
    static FormOutcome refused(Field f = Field::None) { return {false, f}; }
};
