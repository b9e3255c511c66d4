/*
 * Checks that an Outcome carries its message number, title, icon and arguments into what a
 * ScriptedPrompter records. It also checks that show() returns whether the outcome counts as
 * success. Each case builds an outcome, compares its text, then shows it once on a fresh prompter
 * and inspects what was recorded.
 */
#include "base/outcome.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

TEST(Outcome, ArgumentsFillTheNumberedTextsPlaceholders)
{
    struct Case {
        int message;
        QStringList args;
        QString text;
    };
    // Each argument replaces the numbered placeholder in the stored text. With no arguments the
    // text equals texts::get of the same number, so the placeholder is left unfilled.
    const Case cases[] = {
        {14166, {QStringLiteral("1405/02/20")},
         QStringLiteral("[14166] این هنرجو در تاریخ 1405/02/20 در امتحان عملی قبول گردیده است.")},
        {14013, {QStringLiteral("4")},
         QStringLiteral("[14013] طول اسم رمز شما کوتاه است، اسم رمز حداقل باید دارای 4 حرف باشد.")},
        {14001, {}, texts::get(14001)},
        {14166, {}, texts::get(14166)}, // no argument: the placeholder stays
    };
    for (const Case &c : cases) {
        const Outcome o = Outcome::refused(c.message, texts::TitleError, Icon::Stop, c.args);
        EXPECT_EQ(o.text(), c.text) << c.message;
        ScriptedPrompter p;
        EXPECT_FALSE(o.show(p));
        ASSERT_EQ(p.shown().size(), 1);
        EXPECT_EQ(p.shown().first().messageId, c.message);
        EXPECT_EQ(p.shown().first().text, c.text);
        EXPECT_EQ(p.shown().first().titleId, int(texts::TitleError));
        EXPECT_EQ(p.shown().first().icon, Icon::Stop);
    }
}

TEST(Outcome, EachKindShowsWhatItMeans)
{
    struct Case {
        Outcome outcome;
        bool ok;
        QList<int> ids;
        Icon icon;
    };
    // A bare refused() records nothing, while databaseError() records message 14001 with a stop
    // icon; only done() makes show() return true.
    const Case cases[] = {
        {Outcome::done(), true, {}, Icon::None},
        {Outcome::refused(), false, {}, Icon::None}, // the user's No: nothing more to say
        {Outcome::refused(14203, texts::TitleWarning, Icon::Exclamation), false, {14203}, Icon::Exclamation},
        {Outcome::databaseError(), false, {14001}, Icon::Stop},
    };
    for (const Case &c : cases) {
        ScriptedPrompter p;
        EXPECT_EQ(c.outcome.ok(), c.ok);
        EXPECT_EQ(c.outcome.dbError(), c.outcome.kind == Outcome::Kind::DatabaseError);
        EXPECT_EQ(c.outcome.show(p), c.ok);
        EXPECT_EQ(p.ids(), c.ids);
        if (!c.ids.isEmpty()) {
            EXPECT_EQ(p.shown().first().icon, c.icon);
        }
    }
}
