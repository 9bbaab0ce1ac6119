/*
 * Fixes the order of a query's answer by copying the matching rowids, sorted, into a numbered
 * temporary table, so that a screen can page through it without running the query again. The
 * constructor fills that table once and counts it; page reads turn a zero-based range into a range
 * of seq and join back to the live table. The store and the table definition are held by pointer,
 * so both must outlive every read.
 */
#include "store/resultset.h"

#include "store/store.h"

#include <QSqlQuery>
#include <atomic>

namespace vestrolo {

namespace {
// Numbers the temporary tables, so that sets alive together on one connection do not share a name.
std::atomic<int> g_nextSet{1};
}

ResultSet::ResultSet(Store &store, const TableDef &table, const Condition &condition, const Order &order)
    : m_store(&store), m_table(&table), m_tempName(QStringLiteral("result_%1").arg(g_nextSet++))
{
    const bool server = store.backend() == Backend::Postgres;
    store.exec(QStringLiteral("CREATE TEMP TABLE %1 (seq %2 PRIMARY KEY, rid bigint NOT NULL)")
                   .arg(m_tempName, server ? QStringLiteral("bigint GENERATED ALWAYS AS IDENTITY") : QStringLiteral("INTEGER")));
    const QString where = condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql;
    // The sort happens here, once: seq counts up from 1 as the ordered rows arrive, and later
    // reads sort by seq alone.
    store.exec(QStringLiteral("INSERT INTO %1 (rid) SELECT rowid FROM %2%3%4")
                   .arg(temp(), table.qualifiedName(), where, order.sql()),
               condition.values);
    QSqlQuery q = store.exec(QStringLiteral("SELECT count(*) FROM %1").arg(temp()));
    q.next();
    m_size = q.value(0).toLongLong();
}

ResultSet::~ResultSet()
{
    // A set may outlive its store; without this check the drop would go to a closed store or to a
    // different one.
    if (Store::isOpen() && &Store::current() == m_store) {
        try {
            m_store->exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(temp()));
        } catch (...) {
            // The set is gone with its screen; a failed drop only leaves a
            // temporary table that ends with the connection.
        }
    }
}

std::vector<Row> ResultSet::rows(qint64 first, qint64 count) const
{
    std::vector<Row> result;
    if (count <= 0 || first >= m_size)
        return result;
    const Table table(*m_store, *m_table);
    // Indexes start at 0 and seq at 1, so first 20 and count 10 read seq 21 to 30. The left join
    // keeps a deleted row's place, so the rows after it do not shift.
    QSqlQuery q = m_store->exec(QStringLiteral("SELECT %1 FROM %2 r LEFT JOIN %3 t ON t.rowid = r.rid "
                                               "WHERE r.seq > ? AND r.seq <= ? ORDER BY r.seq")
                                    .arg(table.selectColumnsSql(QStringLiteral("t")), temp(),
                                         m_table->qualifiedName()),
                                {first, first + count});
    while (q.next())
        result.push_back(table.rowFromQuery(q));
    return result;
}

QString ResultSet::temp() const { return Dialect::temporary(m_tempName); }

Row ResultSet::row(qint64 index) const
{
    std::vector<Row> one = rows(index, 1);
    return one.empty() ? Row() : one.front();
}

std::vector<qint64> ResultSet::rowIds(qint64 first, qint64 count) const
{
    std::vector<qint64> ids;
    QSqlQuery q = m_store->exec(
        QStringLiteral("SELECT rid FROM %1 WHERE seq > ? AND seq <= ? ORDER BY seq").arg(temp()),
        {first, first + count});
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

} // namespace vestrolo
