/*
 * Builds refusal and database-error results and turns them into prompts. text() fills a numbered
 * message's placeholders from args in order. show() picks the plain numbered prompt when there are
 * no arguments and the formatted one otherwise.
 */
#include "outcome.h"

Outcome Outcome::refused(int message, int title, Icon icon, const QStringList &args)
{
    Outcome o;
    o.kind = Kind::Refused;
    o.message = message;
    o.args = args;
    o.title = title;
    o.icon = icon;
    return o;
}

Outcome Outcome::databaseError()
{
    Outcome o;
    o.kind = Kind::DatabaseError;
    return o;
}

QString Outcome::text() const
{
    const QString numbered = texts::get(message);
    QString out;
    int next = 0;
    for (int i = 0; i < numbered.size(); ++i) {
        const QChar c = numbered.at(i);
        // Once the arguments run out, each later '%' is copied as is. For example, "%d of %d" with
        // args {"3"} gives "3 of %d".
        if (c != QLatin1Char('%') || next >= args.size()) {
            out += c;
            continue;
        }
        out += args.at(next++);
        // A 'd' or 's' right after the '%' is part of the placeholder and is dropped. Any other
        // letter, as in "%x", is kept after the argument.
        if (i + 1 < numbered.size() && (numbered.at(i + 1) == QLatin1Char('d') || numbered.at(i + 1) == QLatin1Char('s')))
            ++i;
    }
    return out;
}

bool Outcome::show(Prompter &prompter) const
{
    switch (kind) {
    case Kind::Done:
        return true;
    case Kind::DatabaseError:
        prompter.databaseError();
        return false;
    case Kind::Refused:
        break;
    }
    // A refusal the user chose by answering No has no message, so nothing is shown.
    if (message == 0)
        return false;
    if (args.isEmpty()) {
        prompter.show(message, title, icon);
        return false;
    }
    // The message number goes along with the formatted text so that a scripted Prompter can still
    // tell which message it was.
    prompter.showText(text(), title, icon, Buttons::Ok, message);
    return false;
}
