// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/password.h"

#include "store/sql/storeerror.h"

#include <sodium.h>

namespace vestrolo {

namespace {
void ensureSodium()
{
    // The static makes sodium_init() run once, even with several threads. It returns 1 when the
    // library was already initialised, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw StoreError(QStringLiteral("密码组件无法初始化"));
}

// The typed password as UTF-8 bytes, trimmed; wiped when it goes.
class SecretBytes {
public:
    // hash() and verify() both trim here, so a password typed as " abc " matches one stored as
    // "abc".
    explicit SecretBytes(const QString &password) : m_bytes(password.trimmed().toUtf8()) {}
    // sodium_memzero() is used because a compiler may drop a plain memset() on memory about to be
    // freed.
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};
} // namespace

QString Password::hash(const QString &password)
{
    ensureSodium();
    SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw StoreError(QStringLiteral("内存不足，无法生成密码"));
    return QString::fromLatin1(out);
}

bool Password::verify(const QString &storedHash, const QString &password)
{
    ensureSodium();
    const QByteArray stored = storedHash.trimmed().toLatin1();
    // An account without a hash matches no password, not even an empty one.
    if (stored.isEmpty())
        return false;
    SecretBytes secret(password);
    // Salt and limits are read from the stored text, so hashes made with other limits still
    // verify.
    return crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
}

bool Password::needsRehash(const QString &storedHash)
{
    ensureSodium();
    const QByteArray stored = storedHash.trimmed().toLatin1();
    // Any difference from today's limits counts, stronger ones included, and so does text that is
    // no valid hash.
    return crypto_pwhash_str_needs_rehash(stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
           != 0;
}

} // namespace vestrolo
