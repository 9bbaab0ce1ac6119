#include "store/resultset.h"

#include "store/store.h"

#include <QSqlQuery>
#include <atomic>

namespace vestrolo {

namespace {
std::atomic<int> g_nextSet{1};
}

ResultSet::ResultSet(Store &store, const TableDef &table, const Condition &condition, const Order &order)
    : m_store(&store), m_table(&table), m_tempName(QStringLiteral("result_%1").arg(g_nextSet++))
{
    store.exec(QStringLiteral("CREATE TEMP TABLE %1 (seq INTEGER PRIMARY KEY, rid INTEGER NOT NULL)").arg(m_tempName));
    const QString where = condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql;
    store.exec(QStringLiteral("INSERT INTO temp.%1 (rid) SELECT rowid FROM %2%3%4")
                   .arg(m_tempName, table.qualifiedName(), where, order.sql()),
               condition.values);
    QSqlQuery q = store.exec(QStringLiteral("SELECT count(*) FROM temp.%1").arg(m_tempName));
    q.next();
    m_size = q.value(0).toLongLong();
}

ResultSet::~ResultSet()
{
    if (Store::isOpen() && &Store::current() == m_store) {
        try {
            m_store->exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(m_tempName));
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
    QSqlQuery q = m_store->exec(QStringLiteral("SELECT %1 FROM temp.%2 r LEFT JOIN %3 t ON t.rowid = r.rid "
                                               "WHERE r.seq > ? AND r.seq <= ? ORDER BY r.seq")
                                    .arg(table.selectColumnsSql(QStringLiteral("t")), m_tempName,
                                         m_table->qualifiedName()),
                                {first, first + count});
    while (q.next())
        result.push_back(table.rowFromQuery(q));
    return result;
}

Row ResultSet::row(qint64 index) const
{
    std::vector<Row> one = rows(index, 1);
    return one.empty() ? Row() : one.front();
}

std::vector<qint64> ResultSet::rowIds(qint64 first, qint64 count) const
{
    std::vector<qint64> ids;
    QSqlQuery q = m_store->exec(
        QStringLiteral("SELECT rid FROM temp.%1 WHERE seq > ? AND seq <= ? ORDER BY seq").arg(m_tempName),
        {first, first + count});
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

} // namespace vestrolo
