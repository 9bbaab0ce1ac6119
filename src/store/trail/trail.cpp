// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/trail/trail.h"

#include "store/clock.h"
#include "store/fixed2.h"
#include "store/integrity/databasecheck.h"
#include "store/runstate.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/tables/purview.h"
#include "store/tables/trail.h"
#include "store/trail/trailserver.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <QSysInfo>
#include <sodium.h>

namespace vestrolo::Trail {

namespace {

namespace T = TrailTable;

// Turns writes into chained entries and appends them to the trail table. The record functions take
// an Entry from entry(), put the row's values into words with shown() and line(), and pass it to
// append(). On SQLite that reads the last sequence and hash, lets chained() number and hash the
// entry, and inserts it; on a server the Store form makes one call of a server function, while the
// QSqlDatabase form takes the lock and does the steps itself. rowsBefore() has to run ahead of the
// change it tells of. The scoped window and the unrecorded count belong to a thread, the window
// source to the process.
std::function<QString()> &windowSource()
{
    static std::function<QString()> source;
    return source;
}
thread_local QString t_scopedWindow;
// A flag of its own, since a scope may name an empty window and still has to win over the window
// source.
thread_local bool t_scoped = false;
// A count and not a flag, so that an inner Unrecorded ending does not switch recording on again
// under an outer one.
thread_local int t_unrecorded = 0;

// Keeps the borders of the hashed fields: without it "ab","c" and "a","bc" would give the same
// hash. Stored hashes depend on it, so another character would make the entries already written
// look changed.
const QChar kSeparator(0x1f);

// The text of a value in an entry. An empty result means "no value" to wholeRow(); a null integer
// or logical is not empty but "0" or "否", and so is listed.
QString shown(const ColumnDef &column, const QVariant &value)
{
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
        return value.value<Fixed2>().toString();
    case ColumnType::Integer:
        return QString::number(value.toLongLong());
    case ColumnType::Logical:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnType::Date: {
        const QDate date = value.toDate();
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case ColumnType::DateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
    }
    default: {
        QString text = value.toString();
        // Trailing blanks are dropped so that a padded value and the same value without padding
        // count as equal in recordChanged().
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }
    }
}

// A column whose values the trail never shows.
bool hidden(const TableDef &table, const ColumnDef &column)
{
    return table.name == Tables::purview && column.name == Purview::password;
}

// Hiding comes last, after the callers have looked at the real text: a changed password is still
// noticed, and both its old and new line show the placeholder.
QString line(const TableDef &table, const ColumnDef &column, const QString &value)
{
    return column.name + u'=' + (hidden(table, column) ? kHiddenValue : value);
}

// Every column of the row that holds a value, as "列=值" lines.
QString wholeRow(const TableDef &table, const Row &row)
{
    QStringList lines;
    for (const ColumnDef &c : table.columns)
        if (const QString value = shown(c, row.value(c.name)); !value.isEmpty())
            lines << line(table, c, value);
    return lines.join(u'\n');
}

// The values an entry is stored with, in column order.
QVariantList storedValues(Backend backend, const Entry &e)
{
    const TableDef &def = Schema::table(Tables::trail);
    // Matched to the trail table's columns by position alone, so this order has to be the
    // schema's. A column added to the table needs its value at the same place here, or the index
    // below runs past the list.
    const QVariantList given{e.sequence, e.time,  e.operatorName, e.desk,      e.window,       e.action, e.table,
                             e.rowKey,   e.before, e.after,       e.byProgram, e.previousHash, e.hash};
    QVariantList values;
    for (size_t i = 0; i < def.columns.size(); ++i)
        values << Dialect::toStored(backend, def.columns[i], given[int(i)]);
    return values;
}

// One mark for each column in schema order, the order in which storedValues() gives the values to
// bind.
QString insertSql(Backend backend)
{
    const TableDef &def = Schema::table(Tables::trail);
    QStringList names, marks;
    for (const ColumnDef &c : def.columns) {
        names << quoted(c.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(def.qualifiedName(backend), names.join(u','), marks.join(u','));
}

// Callers read column 0 as the sequence and column 1 as the hash. An empty trail gives no row,
// which leaves them at 0 and "", the start of a chain.
QString tailSql(Backend backend)
{
    return QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 DESC LIMIT 1")
        .arg(quoted(T::sequence), quoted(T::hash), Schema::table(Tables::trail).qualifiedName(backend));
}

QString timeNow() { return Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")); }

// The entry numbered and chained after the last one, the sequence and hash
// of which are given (0 and "" for the first).
Entry chained(Entry e, qint64 lastSequence, const QString &lastHash)
{
    e.sequence = lastSequence + 1;
    // Blanks around the stored hash are cut off, since the previous hash is itself hashed below
    // and later compared character by character.
    e.previousHash = lastHash.trimmed();
    // A time already set by the caller is kept.
    if (e.time.isEmpty())
        e.time = timeNow();
    // Comes last because the hash covers the sequence, the previous hash and the time set above.
    // After an entry 41, this one is 42 and carries the hash of 41.
    e.hash = hashOf(e);
    return e;
}

// A value as an SQL literal, quoted by the server's driver itself. On a
// server a statement with bound values costs a prepare and its release
// besides the run: two more round trips.
QString literalOf(QSqlDriver *driver, const QVariant &value)
{
    // The field takes the value's own type, by which the driver chooses how to write the literal.
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    return driver->formatValue(field);
}

// A transaction-level lock: PostgreSQL releases it at commit or rollback, so there is no unlocking
// statement to find.
QString lockSql() { return QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kAppendLockKey); }

// Numbers, chains and stores the entry on a connection of its own.
template <typename Db> void appendOn(const Db &db, Backend backend, Entry e)
{
    if (backend == Backend::Postgres) {
        // Taken before the tail is read. The other way round, two desks could both read 41 as the
        // last sequence and both write a 42.
        Statement lock(db, lockSql());
        lock.step();
    }
    qint64 last = 0;
    QString hash;
    {
        // The block ends the tail's Statement before the insert begins.
        Statement tail(db, tailSql(backend));
        if (tail.step()) {
            last = tail.integer(0);
            hash = tail.text(1);
        }
    }
    Statement insert(db, insertSql(backend));
    insert.bind(storedValues(backend, chained(std::move(e), last, hash)));
    insert.step();
}

// The statements of the trail on SQLite, parsed and planned once for as long
// as the store's connection lives: most of an entry's cost was SQLite
// parsing them again. A child of the store's watch, which goes before the
// store's connections do; a connection closed under it (a file set aside)
// finalizes them, and they are prepared again on the next.
class Prepared : public QObject {
public:
    // The watch becomes the parent and so the owner; the object name is what of() finds it by
    // later.
    explicit Prepared(Store &store)
        : QObject(&store.watch()), driver(store.connection().driver()), tail(store.prepared(tailSql(Backend::SQLite))),
          insert(store.prepared(insertSql(Backend::SQLite)))
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("vestrolo-trail-statements"); }
    // The set of statements that fits the store's present connection, made on first use and made
    // anew when the old one is no longer usable. Ask for it at each use and do not keep the
    // reference, since a later call may delete the object.
    static Prepared &of(Store &store)
    {
        // Looked up by name as a plain QObject, because the class has no Q_OBJECT for findChild to
        // tell it by. The cast is right only while no other child of the watch bears this name.
        auto *found = static_cast<Prepared *>(store.watch().findChild<QObject *>(name(), Qt::FindDirectChildrenOnly));
        if (found && !found->usable(store)) {
            // Deleting a child also takes it out of its parent, so the next search does not find
            // it.
            delete found;
            found = nullptr;
        }
        return found ? *found : *new Prepared(store);
    }
    // The read of the rows a change is about to change, one for each table
    // and set of columns (a few dozen in all).
    QSqlQuery &read(Store &store, const QString &sql)
    {
        // The SQL text is the key, so the same statement with other bound values is reused. The
        // reference returned holds only until the next call, which may insert or clear.
        auto it = reads.find(sql);
        if (it != reads.end())
            return *it;
        // Emptied before the insert, so the cache never holds more than 64 statements, even if
        // condition texts vary without end.
        if (reads.size() >= 64)
            reads.clear();
        return *reads.insert(sql, store.prepared(sql));
    }

    // Becomes null when the driver is destroyed, so usable() never compares against a dangling
    // address.
    QPointer<QSqlDriver> driver;
    QSqlQuery tail;
    QSqlQuery insert;
    QHash<QString, QSqlQuery> reads;

private:
    bool usable(Store &store) const
    {
        // Another driver means the store has opened another connection, to which these statements
        // do not belong.
        if (!driver || driver != store.connection().driver() || !tail.result())
            return false;
        // For SQLite the handle is a pointer to the prepared statement, and it is null once that
        // has been finalized. The tail is tested on behalf of the insert and the reads, which come
        // from the same connection.
        const QVariant handle = tail.result()->handle();
        return handle.isValid() && *static_cast<void *const *>(handle.constData()) != nullptr;
    }
};

} // namespace

QString hashOf(const Entry &e)
{
    // The order of the fields and the "1"/"0" of the flag are part of the stored format: after a
    // change here, checking would report the existing entries as changed.
    const QByteArray text = QStringList{QString::number(e.sequence),
                                        e.time,
                                        e.operatorName,
                                        e.desk,
                                        e.window,
                                        e.action,
                                        e.table,
                                        e.rowKey,
                                        e.before,
                                        e.after,
                                        e.byProgram ? QStringLiteral("1") : QStringLiteral("0"),
                                        e.previousHash}
                                .join(kSeparator)
                                .toUtf8();
    // Run once for the process. sodium_init() gives 1 when the library was already initialised,
    // hence >= 0 and not == 0.
    static const bool ready = sodium_init() >= 0;
    Q_UNUSED(ready);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(text.constData()), quint64(text.size()));
    // 32 bytes become 64 lower-case digits; the check compares them as text, so case matters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
}

void setWindowSource(std::function<QString()> source) { windowSource() = std::move(source); }

// A WindowScope on this thread goes first, then the source; with neither the window is empty.
QString currentWindow()
{
    if (t_scoped)
        return t_scopedWindow;
    return windowSource() ? windowSource()() : QString();
}

// Remembers the state it replaces, and the destructor puts that back instead of clearing it. With
// scope B inside scope A, writes after B ends are again recorded under A, so scopes have to end in
// reverse order.
WindowScope::WindowScope(const QString &window) : m_previous(t_scopedWindow), m_had(t_scoped)
{
    t_scopedWindow = window;
    t_scoped = true;
}

WindowScope::~WindowScope()
{
    t_scopedWindow = m_previous;
    t_scoped = m_had;
}

Unrecorded::Unrecorded() { ++t_unrecorded; }
Unrecorded::~Unrecorded() { --t_unrecorded; }

// Sequence, time and hashes stay unset here; they are filled in at the append.
Entry entry(const QString &action, const QString &table, const QString &rowKey)
{
    Entry e;
    e.operatorName = RunState::instance().manager();
    // The host name is asked for once in the life of the process.
    static const QString desk = QSysInfo::machineHostName();
    e.desk = desk;
    e.window = currentWindow();
    e.action = action;
    e.table = table;
    e.rowKey = rowKey;
    return e;
}

void append(Store &store, Entry e)
{
    // On SQLite through SQLite itself, with statements parsed once; on a
    // server through the store, whose failures say what they are (a save
    // that another desk's commit made impossible is run again), in one
    // call of the server's own function, which numbers, chains and hashes
    // the entry as the triggers do theirs.
    const Backend backend = store.backend();
    if (backend == Backend::SQLite) {
        // Fetched at each append, because the connection may have been replaced since the last
        // one.
        Prepared &statements = Prepared::of(store);
        qint64 last = 0;
        QString hash;
        {
            Statement tail(statements.tail);
            if (tail.step()) {
                last = tail.integer(0);
                hash = tail.text(1);
            }
        }
        Statement insert(statements.insert);
        insert.bind(storedValues(backend, chained(std::move(e), last, hash)));
        insert.step();
        return;
    }
    // The time is this desk's even on a server, and is passed to the server's function like the
    // other fields.
    if (e.time.isEmpty())
        e.time = timeNow();
    QSqlDriver *driver = store.connection().driver();
    QStringList literals;
    // The order is that of the function's arguments. A null QString would be written as NULL, so
    // it is sent as an empty text. Sequence and hashes are absent because the server works them
    // out.
    for (const QString &value : {e.time, e.operatorName, e.desk, e.window, e.action, e.table, e.rowKey, e.before, e.after})
        literals << literalOf(driver, value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value));
    store.exec(appendCallSql(literals));
}

void record(Store &store, Entry e)
{
    // The body may run more than once. append() takes its entry by value, so each attempt starts
    // again from the entry without number or hash.
    store.retrying([&] {
        Transaction transaction(store);
        append(store, e);
        transaction.commit();
    });
}

void append(sqlite3 *db, Entry e) { appendOn(db, Backend::SQLite, std::move(e)); }

// The lock taken inside lasts only as long as the transaction. Without an open one it would be
// gone before the tail is read.
void append(const QSqlDatabase &db, Entry e) { appendOn(db, Backend::Postgres, std::move(e)); }

// The unrecorded count is this thread's, so writes made on other threads meanwhile are still
// recorded.
bool records(const TableDef &table)
{
    return t_unrecorded == 0 && table.name != Tables::trail && table.schemaName == QStringLiteral("main");
}

// Names a row by the first column of its first index and its row number, such as "列=A01；行号=7"; a
// table without indexes gives "行号=7" alone. It goes through line(), so a hidden column stays
// hidden here too.
QString keyOf(const TableDef &table, const Row &row)
{
    const QString place = QStringLiteral("行号=%1").arg(row.rowId());
    if (table.indexTags.empty())
        return place;
    const ColumnDef &first = table.columnOrThrow(table.indexTags.front().columns.first());
    return line(table, first, shown(first, row.value(first.name))) + QStringLiteral("；") + place;
}

// The row has to carry its row number already, as keyOf() writes it into the entry.
void recordInserted(Store &store, const TableDef &table, const Row &row)
{
    Entry e = entry(Action::inserted, table.name, keyOf(table, row));
    e.after = wholeRow(table, row);
    append(store, std::move(e));
}

void recordChanged(Store &store, const TableDef &table, const Row &before, const Row &changes)
{
    const Backend backend = store.backendFor(table);
    QStringList was, now;
    for (const ColumnDef &c : table.columns) {
        // A column outside the change may be missing from `before`, which rowsBefore() reads
        // narrowly, so it is not compared.
        if (!changes.has(c.name))
            continue;
        const QString old = shown(c, before.value(c.name));
        // The value as it is stored and read back, as the old one was.
        const QString changed = shown(c, Dialect::fromStored(backend, c, Dialect::toStored(backend, c, changes.value(c.name))));
        if (old == changed)
            continue;
        // Both lists grow together, so line n of the old values and line n of the new ones speak
        // of the same column.
        was << line(table, c, old);
        now << line(table, c, changed);
    }
    // A save that alters nothing as shown, such as "A" written over "A  ", leaves no entry.
    if (now.isEmpty())
        return;
    // The key is taken from the old row, so a change of the key column itself is filed under the
    // key the row had.
    Entry e = entry(Action::changed, table.name, keyOf(table, before));
    e.before = was.join(u'\n');
    e.after = now.join(u'\n');
    append(store, std::move(e));
}

std::vector<Row> rowsBefore(Store &store, const TableDef &table, const QString &condition, const QVariantList &values,
                            const Row &changes)
{
    const Backend backend = store.backendFor(table);
    std::vector<const ColumnDef *> read;
    // The first index column is read even when it does not change, because keyOf() needs it to
    // name the row.
    for (const ColumnDef &c : table.columns)
        if (changes.has(c.name) || (!table.indexTags.empty() && c.name == table.indexTags.front().columns.first()))
            read.push_back(&c);
    // The row number stands first, which is why take() reads column i of the list at i + 1.
    QStringList names{QStringLiteral("rowid")};
    for (const ColumnDef *c : read)
        names << quoted(c->name);
    // The condition goes into the statement as text, with its values bound; an empty condition
    // reads the whole table.
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3")
                            .arg(names.join(u','), table.qualifiedName(backend),
                                 condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
    std::vector<Row> rows;
    // Generic over the reader, so both kinds of query below build their rows in the same way.
    const auto take = [&](auto &&value) {
        Row row;
        row.setRowId(value(0).toLongLong());
        for (size_t i = 0; i < read.size(); ++i)
            row.set(read[i]->name, Dialect::fromStored(backend, *read[i], value(int(i) + 1)));
        rows.push_back(std::move(row));
    };
    if (backend == Backend::SQLite) {
        Statement q(Prepared::of(store).read(store, sql));
        q.bind(values);
        while (q.step())
            take([&](int i) { return q.value(i); });
    } else {
        QSqlQuery q = store.exec(sql, values);
        while (q.next())
            take([&](int i) { return q.value(i); });
    }
    return rows;
}

void recordRemoved(Store &store, const TableDef &table, const Row &row)
{
    Entry e = entry(Action::removed, table.name, keyOf(table, row));
    e.before = wholeRow(table, row);
    append(store, std::move(e));
}

// The fields have to come back just as they were hashed: one left out here would make entries that
// hold a value in it look changed.
Entry fromRow(const Row &row)
{
    Entry e;
    e.sequence = row.integer(T::sequence);
    e.time = row.text(T::time);
    e.operatorName = row.text(T::operatorName);
    e.desk = row.text(T::desk);
    e.window = row.text(T::window);
    e.action = row.text(T::action);
    e.table = row.text(T::tableName);
    e.rowKey = row.text(T::rowKey);
    e.before = row.text(T::before);
    e.after = row.text(T::after);
    e.byProgram = row.logical(T::byProgram);
    e.previousHash = row.text(T::previousHash);
    e.hash = row.text(T::hash);
    return e;
}

} // namespace vestrolo::Trail
