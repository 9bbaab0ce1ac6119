// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A settlement that clears a unit of a thousand lines spread over the ledger
// leaves more than a thousand pages in the WAL; they are copied into the file
// beside the save, not inside it. The save is kept however the program ends
// right after it, the file is not written while checkpoints are held, and
// once they are let go the WAL reaches the file.
#include "house/repayment.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/ledgerlines.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vestrolo;

namespace {
const QString kUnit = QStringLiteral("杭州某某公司"); // one line in thirty, every one open
constexpr int kLines = 30000;

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

House::RepaymentInput clearing()
{
    return {kUnit, Fixed2::fromHundredths(99999999), QStringLiteral("李四"), QDate(2003, 7, 17), QStringLiteral("10:00:00")};
}

qint64 openLinesOf(Store &store, const QString &unit)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT count(*) FROM tabgzmx WHERE \"挂帐单位\" = ? AND \"是否结清\" = 0"), {unit});
    return q.next() ? q.value(0).toLongLong() : -1;
}
} // namespace

class SettlementCommitTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    QString databasePath() const { return m_folder.path() + QStringLiteral("/roommanage.sqlite"); }

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        Store &store = Store::open(m_folder.path());
        QSqlQuery insert(store.connection());
        insert.prepare(QStringLiteral("INSERT INTO tabgzmx VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        store.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < kLines; ++i) {
            const QVariantList values{QStringLiteral("2003-07-01"), i % 30 == 0 ? kUnit : QStringLiteral("宁波某某集团"),
                                      QStringLiteral("住宿时间:03.06.30 住宿天数:1.00"), 26000, 26000, 0, 26000 * (i / 30 + 1),
                                      QStringLiteral("王小明"), QStringLiteral("身份证"), QStringLiteral("330100000000000000"),
                                      QStringLiteral("2003-06-30ZSD%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("11:30:00"),
                                      QStringLiteral("标准间"), 26000, 0};
            for (int c = 0; c < values.size(); ++c)
                insert.bindValue(c, values[c]);
            QVERIFY(insert.exec());
        }
        store.exec(QStringLiteral("COMMIT"));
        store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Store::close();
    }

    void cleanup() { Store::close(); }

    // Killed as soon as the save returns, while its checkpoint may be under
    // way: the next start finds the unit cleared and the file whole.
    void aSaveOutlivesAKillRightAfterIt()
    {
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            Store &store = Store::open(m_folder.path());
            const bool booked = House::repay(store, clearing()).isDone();
            const char said = booked ? 'y' : 'n';
            if (::write(ready[1], &said, 1) != 1)
                ::_exit(2);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char said = 0;
        QCOMPARE(::read(ready[0], &said, 1), ssize_t(1));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        QCOMPARE(said, 'y');

        Store &store = Store::open(m_folder.path());
        QCOMPARE(openLinesOf(store, kUnit), qint64(0));
        QCOMPARE(openLinesOf(store, QStringLiteral("宁波某某集团")), qint64(kLines - kLines / 30));
        QSqlQuery settled = store.exec(QStringLiteral("SELECT \"余额累计\", \"是否结清\" FROM tabgzmx WHERE \"挂帐单位\" = ? "
                                                      "AND \"摘要\" = '客人结帐'"),
                                       {kUnit});
        QVERIFY(settled.next());
        QVERIFY(settled.value(0).toLongLong() <= 0);
        QCOMPARE(settled.value(1).toInt(), 1);
        QSqlQuery check = store.exec(QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    }

    // Held, the save stays in the WAL and the file is untouched; let go, the
    // next save's pages and the held ones reach the file without a close.
    void heldCheckpointsLeaveTheFileAlone()
    {
        Store &store = Store::open(m_folder.path());
        store.holdCheckpoints(true);
        const QByteArray before = fileHash(databasePath());
        QVERIFY(House::repay(store, clearing()).isDone());
        QTest::qWait(300);
        QCOMPARE(fileHash(databasePath()), before);

        store.holdCheckpoints(false);
        QVERIFY(House::repay(store, {QStringLiteral("宁波某某集团"), Fixed2::fromHundredths(100), QStringLiteral("李四"),
                                     QDate(2003, 7, 17), QStringLiteral("10:01:00")})
                    .isDone());
        QTRY_VERIFY_WITH_TIMEOUT(fileHash(databasePath()) != before, 10000);
        // What the file holds alone, its WAL aside: the clearing is in it.
        QFile::copy(databasePath(), m_folder.path() + QStringLiteral("/alone.sqlite"));
        QSqlDatabase alone = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alone"));
        alone.setDatabaseName(m_folder.path() + QStringLiteral("/alone.sqlite"));
        QVERIFY(alone.open());
        QSqlQuery q(alone);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM tabgzmx WHERE \"挂帐单位\" = '%1' AND \"是否结清\" = 0").arg(kUnit)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), qint64(0));
        alone.close();
        alone = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("alone"));
    }
};

QTEST_MAIN(SettlementCommitTest)
#include "tst_settlementcommit.moc"
