// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The server restarts under a clerk's open windows (pg_ctl restart -m fast):
// every connection of the desk is gone at once. Each window then shows the
// house as the tables hold it, without an error box, the other desks' news
// arrives again, and the next save goes in.
#include "anotherdesk.h"
#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "testserver.h"

#include <QLineEdit>
#include <QProcess>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
const Box kAsk = question(u"住宿登记"_qs, u"确定要保存吗？"_qs);
const Box kSaved = notice(u"操作成功！"_qs, u"数据保存完毕"_qs);

// scripts/pgcluster.sh with the arguments; its output's lines.
QStringList pgcluster(const QStringList &arguments)
{
    QProcess script;
    script.start(u"bash"_qs, QStringList{QStringLiteral(VESTROLO_SOURCE_DIR "/scripts/pgcluster.sh")} + arguments);
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
        qFatal("pgcluster.sh %s: %s", qPrintable(arguments.join(u' ')), script.readAllStandardError().constData());
    return QString::fromUtf8(script.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

class ServerRestartTest : public QObject {
    Q_OBJECT

    QString cluster; // this suite's own: a restart of the shared one would cut off every other suite
    std::unique_ptr<TestHost> host;

    void restartTheServer() { pgcluster({u"restart"_qs, cluster}); }
    static QString count(QWidget *view, const QString &name) { return find<QLineEdit>(view, name)->text(); }

private slots:
    void initTestCase()
    {
        if (!TestServer::inUse())
            QSKIP("only a server restarts under the desk");
        const bool tls = TestServer::connectionString().contains(u"sslmode=verify-full"_qs);
        const QStringList started = pgcluster(tls ? QStringList{u"start"_qs, u"--tls"_qs} : QStringList{u"start"_qs});
        QCOMPARE(started.size(), 2);
        cluster = started[0];
        qputenv("VESTROLO_TEST_POSTGRES", started[1].toUtf8());
    }
    void cleanupTestCase()
    {
        if (!cluster.isEmpty())
            pgcluster({u"stop"_qs, cluster});
    }
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3, u"张三"_qs);
        for (const auto &[room, state] : {std::pair{u"101"_qs, u"空闲"_qs}, {u"102"_qs, u"入住"_qs}, {u"201"_qs, u"空闲"_qs}})
            host->insert(Tables::rooms, Row().set(u"房间号"_qs, room).set(u"房态"_qs, state));
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, u"2003-07-17ZSD0001"_qs)
                                        .set(u"姓名"_qs, u"王五"_qs)
                                        .set(u"房间号"_qs, u"102"_qs)
                                        .set(u"是否结帐"_qs, false));
    }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    // 登记, 结帐 and the room status right after the restart: the free rooms,
    // the desk's own open stay and the counts, as the tables hold them; then
    // a check-in saves, and another desk's check-in shows in the open view.
    void theOpenWindowsShowTheHouseAfterARestart()
    {
        Screen *checkIn = host->open(u"zsdj"_qs);
        Screen *checkOut = host->open(u"tsjz"_qs);
        Screen *rooms = host->open(u"fangtaiquery"_qs);
        QVERIFY(checkIn && checkOut && rooms);
        QCOMPARE(count(rooms, u"occupiedCount"_qs), u"1"_qs);

        restartTheServer();
        click(button(checkOut, u"结帐"_qs));
        QCOMPARE(items(find<QComboBox>(checkOut, u"stays"_qs)), QStringList{u"2003-07-17ZSD0001"_qs});
        click(button(checkOut, u"取消"_qs));
        click(button(checkIn, u"登记"_qs));
        QCOMPARE(items(find<QComboBox>(checkIn, u"房间号"_qs)), (QStringList{u"101"_qs, u"201"_qs}));
        QCOMPARE(host->messages().boxes(), QList<Box>());

        typeInto(find<QLineEdit>(checkIn, u"姓名"_qs), u"李四"_qs);
        typeInto(find<QComboBox>(checkIn, u"房间号"_qs), u"201"_qs);
        host->messages().answer({true});
        click(button(checkIn, u"保存"_qs));
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kSaved}));
        QCOMPARE(host->table(Tables::rooms).findByKey(u"房间号"_qs, u"201"_qs)->text(u"房态"_qs), u"入住"_qs);
        QCOMPARE(host->table(Tables::stays).count(), 2);

        // The listener listens again: another desk's check-in reaches the view.
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '101'"_qs}), QString());
        QTRY_COMPARE(count(rooms, u"occupiedCount"_qs), u"3"_qs);
        QCOMPARE(count(rooms, u"freeCount"_qs), u"0"_qs);
    }

    // A view that no read of its own touched across the restart reads the
    // house again once the connections are back, for what was missed.
    void aViewLeftAloneReadsAgainOnceTheConnectionsAreBack()
    {
        Screen *rooms = host->open(u"fangtaiquery"_qs);
        QVERIFY(rooms);
        restartTheServer();
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '201'"_qs}), QString());
        // Nobody heard that save: the desk's timer finds the connections gone.
        QTRY_COMPARE_WITH_TIMEOUT(count(rooms, u"occupiedCount"_qs), u"2"_qs, 3 * Store::kListenCheckMs);
        QCOMPARE(host->messages().boxes(), QList<Box>());
    }

    // A large result is read through a reader of its own, which the restart
    // ends: its rows are read again through a new one, none shown empty.
    void aLargeResultKeepsEveryRowAcrossARestart()
    {
        Store::current().exec(u"INSERT INTO tabdjb (\"凭证号码\", \"房间号\") SELECT 'V' || lpad(n::text, 5, '0'), '101' "
                              u"FROM generate_series(1, 1500) AS n"_qs);
        const std::shared_ptr<ResultSet> result =
            host->table(Tables::stays).query(Condition::raw(u"\"凭证号码\" LIKE 'V%'"_qs), Order::by(u"凭证号码"_qs));
        QCOMPARE(result->size(), 1500);
        QCOMPARE(result->row(0).text(u"凭证号码"_qs), u"V00001"_qs);
        restartTheServer();
        const std::vector<Row> last = result->rows(1400, 100);
        QCOMPARE(last.size(), size_t(100));
        QCOMPARE(last.front().text(u"凭证号码"_qs), u"V01401"_qs);
        QCOMPARE(last.back().text(u"凭证号码"_qs), u"V01500"_qs);
    }
};

QTEST_MAIN(ServerRestartTest)
#include "tst_serverrestart.moc"
