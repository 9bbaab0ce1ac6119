/*
 * Looks for damage in an SQLite database at three depths: the raw header and length of the file, a
 * walk along the edges of each tree with a page check through the open store, and a full integrity
 * check. An empty text stands for nothing found throughout. DamageWatch repeats the full check on
 * a worker thread, driven by a timer. The worker leaves its finding in m_problem under m_mutex,
 * and takeResult passes it to the store once per check. The connection in use is shared under the
 * same mutex, so that the destructor can interrupt it.
 */
#include "store/databasecheck.h"

#include "store/store.h"
#include "store/storeerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QtEndian>

#include <sqlite3.h>

namespace vestrolo {

namespace {

// The first line of a check that is not "ok".
QString firstProblem(QSqlQuery &check)
{
    // A check that answers with no row at all counts as a problem, since a sound database gives
    // one row reading "ok".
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
    try {
        return work();
    } catch (const StoreError &error) {
        if (error.kind() != StoreError::Kind::Damaged)
            throw;
        // The message stands in for missing details, because an empty text would read as a sound
        // file.
        return error.details().isEmpty() ? error.message() : error.details();
    }
}

// One file checked on a connection of its own (the background thread's).
QString checkFile(const QByteArray &path, sqlite3 **connection, QMutex &mutex)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; the error text belongs to it
        // and must be copied before the close.
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return why;
    }
    // A read-only connection never writes the file, not even when it closes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 5000);
    {
        // From here the destructor may interrupt this connection from another thread, so the
        // pointer is set under the mutex.
        QMutexLocker lock(&mutex);
        *connection = db;
    }
    QString problem;
    sqlite3_stmt *check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    // rc carries on from the prepare, so a failure there reaches the same branches as a failed
    // step. An interrupted check, or one still locked out after the five seconds of the busy
    // timeout, leaves the problem empty.
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
        if (line != u"ok")
            problem = line;
    } else if (rc != SQLITE_INTERRUPT && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
        problem = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // The statement goes first: sqlite3_close refuses a connection that still has one open.
    sqlite3_finalize(check);
    {
        // Withdrawn before the close, or the destructor could interrupt a connection that no
        // longer exists.
        QMutexLocker lock(&mutex);
        *connection = nullptr;
    }
    sqlite3_close(db);
    return problem;
}

} // namespace

QString DatabaseCheck::fileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("文件不能读取");
    const qint64 size = file.size();
    if (size == 0)
        return {};
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return QStringLiteral("文件被截短了");
    // The length is given because the signature's closing zero byte is part of the 16 bytes
    // compared.
    if (!header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("这不是数据库文件");
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint32 raw = qFromBigEndian<quint16>(bytes + 16);
    // The field has 16 bits and cannot hold 65536, so the format writes 1 for it.
    const qint64 pageSize = raw == 1 ? 65536 : raw;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // 992 and is refused.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("文件头已经损坏");
    if (size % pageSize != 0)
        return QStringLiteral("文件被截短了");
    // The page count in the header holds when the file was last written by
    // a version that keeps it; a journal not yet copied back may still hold
    // later pages.
    const quint32 changes = qFromBigEndian<quint32>(bytes + 24);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    const qint64 pages = qFromBigEndian<quint32>(bytes + 28);
    const bool journalPending = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    // Catches a file cut at a page boundary, which the remainder test lets through: a header
    // naming 10 pages of 4096 bytes needs 40960, so a file of 36864 is short.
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
        std::vector<Tree> trees;
        {
            // Entries without a root page, such as virtual tables, have no tree of their own to
            // walk.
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
                    QSqlQuery q = store.exec(QStringLiteral("SELECT rowid FROM main.%1 ORDER BY rowid %2 LIMIT 1")
                                                 .arg(quoted(tree.name), direction));
                    q.next();
                }
                continue;
            }
            QStringList columns;
            {
                QSqlQuery info = store.exec(QStringLiteral("PRAGMA main.index_info(%1)").arg(quoted(tree.name)));
                while (info.next())
                    if (!info.value(2).isNull())
                        columns << quoted(info.value(2).toString());
            }
            if (columns.isEmpty())
                continue;
            for (const QString &direction : {QStringLiteral("ASC"), QStringLiteral("DESC")}) {
                QStringList order;
                for (const QString &c : columns)
                    order << c + u' ' + direction;
                // INDEXED BY makes SQLite use this very index or fail, and ordering by all its
                // named columns leads to one end of it. The row read is not used; reaching it is
                // the test.
                QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM main.%2 INDEXED BY %3 ORDER BY %4 LIMIT 1")
                                             .arg(columns.join(u','), quoted(tree.table), quoted(tree.name), order.join(u',')));
                q.next();
            }
        }
        for (const QString &schema : {QStringLiteral("bakdb"), QStringLiteral("main")}) {
            // The limit applies to main alone, and a file of exactly that size is still checked;
            // bakdb is checked whatever its size.
            if (schema == u"main" && QFileInfo(store.databasePath()).size() > fullCheckBelowBytes)
                continue;
            QSqlQuery check = store.exec(QStringLiteral("PRAGMA %1.quick_check(1)").arg(schema));
            if (const QString problem = firstProblem(check); !problem.isEmpty())
                return problem;
        }
        return {};
    });
}

QString DatabaseCheck::fullProblem(Store &store)
{
    return problemOf([&]() -> QString {
        for (const QString &schema : {QStringLiteral("main"), QStringLiteral("bakdb")}) {
            QSqlQuery check = store.exec(QStringLiteral("PRAGMA %1.integrity_check(1)").arg(schema));
            if (const QString problem = firstProblem(check); !problem.isEmpty())
                return problem;
        }
        return {};
    });
}

DamageWatch::DamageWatch(Store &store) : m_store(store)
{
    connect(&m_timer, &QTimer::timeout, this, &DamageWatch::checkNow);
}

DamageWatch::~DamageWatch()
{
    m_timer.stop();
    if (m_thread) {
        {
            // Held for the interrupt only: checkFile needs the same mutex to finish, so waiting
            // for the thread with it locked would hang.
            QMutexLocker lock(&m_mutex);
            if (m_connection)
                sqlite3_interrupt(m_connection);
        }
        m_thread->wait();
    }
}

void DamageWatch::start(int intervalMs)
{
    m_timer.start(intervalMs);
    checkNow();
}

bool DamageWatch::running() const { return m_thread && m_thread->isRunning(); }

void DamageWatch::checkNow()
{
    if (running() || m_store.isDamaged())
        return;
    const QByteArray database = QFile::encodeName(m_store.databasePath());
    const QByteArray catalogue = QFile::encodeName(m_store.catalogPath());
    m_resultTaken = false;
    // The paths are copied into the worker, which therefore never asks the store for them. The
    // catalogue is read only when the database showed no problem.
    m_thread.reset(QThread::create([this, database, catalogue] {
        QString problem = checkFile(database, &m_connection, m_mutex);
        if (problem.isEmpty())
            problem = checkFile(catalogue, &m_connection, m_mutex);
        QMutexLocker lock(&m_mutex);
        m_problem = problem;
    }));
    connect(m_thread.get(), &QThread::finished, this, [this] { takeResult(true); });
    m_thread->start(QThread::LowPriority);
}

// Takes the result without the signal. The call queued by the thread's end then finds
// m_resultTaken set and does nothing.
void DamageWatch::finish()
{
    if (m_thread)
        m_thread->wait();
    takeResult(false);
}

void DamageWatch::takeResult(bool announce)
{
    if (m_resultTaken || running())
        return;
    m_resultTaken = true;
    QString problem;
    {
        QMutexLocker lock(&m_mutex);
        problem = m_problem;
    }
    if (problem.isEmpty() || m_store.isDamaged())
        return;
    // The store is marked before the signal goes out, so that a receiver already finds it refusing
    // writes.
    m_store.markDamaged(problem);
    if (announce)
        emit damageFound(m_store.damageMessage());
}

} // namespace vestrolo
