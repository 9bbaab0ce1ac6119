// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/integrity/databasecheck.h"

#include "store/sql/readjobs.h"
#include "store/sql/schema.h"
#include "store/sql/sqlitelink.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QtEndian>
#include <chrono>

#include <sqlite3.h>

namespace vestrolo {

namespace {

// The first line of a check that is not "ok".
QString firstProblem(QSqlQuery &check)
{
    // No row is a finding of its own: a check that ran to its end says at least "ok".
    if (!check.next())
        return QStringLiteral("检查没有结果");
    const QString line = check.value(0).toString();
    return line == u"ok" ? QString() : line;
}

// A check whose statement finds the file damaged tells what it found; any
// other failure (another program holding the file) is no damage.
template <typename Work>
QString problemOf(Work work)
{
    // Only a StoreError of the kind Damaged becomes a text. Everything else passes through to the
    // caller, who must not take it for a verdict on the file.
    try {
        return work();
    } catch (const StoreError &error) {
        if (error.kind() != StoreError::Kind::Damaged)
            throw;
        return error.details().isEmpty() ? error.message() : error.details();
    }
}

} // namespace

// Goes from the cheapest evidence to the finest: readable, long enough for a header, the right
// signature, a possible page size, whole pages, and last the page count. Each test relies on those
// before it, as the remainder needs a page size that is not zero.
QString DatabaseCheck::fileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("文件不能读取");
    const qint64 size = file.size();
    if (size == 0)
        return {};
    // The header of an SQLite file takes its first 100 bytes, and the fields read below lie within
    // them.
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return QStringLiteral("文件被截短了");
    if (!header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("这不是数据库文件");
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint32 raw = qFromBigEndian<quint16>(bytes + 16);
    // 1 is the format's way of writing 65536, which does not fit in the 16-bit field.
    const qint64 pageSize = raw == 1 ? 65536 : raw;
    // Also refuses a field of 0, before it could become a divisor below.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("文件头已经损坏");
    if (size % pageSize != 0)
        return QStringLiteral("文件被截短了");
    // The page count in the header holds when the file was last written by
    // a version that keeps it; a journal not yet copied back may still hold
    // later pages.
    const quint32 changes = qFromBigEndian<quint32>(bytes + 24);
    // The header's page count is trusted only when this number equals the change counter; a writer
    // that does not keep the count leaves the two different.
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    const qint64 pages = qFromBigEndian<quint32>(bytes + 28);
    const bool journalPending = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    // Only a file too short is reported. With 4096-byte pages and a count of 10, nine whole pages
    // are a problem, eleven are not.
    if (changes == validFor && pages > 0 && !journalPending && size < pages * pageSize)
        return QStringLiteral("文件被截短了");
    return {};
}

QString DatabaseCheck::quickProblem(Store &store, qint64 fullCheckBelowBytes)
{
    return problemOf([&]() -> QString {
        struct Tree {
            QString type, name, table;
        };
        // The list is read to its end before the trees are walked, so the catalogue query is
        // closed by then.
        std::vector<Tree> trees;
        {
            QSqlQuery q = store.exec(QStringLiteral("SELECT type, name, tbl_name FROM main.sqlite_master "
                                                    "WHERE type IN ('table', 'index') AND rootpage > 0"));
            while (q.next())
                trees.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        }
        for (const Tree &tree : trees) {
            if (tree.type == u"table") {
                // The first and the last row: a walk down both edges of the
                // tree (one query each: min and max together would scan).
                for (const QString &direction : {QStringLiteral("ASC"), QStringLiteral("DESC")}) {
                    // Without a WHERE clause the rowid order leads straight to one end of the
                    // table, whatever its size.
                    QSqlQuery q = store.exec(
                        QStringLiteral("SELECT rowid FROM main.%1 ORDER BY rowid %2 LIMIT 1").arg(quoted(tree.name), direction));
                    q.next();
                }
                continue;
            }
            QStringList columns;
            {
                // Column 2 is the indexed column's name; it is null for an expression or the
                // rowid, which cannot be named in the query below.
                QSqlQuery info = store.exec(QStringLiteral("PRAGMA main.index_info(%1)").arg(quoted(tree.name)));
                while (info.next())
                    if (!info.value(2).isNull())
                        columns << quoted(info.value(2).toString());
            }
            // An index made of expressions alone offers no column to order by and is passed over.
            if (columns.isEmpty())
                continue;
            for (const QString &direction : {QStringLiteral("ASC"), QStringLiteral("DESC")}) {
                QStringList order;
                for (const QString &c : columns)
                    order << c + u' ' + direction;
                // For an index on a and b the two queries order by both ascending, then both
                // descending, and so reach its two ends.
                QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM main.%2 INDEXED BY %3 ORDER BY %4 LIMIT 1")
                                             .arg(columns.join(u','), quoted(tree.table), quoted(tree.name), order.join(u',')));
                q.next();
            }
        }
        for (const QString &schema : {QStringLiteral("bakdb"), QStringLiteral("main")}) {
            // Leaves out the page check of a large main file; its edges have been walked above in
            // any case.
            if (schema == u"main" && QFileInfo(store.databasePath()).size() > fullCheckBelowBytes)
                continue;
            QSqlQuery check = store.exec(QStringLiteral("PRAGMA %1.quick_check(1)").arg(schema));
            if (const QString problem = firstProblem(check); !problem.isEmpty())
                return problem;
        }
        return {};
    });
}

namespace {

// One waiter for the whole process, created on first use. The reference lets setWaiter replace it
// in place, and finishPages tests whether it is set before calling it.
DamageWatch::Waiter &waiter()
{
    static DamageWatch::Waiter installed;
    return installed;
}

// The first line of a check that is not "ok", on a connection of SQLite's own.
QString firstLine(SqliteLink &db, const QString &sql)
{
    Statement check(db.handle(), sql);
    if (!check.step())
        return QStringLiteral("检查没有结果");
    const QString line = check.text(0);
    return line == u"ok" ? QString() : line;
}

} // namespace

QString DatabaseCheck::pagesProblem(SqliteLink &db, const QString &schema)
{
    // The quick check goes through the pages but does not compare indexes with their tables;
    // indexProblem covers that part.
    return firstLine(db, QStringLiteral("PRAGMA %1.quick_check(1)").arg(quoted(schema)));
}

DatabaseCheck::IndexComparison::IndexComparison(SqliteLink &db, const QString &schema, const QString &table)
    : m_schema(schema), m_table(table)
{
    // The indexes that hold plain columns in ascending order by their bytes
    // are compared here; any other (unique, partial, of an expression, of
    // another collation) leaves the table to SQLite's own check.
    {
        Statement list(db.handle(), QStringLiteral("PRAGMA %1.index_list(%2)").arg(quoted(schema), quoted(table)));
        while (list.step()) {
            // Columns 2 and 4 tell whether the index is unique and whether it is partial. One such
            // index makes the whole table fall back to SQLite's check.
            if (list.integer(2) != 0 || list.integer(4) != 0)
                m_plain = false;
            m_indexes.push_back({list.text(1), {}});
        }
    }
    for (IndexKeys &index : m_indexes) {
        Statement info(db.handle(), QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(quoted(schema), quoted(index.name)));
        while (info.step()) {
            if (info.integer(5) == 0)
                continue; // the rowid that every entry ends with
            // A negative column number means an expression or the rowid, column 3 a descending key
            // and column 4 the collation.
            if (info.integer(1) < 0 || info.integer(3) != 0 || info.text(4) != u"BINARY")
                m_plain = false;
            index.keys << quoted(info.text(2));
        }
    }
}

// Gives one SQL expression per index, in the order of m_indexes, which problem() relies on to pair
// them up. An index on a and b yields a checksum over a, b and the rowid. The list is empty when
// the table is not plain or has no index.
QStringList DatabaseCheck::IndexComparison::rowSums() const
{
    QStringList sums;
    if (m_plain)
        for (const IndexKeys &index : m_indexes)
            sums << QStringLiteral("vestrolo_checksum(%1, rowid)").arg(index.keys.join(u','));
    return sums;
}

// Expects the row count and the checksums that one pass over the table gave for the expressions of
// rowSums. When the table is not plain both are ignored, and a plain table without indexes has
// nothing to compare and gives no problem.
QString DatabaseCheck::IndexComparison::problem(SqliteLink &db, qint64 rows, const QVariantList &sums) const
{
    if (!m_plain)
        return firstLine(db, QStringLiteral("PRAGMA %1.integrity_check(%2)").arg(quoted(m_schema), quoted(m_table)));
    const QString from = quoted(m_schema) + u'.' + quoted(m_table);
    // One pass over each index, in its own order.
    for (size_t i = 0; i < m_indexes.size(); ++i) {
        const IndexKeys &index = m_indexes[i];
        const QString entry = index.keys.join(u',') + QStringLiteral(", rowid");
        // INDEXED BY has the entries read from the index itself, so that they can be held against
        // the figures taken from the table.
        Statement entries(db.handle(),
                          QStringLiteral("SELECT count(*), vestrolo_checksum(%1), vestrolo_ordered(%1) FROM %2 INDEXED BY %3")
                              .arg(entry, from, quoted(index.name)));
        entries.step();
        // The count shows missing or surplus entries, such as 999 for 1000 rows; the checksum
        // shows entries whose content differs although the count agrees. The size test comes
        // before the access, so a short list of sums is a mismatch and no read past its end.
        if (entries.integer(0) != rows || qsizetype(i) >= sums.size() || entries.integer(1) != sums[qsizetype(i)].toLongLong())
            return QStringLiteral("索引 %1 与表 %2 的内容不符").arg(index.name, m_table);
        if (entries.integer(2) != 1)
            return QStringLiteral("索引 %1 的次序错乱").arg(index.name);
    }
    return {};
}

// The table and its indexes are read by separate statements, so the caller must hold a transaction
// around the call; a save in between would otherwise look like a mismatch.
QString DatabaseCheck::indexProblem(SqliteLink &db, const QString &schema, const QString &table)
{
    const IndexComparison comparison(db, schema, table);
    const QStringList sums = comparison.rowSums();
    // Either the table has no index or it needs SQLite's own check; neither path looks at the zero
    // count and the empty list.
    if (sums.isEmpty())
        return comparison.problem(db, 0, {});
    // One pass over the table: its rows as each index should hold them. The
    // table itself is read, never an index that covers what is asked (a
    // table of one index would otherwise have that index compared with itself).
    Statement rows(db.handle(), QStringLiteral("SELECT count(*), %1 FROM %2.%3 NOT INDEXED")
                                    .arg(sums.join(u','), quoted(schema), quoted(table)));
    rows.step();
    QVariantList values;
    // Column 0 is the row count, so the checksum of index i stands in column 1 + i.
    for (int i = 0; i < sums.size(); ++i)
        values << rows.integer(1 + i);
    return comparison.problem(db, rows.integer(0), values);
}

// Queues the jobs and returns without waiting. The figures, their counter and the table
// definitions are reached by pointer from the jobs, so they must outlive them, and the vector must
// not be resized meanwhile.
void DatabaseCheck::addWholeCheck(ReadJobs &jobs, const QString &databasePath, const QString &catalogPath,
                                  const std::vector<qint64> &rows, std::vector<TableFigures> *figures,
                                  std::atomic<int> *figuresTaken)
{
    const std::vector<TableDef> &tables = Schema::tables();
    // Sized before any job is added, because each job keeps the address of its own element.
    if (figures)
        figures->assign(tables.size(), TableFigures{});
    qint64 allRows = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        // A table without a given row count is taken to have 1000 rows; the number only goes into
        // the weights.
        const qint64 tableRows = i < rows.size() ? rows[i] : 1000;
        allRows += tableRows;
        const TableDef *def = &tables[i];
        // Counts one pass for the table and one per index: 5000 rows with two tags and one extra
        // index weigh 5000 × 4 = 20000.
        const qint64 weight = tableRows * qint64(def->indexTags.size() + def->extraIndexes.size() + 1);
        // A table and its indexes in one moment, whatever is saved meanwhile.
        jobs.add(databasePath, weight, [def](SqliteLink &db) {
            // Within one transaction both passes see the same state of the file, which the
            // comparison needs.
            db.exec(QStringLiteral("BEGIN"));
            const QString problem = indexProblem(db, QStringLiteral("main"), def->name);
            db.exec(QStringLiteral("COMMIT"));
            return problem;
        });
        if (!figures)
            continue;
        // The rows in the order of their places, with their digest: started
        // beside the table's check (of the same weight), as a backup waits
        // for them.
        TableFigures *figuresOf = &(*figures)[i];
        jobs.add(databasePath, weight, [def, figuresOf, figuresTaken](SqliteLink &db) {
            QStringList columns{QStringLiteral("rowid")};
            for (const ColumnDef &c : def->columns)
                columns << quoted(c.name);
            Statement digest(db.handle(), QStringLiteral("SELECT count(*), vestrolo_digest(%1) FROM main.%2 NOT INDEXED")
                                              .arg(columns.join(u','), quoted(def->name)));
            digest.step();
            *figuresOf = {digest.integer(0), digest.value(1).toByteArray()};
            // Counted after the figures are written and with release order, so that a reader who
            // loads the counter with acquire order also sees them.
            if (figuresTaken)
                figuresTaken->fetch_add(1, std::memory_order_release);
            return QString();
        });
    }
    jobs.add(databasePath, allRows, [](SqliteLink &db) { return pagesProblem(db, QStringLiteral("main")); });
    // Opened directly, the catalogue is the "main" of its own connection, not an attached schema.
    jobs.add(catalogPath, 1, [](SqliteLink &db) { return firstLine(db, QStringLiteral("PRAGMA main.integrity_check(1)")); });
}

QString DatabaseCheck::fullProblem(Store &store)
{
    std::vector<qint64> rows;
    for (const TableDef &def : Schema::tables()) {
        // The highest rowid is found at the end of the tree without counting the rows. Deleted
        // rows make it too high, which matters little for a weight; an empty table gives null and
        // so 0.
        QSqlQuery q = store.exec(QStringLiteral("SELECT max(rowid) FROM %1").arg(def.qualifiedName(store.backend())));
        rows.push_back(q.next() ? q.value(0).toLongLong() : 0);
    }
    ReadJobs jobs;
    addWholeCheck(jobs, store.databasePath(), store.catalogPath(), rows);
    jobs.start();
    return jobs.wait();
}

DamageWatch::DamageWatch(Store &store) : m_store(store) { connect(&m_timer, &QTimer::timeout, this, &DamageWatch::checkNow); }

DamageWatch::~DamageWatch()
{
    m_timer.stop();
    if (m_thread) {
        // Set before the interrupt: if the worker is between two checks there is no link to
        // interrupt, and the flag keeps it from starting the next one.
        m_stop = true;
        {
            // Keeps the link from being destroyed during the interrupt. The lock ends before the
            // wait, since the worker needs it to finish.
            std::lock_guard lock(m_mutex);
            if (m_link)
                m_link->interrupt();
        }
        m_thread->wait();
    }
}

void DamageWatch::setWaiter(Waiter w) { waiter() = std::move(w); }

void DamageWatch::start(int intervalMs)
{
    m_timer.start(intervalMs);
    checkNow();
}

bool DamageWatch::running() const { return m_thread && m_thread->isRunning(); }

bool DamageWatch::checkingPages() const
{
    std::lock_guard lock(m_mutex);
    return !m_pagesDone;
}

// Does nothing while a check is under way or once the store is marked damaged, so a timer tick
// during a long check is simply dropped.
void DamageWatch::checkNow()
{
    if (running() || m_store.isDamaged())
        return;
    const QString database = m_store.databasePath();
    const QString catalogue = m_store.catalogPath();
    {
        // The old finding must go before the thread starts: takeResult accepts a problem even
        // while the check is running and would report it again.
        std::lock_guard lock(m_mutex);
        m_pagesDone = false;
        m_problem.clear();
    }
    m_resultTaken = false;
    m_thread.reset(QThread::create([this, database, catalogue] { work(database, catalogue); }));
    connect(m_thread.get(), &QThread::finished, this, [this] { takeResult(true); });
    m_thread->start();
}

// Runs on the worker thread in two stages. The pages of the database and the catalogue come first,
// and their result is published at once for those who wait to save; then each table is compared
// with its indexes, and the thread's end delivers that result.
void DamageWatch::work(const QString &database, const QString &catalogue)
{
    // Each check on a read-only connection of its own, interrupted when the
    // program ends.
    auto check = [this](const QString &path, const std::function<QString(SqliteLink &)> &what) -> QString {
        // Once stopping, each remaining check returns at once, so the loop over the tables runs
        // out quickly.
        if (m_stop)
            return {};
        try {
            SqliteLink link(path, SqliteLink::Mode::Read);
            link.stopWhen(&m_stop);
            {
                std::lock_guard lock(m_mutex);
                m_link = &link;
            }
            QString problem;
            try {
                problem = what(link);
            } catch (...) {
                // The link is destroyed as the exception leaves the block, so the shared pointer
                // is cleared first.
                std::lock_guard lock(m_mutex);
                m_link = nullptr;
                throw;
            }
            std::lock_guard lock(m_mutex);
            m_link = nullptr;
            return problem;
        } catch (const StoreError &error) {
            // Another program holding the file, or the check stopped, is no
            // damage.
            if (error.kind() != StoreError::Kind::Damaged)
                return {};
            return error.details().isEmpty() ? error.message() : error.details();
        }
    };
    QString problem = check(database, [](SqliteLink &db) { return DatabaseCheck::pagesProblem(db, QStringLiteral("main")); });
    if (problem.isEmpty())
        problem =
            check(catalogue, [](SqliteLink &db) { return firstLine(db, QStringLiteral("PRAGMA main.integrity_check(1)")); });
    {
        // Flag and finding change under one lock, so nobody can see the pages as done without the
        // problem that belongs to them.
        std::lock_guard lock(m_mutex);
        m_pagesDone = true;
        m_problem = problem;
    }
    m_pagesChecked.notify_all();
    // The store is dealt with on this object's thread, hence the queued call instead of a direct
    // one.
    QMetaObject::invokeMethod(
        this, [this] { pagesVerdict(); }, Qt::QueuedConnection);
    if (!problem.isEmpty())
        return; // told at once; the comparison of the indexes is not needed then
    // The priority drops only now, because saves may have been waiting for the first stage.
    QThread::currentThread()->setPriority(QThread::LowPriority);
    for (const TableDef &def : Schema::tables()) {
        problem = check(database, [&def](SqliteLink &db) {
            db.exec(QStringLiteral("BEGIN"));
            const QString found = DatabaseCheck::indexProblem(db, QStringLiteral("main"), def.name);
            db.exec(QStringLiteral("COMMIT"));
            return found;
        });
        if (!problem.isEmpty())
            break;
    }
    std::lock_guard lock(m_mutex);
    m_problem = problem;
}

void DamageWatch::pagesVerdict()
{
    // The result is taken first, so that a store found damaged keeps its checkpoints held. With
    // nothing found, the hold set by letSaveIn ends here.
    takeResult(true);
    if (m_holdingCheckpoints && !m_store.isDamaged())
        m_store.holdCheckpoints(false);
    m_holdingCheckpoints = false;
}

// Gives the page check a limited time. If it is not done by then, the save may go on, but the
// store is told to hold its checkpoints until pagesVerdict has the result.
void DamageWatch::letSaveIn()
{
    bool checked = false;
    {
        std::unique_lock lock(m_mutex);
        checked = m_pagesChecked.wait_for(lock, std::chrono::milliseconds(kSaveWaitsAtMostMs), [this] { return m_pagesDone; });
    }
    // The flag keeps several saves during one check from asking for the hold again.
    if (!checked && !m_holdingCheckpoints) {
        m_store.holdCheckpoints(true);
        m_holdingCheckpoints = true;
    }
    takeResult(false);
}

// Waits without a time limit for the page check, but not for the comparison of the indexes, which
// finish() also waits for.
void DamageWatch::finishPages()
{
    if (checkingPages()) {
        if (const Waiter &w = waiter()) {
            // The waiter gets the text to show and a condition to test; the wait is over when the
            // pages are done.
            w(QStringLiteral("正在检查数据库文件，检查完就保存，请稍候……"), [this] { return !checkingPages(); });
        } else {
            std::unique_lock lock(m_mutex);
            // The condition reads the flag directly because the lock is already held;
            // checkingPages would try to take it again.
            m_pagesChecked.wait(lock, [this] { return m_pagesDone; });
        }
    }
    takeResult(false);
}

void DamageWatch::finish()
{
    if (m_thread)
        m_thread->wait();
    takeResult(false);
}

// May be called several times for one check, by a save, by pagesVerdict and at the thread's end.
// The first call that finds a problem or a finished check settles it.
void DamageWatch::takeResult(bool announce)
{
    if (m_resultTaken)
        return;
    QString problem;
    bool pagesDone = false;
    {
        std::lock_guard lock(m_mutex);
        problem = m_problem;
        pagesDone = m_pagesDone;
    }
    // Nothing found so far while the check goes on: nothing to take yet.
    if (problem.isEmpty() && (!pagesDone || running()))
        return;
    // Set only once there is something final. Clean pages with the index comparison still running
    // leave it false, so that the call at the thread's end can still bring a later finding.
    m_resultTaken = true;
    if (problem.isEmpty() || m_store.isDamaged())
        return;
    // Marking comes before the signal, so receivers meet a store that already knows of the damage.
    // A caller passing false gets no signal and has to look at the store.
    m_store.markDamaged(problem);
    if (announce)
        emit damageFound(m_store.damageMessage());
}

} // namespace vestrolo
