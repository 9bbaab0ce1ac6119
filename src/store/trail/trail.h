// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/dialect.h"
#include "store/sql/row.h"
#include "store/sql/schema.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

struct sqlite3;

namespace vestrolo {

class Store;

// The trail of every write: who (the operator logged in), where (the desk's
// host name), from which window, what (the action, the table, the row and
// the values before and after), each entry chained to the one before it by
// a SHA-256 hash. Entries are appended in the transaction of the write they
// tell of, so that a write rolled back leaves no entry and a write
// committed never lacks one.
namespace Trail {

struct Entry {
    qint64 sequence = 0;
    QString time; // "yyyy-MM-dd hh:mm:ss.zzz"
    QString operatorName;
    QString desk;
    QString window;
    QString action;
    QString table;
    QString rowKey;
    QString before;
    QString after;
    bool byProgram = true;
    QString previousHash;
    QString hash;
};

// The actions as the trail names them.
namespace Action {
inline const QString inserted = QStringLiteral("新增");
inline const QString changed = QStringLiteral("修改");
inline const QString removed = QStringLiteral("删除");
inline const QString login = QStringLiteral("登录");
inline const QString loginFailed = QStringLiteral("登录失败");
inline const QString backup = QStringLiteral("数据备份");
inline const QString restore = QStringLiteral("数据恢复");
inline const QString initialisation = QStringLiteral("系统初始化");
} // namespace Action

// Held by an append on the server until its transaction ends: one desk
// numbers and chains at a time. The server's triggers take the same lock.
inline constexpr qint64 kAppendLockKey = 0x7665737472747261; // "vestrtra"

// What a stored value of a password column shows instead of itself.
inline const QString kHiddenValue = QStringLiteral("（已更改）");

// The hash an entry holds: SHA-256, as 64 hexadecimal digits, of every
// field but the hash itself, the previous entry's hash included. The
// server's triggers compute the same.
QString hashOf(const Entry &entry);

// The window the writes of this moment come from: the shell answers with
// the caption of the window in front.
void setWindowSource(std::function<QString()> source);
QString currentWindow();
// While it lives, writes are recorded as made from the window named (work
// that no window in front stands for, and the tests).
class WindowScope {
public:
    explicit WindowScope(const QString &window);
    ~WindowScope();
    WindowScope(const WindowScope &) = delete;
    WindowScope &operator=(const WindowScope &) = delete;

private:
    QString m_previous;
    bool m_had;
};
// While it lives, the rows written are not recorded one by one: the work
// records itself as one entry (a restore replacing every table).
class Unrecorded {
public:
    Unrecorded();
    ~Unrecorded();
    Unrecorded(const Unrecorded &) = delete;
    Unrecorded &operator=(const Unrecorded &) = delete;
};

// A new entry of this desk, the operator logged in and the window in front
// filled in.
Entry entry(const QString &action, const QString &table = {}, const QString &rowKey = {});

// Appends the entry after the last one, numbering and chaining it; on the
// server the appends of all desks take turns (a lock held to the end of the
// transaction), so that the chain never forks. Inside the store's
// transaction, or in one of its own.
void append(Store &store, Entry entry);
// The same in a save of its own (or the store's open transaction): an
// entry that is no row's change (a login, a backup).
void record(Store &store, Entry entry);
// The same on a connection of its own, inside its open transaction (the
// clearing for new books).
void append(sqlite3 *db, Entry entry);
void append(const QSqlDatabase &db, Entry entry);

// The rows written through Table, recorded when the table is one of the
// database's and not the trail itself.
bool records(const TableDef &table);
QString keyOf(const TableDef &table, const Row &row);
void recordInserted(Store &store, const TableDef &table, const Row &row);
void recordChanged(Store &store, const TableDef &table, const Row &before, const Row &changes);
// The rows a change of `changes` where `condition` holds is about to
// change, with only what the trail tells of them: their place, the first
// key and the columns changed (a narrow read, on SQLite through SQLite
// itself, in the change's transaction).
std::vector<Row> rowsBefore(Store &store, const TableDef &table, const QString &condition, const QVariantList &values,
                            const Row &changes);
void recordRemoved(Store &store, const TableDef &table, const Row &row);

// The entries read back, in the order written.
Entry fromRow(const Row &row);

} // namespace Trail

} // namespace vestrolo
