/*
 * Hashes and checks passwords with libsodium's Argon2id, at a cost set process-wide by
 * setHashCost. hashPassword and verifyPassword start libsodium once through sodiumReady, copy the
 * password into a Secret that wipes its bytes on leaving scope, and read the cost from g_cost.
 * verifyPassword also accepts a stored plain password and then asks for a rehash.
 */
#include "passwords.h"

#include <QByteArray>
#include <sodium.h>

namespace users {
namespace {

// Shared by hashing and by the needs-rehash check, so a stored hash made at another cost is
// flagged for rehash.
HashCost g_cost = HashCost::Interactive;

bool sodiumReady()
{
    // A function-local static: sodium_init runs once, and if it fails every later hash and check
    // fails too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

unsigned long long opsLimit()
{
    return g_cost == HashCost::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE
                                           : crypto_pwhash_OPSLIMIT_MIN;
}

size_t memLimit()
{
    return g_cost == HashCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE
                                           : crypto_pwhash_MEMLIMIT_MIN;
}

// The UTF-8 bytes of a password, wiped when they go out of scope.
class Secret
{
public:
    explicit Secret(const QString &text) : m_bytes(text.toUtf8()) {}
    ~Secret() { sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size())); }
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;
    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// Every Argon2id string written by crypto_pwhash_str_alg starts with this, which tells a hash from
// a plain password.
const char kPrefix[] = "$argon2id$";

} // namespace

void setHashCost(HashCost cost)
{
    g_cost = cost;
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(kPrefix));
}

QString hashPassword(const QString &password)
{
    if (!sodiumReady())
        return {};
    const Secret secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), opsLimit(), memLimit(),
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &stored, const QString &typed, bool *needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    if (stored.isEmpty() || !sodiumReady())
        return false;
    const Secret secret(typed);

    if (isPasswordHash(stored)) {
        const QByteArray hash = stored.toLatin1();
        if (crypto_pwhash_str_verify(hash.constData(), secret.data(), secret.size()) != 0)
            return false;
        if (needsRehash)
            *needsRehash = crypto_pwhash_str_needs_rehash(hash.constData(), opsLimit(), memLimit()) != 0;
        return true;
    }

    // A plain password written before hashing: compare every byte, not stopping at the first
    // difference.
    const Secret plain(stored);
    // Unequal lengths fail before the byte comparison, which needs both buffers to have one size.
    if (plain.size() != secret.size())
        return false;
    if (sodium_memcmp(plain.data(), secret.data(), static_cast<size_t>(secret.size())) != 0)
        return false;
    if (needsRehash)
        *needsRehash = true;
    return true;
}

} // namespace users
