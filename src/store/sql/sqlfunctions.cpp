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

// One value of a row as the hashes see it: SQLite's kind of value and its
// content.
using HashedValue = RowDigest::Value;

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

// The aggregate's state, made with the first row and gone with the last
// call: the digest of the rows so far, and room for one row's values.
struct DigestState {
    RowDigest digest;
    std::vector<RowDigest::Value> row;
};

void digestStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto **slot = static_cast<DigestState **>(sqlite3_aggregate_context(context, sizeof(DigestState *)));
    if (!slot) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!*slot)
        *slot = new DigestState;
    std::vector<RowDigest::Value> &row = (*slot)->row;
    row.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        row[size_t(i)] = hashedValue(values[i]);
    if (!(*slot)->digest.addRow(count, row.data()))
        sqlite3_result_error(context, "vestrolo_digest: rows out of the order of their places", -1);
}

void digestFinal(sqlite3_context *context)
{
    auto **slot = static_cast<DigestState **>(sqlite3_aggregate_context(context, 0));
    const QByteArray value = slot && *slot ? (*slot)->digest.value() : RowDigest().value();
    sqlite3_result_blob(context, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    if (slot)
        delete *slot;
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

struct RowDigest::State {
    crypto_generichash_state hash;
    // The rows written since the last update of the hash: the hash takes
    // them many at a time, which costs less than a row at a time.
    std::string pending;
    qint64 lastPlace = 0;
    bool started = false;
};

namespace {
static_assert(RowDigest::kBytes == crypto_generichash_BYTES);
constexpr size_t kPendingBytes = 32 * 1024;

void append(std::string &to, quint64 number, int bytes)
{
    char little[8];
    qToLittleEndian(number, little);
    to.append(little, size_t(bytes));
}
} // namespace

RowDigest::RowDigest() : m_state(std::make_unique<State>())
{
    crypto_generichash_init(&m_state->hash, nullptr, 0, kBytes);
    m_state->pending.reserve(kPendingBytes + 4096);
}

RowDigest::~RowDigest() = default;

bool RowDigest::addRow(int count, const Value *values)
{
    State &state = *m_state;
    if (count < 1 || values[0].type != SQLITE_INTEGER || (state.started && values[0].integer <= state.lastPlace))
        return false;
    state.lastPlace = values[0].integer;
    state.started = true;
    std::string &out = state.pending;
    append(out, quint32(count), 4);
    for (int i = 0; i < count; ++i) {
        const Value &v = values[i];
        out.push_back(char(v.type));
        if (v.type == SQLITE_INTEGER) {
            append(out, quint64(v.integer), 8);
        } else if (v.type == SQLITE_FLOAT) {
            quint64 bits = 0;
            std::memcpy(&bits, &v.number, sizeof bits);
            append(out, bits, 8);
        } else if (v.type != SQLITE_NULL) {
            append(out, quint64(v.length), 8);
            out.append(v.bytes, size_t(v.length));
        }
    }
    if (out.size() >= kPendingBytes) {
        crypto_generichash_update(&state.hash, reinterpret_cast<const unsigned char *>(out.data()), out.size());
        out.clear();
    }
    return true;
}

void RowDigest::add(const QVariantList &values)
{
    std::vector<Value> row(size_t(values.size()));
    std::vector<QByteArray> texts(size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values[i];
        Value &v = row[size_t(i)];
        if (value.isNull()) {
            v.type = SQLITE_NULL;
        } else if (value.metaType() == QMetaType::fromType<QString>() || value.metaType() == QMetaType::fromType<QByteArray>()) {
            const bool text = value.metaType() == QMetaType::fromType<QString>();
            v.type = text ? SQLITE_TEXT : SQLITE_BLOB;
            texts[size_t(i)] = text ? value.toString().toUtf8() : value.toByteArray();
            v.bytes = texts[size_t(i)].constData();
            v.length = texts[size_t(i)].size();
        } else if (value.metaType() == QMetaType::fromType<double>()) {
            v.type = SQLITE_FLOAT;
            v.number = value.toDouble();
        } else {
            v.type = SQLITE_INTEGER;
            v.integer = value.toLongLong();
        }
    }
    if (!addRow(int(row.size()), row.data()))
        throw StoreError(QStringLiteral("数据行的次序错乱。"));
}

QByteArray RowDigest::value()
{
    State &state = *m_state;
    crypto_generichash_update(&state.hash, reinterpret_cast<const unsigned char *>(state.pending.data()), state.pending.size());
    state.pending.clear();
    QByteArray digest(kBytes, Qt::Uninitialized);
    crypto_generichash_final(&state.hash, reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()));
    return digest;
}

} // namespace vestrolo
