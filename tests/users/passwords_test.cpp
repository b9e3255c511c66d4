/*
 * Exercises the password helpers. Hashing must give salted Argon2id strings that verify.
 * Verification reports, through an optional flag, whether a stored value should be rehashed at the
 * current cost. Stored values that are not Argon2id hashes are compared as plain text.
 */
#include "users/passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

class PasswordTest : public ::testing::Test
{
protected:
    // The hash cost is process-wide, so it is reset both before and after each test; a test that
    // raises it to Interactive cannot leak that cost into the next test, and Minimal keeps every
    // hash cheap.
    void SetUp() override { users::setHashCost(users::HashCost::Minimal); }
    void TearDown() override { users::setHashCost(users::HashCost::Minimal); }
};

TEST_F(PasswordTest, HashIsSaltedArgon2idAndVerifies)
{
    // A non-ASCII password with a space inside checks that the text survives the encoding used for
    // hashing and verifying.
    const QString password = QStringLiteral("رمز-عبور ۱۲۳");
    const QString a = users::hashPassword(password);
    const QString b = users::hashPassword(password);
    ASSERT_TRUE(a.startsWith(QLatin1String("$argon2id$"))) << a.toStdString();
    EXPECT_TRUE(users::isPasswordHash(a));
    // Two hashes of one password can only differ if each call draws a new salt; equal strings
    // would mean the salt is fixed.
    EXPECT_NE(a, b); // a fresh salt every time
    EXPECT_FALSE(a.contains(password));

    // rehash starts true, so the check below proves verifyPassword writes false for a hash made at
    // the current cost rather than leaving the flag untouched.
    bool rehash = true;
    EXPECT_TRUE(users::verifyPassword(a, password, &rehash));
    EXPECT_FALSE(rehash);
    EXPECT_TRUE(users::verifyPassword(b, password));
    // The wrong inputs are one character short, one trailing space, an empty string, and the hash
    // itself, which must not pass as its own password.
    for (const QString &wrong : {QStringLiteral("رمز-عبور ۱۲"), QStringLiteral("رمز-عبور ۱۲۳ "), QString(),
                                 a})
        EXPECT_FALSE(users::verifyPassword(a, wrong)) << wrong.toStdString();
}

TEST_F(PasswordTest, ProgramCostIsInteractive)
{
    users::setHashCost(users::HashCost::Interactive);
    const QByteArray hash = users::hashPassword(QStringLiteral("secret7")).toLatin1();
    ASSERT_FALSE(hash.isEmpty());
    // crypto_pwhash_str_needs_rehash returns 0 only when the parameters encoded in the hash match
    // the limits given, so this proves Interactive uses libsodium's interactive opslimit and
    // memlimit.
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    EXPECT_TRUE(users::verifyPassword(QString::fromLatin1(hash), QStringLiteral("secret7")));
}

TEST_F(PasswordTest, HashOfAnotherCostAsksForARehash)
{
    // SetUp made this hash at Minimal cost; raising the cost afterwards makes its stored
    // parameters stale, so the right password still verifies but must ask for a rehash.
    const QString cheap = users::hashPassword(QStringLiteral("secret7"));
    users::setHashCost(users::HashCost::Interactive);
    bool rehash = false;
    EXPECT_TRUE(users::verifyPassword(cheap, QStringLiteral("secret7"), &rehash));
    EXPECT_TRUE(rehash);
}

TEST_F(PasswordTest, PlainStoredPasswordMatchesOnlyExactly)
{
    struct Case {
        QString stored;
        QString typed;
        bool accepted;
    };
    // Plain stored text is compared case-sensitively and over its full length. An empty stored
    // value accepts nothing. A value shaped like an argon2i hash is still plain text, because only
    // Argon2id strings count as hashes.
    const Case cases[] = {
        {QStringLiteral("plain66"), QStringLiteral("plain66"), true},
        {QStringLiteral("plain66"), QStringLiteral("Plain66"), false},
        {QStringLiteral("plain66"), QStringLiteral("plain6"), false},
        {QStringLiteral("plain66"), QStringLiteral("plain666"), false},
        {QStringLiteral("رمزمن"), QStringLiteral("رمزمن"), true},
        {QString(), QString(), false}, // a row without a password lets nobody in
        {QStringLiteral("$argon2i$v=19$m=8,t=1,p=1$x$y"), QStringLiteral("$argon2i$v=19$m=8,t=1,p=1$x$y"),
         true}, // not ours: a plain password that happens to look like a hash of another kind
    };
    for (const Case &c : cases) {
        bool rehash = false;
        EXPECT_EQ(users::verifyPassword(c.stored, c.typed, &rehash), c.accepted)
            << c.stored.toStdString() << " / " << c.typed.toStdString();
        // rehash follows acceptance here: every accepted row is plain text and should be replaced
        // by a hash, and a refused row leaves the flag false.
        EXPECT_EQ(rehash, c.accepted) << c.stored.toStdString();
    }
}

} // namespace
