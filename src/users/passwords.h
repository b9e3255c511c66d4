#pragma once
#include <QString>

// Password storage. tUsers.PW holds an Argon2id hash string ("$argon2id$..."); a password is
// never kept, logged or shown in the clear. Rows written before hashing still hold the plain
// password: such a row is accepted when it matches exactly, and the caller rehashes it.
namespace users {

constexpr int kMinPasswordLength = 6;

// How much work a new hash costs. Interactive is the program's; tests may lower it.
enum class HashCost { Interactive, Minimal };
void setHashCost(HashCost cost);

bool isPasswordHash(const QString &stored);

// A new hash of password at the current cost; empty when hashing failed (out of memory).
QString hashPassword(const QString &password);

// True when typed is the password stored. needsRehash (optional) is set when the stored value
// is a plain password or a hash of another cost, so the caller should store a new hash. An
// empty stored value matches nothing.
bool verifyPassword(const QString &stored, const QString &typed, bool *needsRehash = nullptr);

} // namespace users
