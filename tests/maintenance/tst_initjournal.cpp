// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// System initialisation and the money journal: clearing the books it
// mirrors empties it in the same clearing and leaves one line of what it
// held, the deposits still held carried in after it, the numbers going on,
// and the reconciliation agreeing from there.
#include "house/deposit.h"
#include "house/reconcile.h"
#include "smallhouse.h"
#include "store/sql/store.h"
#include "store/tables/journal.h"
#include "testhost.h"

#include <QCheckBox>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class InitJournalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Each journal row as "number kind amount voucher remarks".
    QStringList journal()
    {
        QStringList rows;
        for (const Row &row : host->table(JournalLines::table).select(Condition::all(), Order::by(JournalLines::number)))
            rows << QStringList{QString::number(row.integer(JournalLines::number)), row.text(JournalLines::kind).trimmed(),
                                row.fixed(JournalLines::amount).toString(), row.text(JournalLines::voucher).trimmed(),
                                row.text(JournalLines::remarks).trimmed()}
                        .join(u' ');
        return rows;
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        fillSmallHouse(*host);
        host->loginAs(1, u"管理员"_qs);
        // The journal begins with the deposit held, then the extra one.
        House::DepositInput extra;
        extra.voucher = u"2003-07-15ZSD0001"_qs;
        extra.extra = yuan(100);
        extra.depositRead = yuan(400);
        extra.method = PaymentMethod::all().at(2);
        QVERIFY(House::addDeposit(Store::current(), extra).isDone());
    }
    void cleanup() { host.reset(); }

    void theJournalGoesWithTheBooksItMirrors_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("rows");
        const QString cleared = u"3 初始化结转 0.00  清除流水2条，收入500.00，支出0.00"_qs;
        const QString carried = u"4 期初押金 500.00 2003-07-15ZSD0001 "_qs;
        QTest::newRow("check-outs: the open deposit carried in again") << QStringList{u"退宿结帐"_qs} << QStringList{cleared, carried};
        QTest::newRow("registrations: nothing held any more") << QStringList{u"住宿登记"_qs} << QStringList{cleared};
        QTest::newRow("ledger") << QStringList{u"挂帐数据"_qs} << QStringList{cleared, carried};
        QTest::newRow("reservations and room status leave it alone")
            << QStringList{u"客房预定"_qs, u"房态"_qs}
            << QStringList{u"1 期初押金 400.00 2003-07-15ZSD0001 "_qs, u"2 追加押金 100.00 2003-07-15ZSD0001 "_qs};
    }
    void theJournalGoesWithTheBooksItMirrors()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, rows);
        Screen *screen = host->open(u"syscsh"_qs);
        QVERIFY(screen);
        click(button(screen, u"开始"_qs));
        for (const QString &caption : ticked)
            click(find<QCheckBox>(screen, caption));
        click(button(screen, u"建账"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"建帐成功！"_qs, u"数据已清空！"_qs)});
        QCOMPARE(journal(), rows);
        QCOMPARE(House::reconciliationText(House::reconcile(Store::current())), u"相符"_qs);
    }
};

QTEST_MAIN(InitJournalTest)
#include "tst_initjournal.moc"
