// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/sqlfunctions.h"

#include "store/sql/storeerror.h"

#include <QtEndian>
#include <cstring>
#include <string>
#include <vector>

#include <sodium.h>
#include <sqlite3.h>

namespace vestrolo {

namespace {

// A stable 64-bit hash of bytes (the same on every machine and version, so
// that a backup checks out wherever it is restored): 8 bytes at a time,
// multiplied and folded, then mixed.
quint64 mix(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

quint64 hashBytes(quint64 h, const char *bytes, qsizetype length)
{
    constexpr quint64 kMultiplier = 0x9e3779b97f4a7c15ULL;
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8)
        h = (h ^ qFromLittleEndian<quint64>(bytes + i)) * kMultiplier;
    quint64 tail = 0;
    for (qsizetype k = 0; i + k < length; ++k)
        tail |= quint64(quint8(bytes[i + k])) << (8 * k);
    return mix((h ^ tail ^ quint64(length)) * kMultiplier);
}

// One value of a row as the hash sees it: SQLite's kind of value and its
// content.
struct HashedValue {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double number = 0;
    const char *bytes = nullptr;
    qsizetype length = 0;
};

HashedValue hashedValue(sqlite3_value *value)
{
    HashedValue v;
    v.type = sqlite3_value_type(value);
    if (v.type == SQLITE_INTEGER) {
        v.integer = sqlite3_value_int64(value);
    } else if (v.type == SQLITE_FLOAT) {
        v.number = sqlite3_value_double(value);
    } else if (v.type != SQLITE_NULL) {
        v.bytes = static_cast<const char *>(v.type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(value))
                                                                  : sqlite3_value_blob(value));
        v.length = sqlite3_value_bytes(value);
    }
    return v;
}

// The hash of one row's values with its place. The checksum of a table part
// is the sum (modulo 2^64) of its rows' hashes.
template <typename ValueAt>
quint64 rowHash(int count, ValueAt valueAt)
{
    quint64 h = 0x243f6a8885a308d3ULL;
    for (int i = 0; i < count; ++i) {
        const HashedValue v = valueAt(i);
        h = mix(h ^ quint64(v.type) ^ (quint64(i) << 8));
        if (v.type == SQLITE_INTEGER)
            h = mix(h ^ quint64(v.integer));
        else if (v.type == SQLITE_FLOAT)
            h = hashBytes(h, reinterpret_cast<const char *>(&v.number), sizeof v.number);
        else if (v.type != SQLITE_NULL)
            h = hashBytes(h, v.bytes, v.length);
    }
    return h;
}

void checksumStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    *sum += rowHash(count, [values](int i) { return hashedValue(values[i]); });
}

void checksumFinal(sqlite3_context *context)
{
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, sum ? qint64(*sum) : 0);
}

// --- vestrolo_digest -------------------------------------------------------------

void digestStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    // The digest of the rows so far, made with the first row and gone with
    // the last call.
    auto **digest = static_cast<RowDigest **>(sqlite3_aggregate_context(context, sizeof(RowDigest *)));
    if (!digest) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!*digest)
        *digest = new RowDigest;
    if (!(*digest)->add(count, values))
        sqlite3_result_error(context, "vestrolo_digest: rows out of the order of their places", -1);
}

void digestFinal(sqlite3_context *context)
{
    auto **digest = static_cast<RowDigest **>(sqlite3_aggregate_context(context, 0));
    const QByteArray value = digest && *digest ? (*digest)->value() : RowDigest().value();
    sqlite3_result_blob(context, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    if (digest)
        delete *digest;
}

// --- vestrolo_ordered -----------------------------------------------------------

// A value kept from the row before, to compare the next one with.
struct Held {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double number = 0;
    std::string bytes;
};

int classOf(int type)
{
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

// An integer against a real number, as SQLite compares them.
int compareIntReal(qint64 i, double r)
{
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    const auto y = qint64(r);
    if (i < y)
        return -1;
    if (i > y)
        return 1;
    const auto s = double(i);
    return s < r ? -1 : s > r ? 1 : 0;
}

// The held value against the new one: < 0 when it comes first.
int compare(const Held &a, sqlite3_value *b)
{
    const int typeB = sqlite3_value_type(b);
    const int classA = classOf(a.type), classB = classOf(typeB);
    if (classA != classB)
        return classA < classB ? -1 : 1;
    switch (classA) {
    case 0:
        return 0;
    case 1:
        if (a.type == SQLITE_INTEGER && typeB == SQLITE_INTEGER) {
            const qint64 j = sqlite3_value_int64(b);
            return a.integer < j ? -1 : a.integer > j ? 1 : 0;
        }
        if (a.type == SQLITE_INTEGER)
            return compareIntReal(a.integer, sqlite3_value_double(b));
        if (typeB == SQLITE_INTEGER)
            return -compareIntReal(sqlite3_value_int64(b), a.number);
        {
            const double r = sqlite3_value_double(b);
            return a.number < r ? -1 : a.number > r ? 1 : 0;
        }
    default: {
        const void *bytes = classA == 2 ? static_cast<const void *>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
        const size_t length = size_t(sqlite3_value_bytes(b));
        const size_t common = std::min(length, a.bytes.size());
        const int c = common ? std::memcmp(a.bytes.data(), bytes, common) : 0;
        if (c != 0)
            return c;
        return a.bytes.size() < length ? -1 : a.bytes.size() > length ? 1 : 0;
    }
    }
}

void hold(Held &held, sqlite3_value *value)
{
    held.type = sqlite3_value_type(value);
    if (held.type == SQLITE_INTEGER) {
        held.integer = sqlite3_value_int64(value);
    } else if (held.type == SQLITE_FLOAT) {
        held.number = sqlite3_value_double(value);
    } else if (held.type != SQLITE_NULL) {
        const void *bytes =
            held.type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(value)) : sqlite3_value_blob(value);
        held.bytes.assign(static_cast<const char *>(bytes), size_t(sqlite3_value_bytes(value)));
    }
}

struct OrderState {
    std::vector<Held> previous;
    bool started = false;
    bool ordered = true;
};

void orderedStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto **slot = static_cast<OrderState **>(sqlite3_aggregate_context(context, sizeof(OrderState *)));
    if (!slot) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!*slot)
        *slot = new OrderState;
    OrderState &state = **slot;
    if (!state.ordered)
        return;
    if (state.started) {
        int c = 0;
        for (int i = 0; i < count && c == 0; ++i)
            c = compare(state.previous[size_t(i)], values[i]);
        if (c >= 0) {
            state.ordered = false;
            return;
        }
    }
    state.previous.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        hold(state.previous[size_t(i)], values[i]);
    state.started = true;
}

void orderedFinal(sqlite3_context *context)
{
    auto **slot = static_cast<OrderState **>(sqlite3_aggregate_context(context, 0));
    const bool ordered = !slot || !*slot || (*slot)->ordered;
    if (slot)
        delete *slot;
    sqlite3_result_int(context, ordered ? 1 : 0);
}

} // namespace

void SqlFunctions::addTo(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sodium_init() < 0
        || sqlite3_create_function(db, "vestrolo_checksum", -1, flags, nullptr, nullptr, checksumStep, checksumFinal) != SQLITE_OK
        || sqlite3_create_function(db, "vestrolo_digest", -1, flags, nullptr, nullptr, digestStep, digestFinal) != SQLITE_OK
        || sqlite3_create_function(db, "vestrolo_ordered", -1, flags, nullptr, nullptr, orderedStep, orderedFinal) != SQLITE_OK)
        throw StoreError(QStringLiteral("数据库不能计算校验和。"));
}

// --- RowDigest -------------------------------------------------------------------

namespace {
static_assert(RowDigest::kBytes == crypto_generichash_BYTES);
// The rows written since the last update of the hash: the hash takes them
// many at a time, which costs less than a value at a time.
constexpr size_t kPendingBytes = 32 * 1024;
constexpr size_t kLongestNumber = 10; // a 64-bit number in LEB128
} // namespace

struct RowDigest::State {
    crypto_generichash_state hash;
    unsigned char pending[kPendingBytes];
    size_t used = 0;
    qint64 lastPlace = 0;
    bool started = false;

    void flush()
    {
        crypto_generichash_update(&hash, pending, used);
        used = 0;
    }
    // Where the next `bytes` go, the hash taking what is pending when they
    // would not fit.
    unsigned char *room(size_t bytes)
    {
        if (used + bytes > kPendingBytes)
            flush();
        return pending + used;
    }
    void endAt(const unsigned char *end) { used = size_t(end - pending); }
    static unsigned char *leb128(unsigned char *out, quint64 n)
    {
        for (; n >= 0x80; n >>= 7)
            *out++ = static_cast<unsigned char>(n | 0x80);
        *out++ = static_cast<unsigned char>(n);
        return out;
    }

    // Whether the place comes after the last row's; it is that row's now,
    // and the row begins with the number of its values.
    bool beginRow(int count, int type, qint64 place)
    {
        if (count < 1 || type != SQLITE_INTEGER || (started && place <= lastPlace))
            return false;
        lastPlace = place;
        started = true;
        endAt(leb128(room(kLongestNumber), quint64(count)));
        return true;
    }
    void integer(qint64 n)
    {
        unsigned char *out = room(1 + kLongestNumber);
        *out++ = SQLITE_INTEGER;
        endAt(leb128(out, (quint64(n) << 1) ^ quint64(n >> 63)));
    }
    void real(double r)
    {
        unsigned char *out = room(9);
        *out = SQLITE_FLOAT;
        qToLittleEndian(r, out + 1);
        used += 9;
    }
    void null()
    {
        *room(1) = SQLITE_NULL;
        used += 1;
    }
    // A text or a blob.
    void bytes(int type, const void *data, size_t length)
    {
        const bool fits = length <= kPendingBytes / 2;
        unsigned char *out = room(1 + kLongestNumber + (fits ? length : 0));
        *out++ = static_cast<unsigned char>(type);
        out = leb128(out, length);
        if (!fits) {
            endAt(out);
            flush();
            crypto_generichash_update(&hash, static_cast<const unsigned char *>(data), length);
            return;
        }
        if (length > 0) // (an empty text may have no bytes at all)
            std::memcpy(out, data, length);
        endAt(out + length);
    }
};

RowDigest::RowDigest() : m_state(std::make_unique<State>()) { crypto_generichash_init(&m_state->hash, nullptr, 0, kBytes); }

RowDigest::~RowDigest() = default;

bool RowDigest::add(int count, sqlite3_value **values)
{
    State &state = *m_state;
    if (!state.beginRow(count, count > 0 ? sqlite3_value_type(values[0]) : SQLITE_NULL,
                        count > 0 ? sqlite3_value_int64(values[0]) : 0))
        return false;
    // A text comes as the bytes where they lie (UTF-8, the encoding of every
    // file of the program's), without the copy that SQLite would make of it
    // to end it with a NUL.
    for (int i = 0; i < count; ++i) {
        sqlite3_value *v = values[i];
        switch (const int type = sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            state.integer(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            state.real(sqlite3_value_double(v));
            break;
        case SQLITE_NULL:
            state.null();
            break;
        default:
            state.bytes(type, sqlite3_value_blob(v), size_t(sqlite3_value_bytes(v)));
        }
    }
    return true;
}

void RowDigest::add(const QVariantList &values)
{
    State &state = *m_state;
    const bool placed = !values.isEmpty() && values.front().metaType() == QMetaType::fromType<qint64>();
    if (!state.beginRow(int(values.size()), placed ? SQLITE_INTEGER : SQLITE_NULL, placed ? values.front().toLongLong() : 0))
        throw StoreError(QStringLiteral("数据行的次序错乱。"));
    for (const QVariant &value : values) {
        if (value.isNull()) {
            state.null();
        } else if (value.metaType() == QMetaType::fromType<QString>()) {
            const QByteArray text = value.toString().toUtf8();
            state.bytes(SQLITE_TEXT, text.constData(), size_t(text.size()));
        } else if (value.metaType() == QMetaType::fromType<QByteArray>()) {
            const QByteArray blob = value.toByteArray();
            state.bytes(SQLITE_BLOB, blob.constData(), size_t(blob.size()));
        } else if (value.metaType() == QMetaType::fromType<double>()) {
            state.real(value.toDouble());
        } else {
            state.integer(value.toLongLong());
        }
    }
}

QByteArray RowDigest::value()
{
    State &state = *m_state;
    state.flush();
    QByteArray digest(kBytes, Qt::Uninitialized);
    crypto_generichash_final(&state.hash, reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()));
    return digest;
}

} // namespace vestrolo
