// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QVariantList>
#include <memory>

struct sqlite3;
struct sqlite3_value;

namespace vestrolo {

// The SQL functions of this program's own, for SQLite connections:
//
// vestrolo_checksum(v1, v2, ...), an aggregate: the sum (modulo 2^64) of a
// stable 64-bit hash of each row's values, the same on every machine and
// version, whatever order the rows come in. The checks of a database compare
// an index with its table by it; backup files of the first two versions keep
// it for each table part.
//
// vestrolo_digest(place, v1, v2, ...), an aggregate: the BLAKE2b hash (32
// bytes, a blob) of the rows in the order of their places, which must grow
// from row to row (an error otherwise); RowDigest says how each row is
// written into it. Later backup files keep it for each table part: two
// different parts share it only by a collision of BLAKE2b itself.
//
// vestrolo_ordered(v1, v2, ...), an aggregate: 1 when every row is greater
// than the row before it by SQLite's own comparison of values (NULL, then
// numbers, then text and blobs byte by byte), 0 otherwise; an index read in
// its own order gives 1.
namespace SqlFunctions {
// Makes them known to the connection; throws StoreError when SQLite refuses.
void addTo(sqlite3 *db);
} // namespace SqlFunctions

// vestrolo_digest over rows given one by one, each as the values a backup
// file stores (its place first): whole numbers, real numbers, text, blobs
// and nulls, as SQLite holds them. Each row goes into one BLAKE2b stream as
// the number of its values, then each value as its SQLite type (1 byte) and
// its content: a whole number zigzag-encoded, a real number as its 8 bytes
// (little-endian), a text (UTF-8) or a blob as its length and its bytes, a
// null as nothing more; counts, lengths and whole numbers in LEB128 (7 bits
// a byte, the last byte's high bit clear). Nothing of one value or row can
// pass for part of another, so that no change of a value, of a place or of
// the rows' order leaves the digest as it was.
class RowDigest {
public:
    RowDigest();
    ~RowDigest();
    RowDigest(const RowDigest &) = delete;
    RowDigest &operator=(const RowDigest &) = delete;

    static constexpr int kBytes = 32; // of a digest

    // Throws StoreError when the row's place does not come after the last.
    void add(const QVariantList &values);
    // The same for the values of an SQL function's call; false when the
    // place is not a whole number after the last row's.
    bool add(int count, sqlite3_value **values);
    // The digest of the rows added (that of no rows when none was); once.
    QByteArray value();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace vestrolo
