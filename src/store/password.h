// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vestrolo {

// Password hashes of the operators: Argon2id through libsodium, a fresh
// random salt for every password, salt and cost parameters kept in the text
// of the hash. Passwords are used without leading and trailing blanks. No
// password is ever kept anywhere but as its hash.
namespace Password {
// The hash text to store in `密码`. Throws StoreError if hashing fails.
QString hash(const QString &password);
// Whether the typed password matches the stored hash.
bool verify(const QString &storedHash, const QString &password);
// Whether a stored hash was made with weaker limits than today's.
bool needsRehash(const QString &storedHash);
} // namespace Password

} // namespace vestrolo
