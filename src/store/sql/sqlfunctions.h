#pragma once

#include <QVariantList>

struct sqlite3;

namespace vestrolo {

// The SQL functions of this program's own, for SQLite connections:
//
// vestrolo_checksum(v1, v2, ...), an aggregate: the sum (modulo 2^64) of a
// stable 64-bit hash of each row's values, the same on every machine and
// version, whatever order the rows come in. A backup file's header keeps
// the checksum of each table part, so that a value changed on the disk
// shows even where the file itself is sound; the checks of a database
// compare an index with its table by it.
//
// vestrolo_ordered(v1, v2, ...), an aggregate: 1 when every row is greater
// than the row before it by SQLite's own comparison of values (NULL, then
// numbers, then text and blobs byte by byte), 0 otherwise; an index read in
// its own order gives 1.
namespace SqlFunctions {
// Makes both known to the connection; throws StoreError when SQLite refuses.
void addTo(sqlite3 *db);
} // namespace SqlFunctions

// vestrolo_checksum over rows given one by one, each as the values a backup
// file stores (its place first): whole numbers and text.
class RowChecksum {
public:
    void add(const QVariantList &values);
    qint64 value() const { return qint64(m_sum); }

private:
    quint64 m_sum = 0;
};

} // namespace vestrolo
