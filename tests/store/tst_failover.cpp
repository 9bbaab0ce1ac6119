// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A house on a primary and its synchronous standby: desks saving in
// processes of their own, the primary killed and the standby promoted.
// Every save a desk was told was saved is on the new primary, none half
// written, and every desk saves again within 10 s of the promotion, by the
// two-host connection string alone (bench_failover runs ten rounds).
#include "failoverround.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class FailoverTest : public QObject {
    Q_OBJECT

private slots:
    void savesToldDoneOutliveThePrimaryAndTheDesksGoOnOnTheStandby()
    {
        if (!TestServer::inUse())
            QSKIP("runs beside the test server (VESTROLO_TEST_POSTGRES), on a pair of its own");
        const FailoverRound::Outcome outcome = FailoverRound::run(QCoreApplication::applicationFilePath(), 3);
        QVERIFY2(outcome.trouble.isEmpty(), qPrintable(outcome.trouble));
        qInfo("saves acknowledged %d, refused %d, lost %d; the slowest desk saved again %.2f s after the promotion",
              outcome.acknowledged, outcome.refused, outcome.lost, outcome.slowestBackSeconds);
        // A save that meets the kill is refused, or waits for the promotion
        // and goes in there (the desk makes its connection again first):
        // both are sound, and which one a round sees depends on the moment.
        QVERIFY(outcome.acknowledged >= 60);
        QCOMPARE(outcome.lost, 0);
        QCOMPARE(outcome.halfWritten, 0);
        QCOMPARE(outcome.desksBack, 3);
        QVERIFY2(outcome.slowestBackSeconds < 10, qPrintable(QString::number(outcome.slowestBackSeconds)));
    }
};

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCoreApplication app(argc, argv);
    if (const int desk = FailoverRound::runDesk(arguments); desk >= 0)
        return desk;
    FailoverTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_failover.moc"
