// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The guest account settlement: the units still owing, the settlement line
// built from the unit's latest line, the clearing once the balance reaches
// 0 or less, the refusals, a list gone stale in another window, and a unit
// that is charged again after it was cleared.
#include "store/sql/store.h"
#include "testhost.h"
#include "widgets/resultgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Turns a literal such as 300.50 into a Fixed2. The parse result is dereferenced unchecked, so the
// text must be a well-formed amount.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
const QString kHangzhou = u"杭州某某公司"_qs; // one stay owing 260 on 20 July at 10:15:00
const QString kNingbo = u"宁波某某集团"_qs;   // two stays, owing 300 and then 200
const QString kWenzhou = u"温州某某厂"_qs;    // cleared once, charged again since
const QString kTaizhou = u"台州某某宾馆"_qs;  // two lines of the same moment
const QString kJinhua = u"金华某某公司"_qs;   // cleared
// The tests compare whole boxes, title and text, so a changed wording in the window shows up here.
const Box kDone = notice(u"操作成功"_qs, u"客人结帐完毕！"_qs);
const Box kMissing = notice(u"操作失败"_qs, u"请输入挂帐单位、还款金额和结款人！"_qs);
} // namespace

// Every test starts from the eight ledger lines that init() stores and an open settlement window.
// The helpers fill in the form and read the ledger back from the store, so both the screen and the
// stored rows are checked.
class AccountSettlementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // The window the helpers below look in. They search it anew on each call, so a test that works
    // with a second window only has to change this pointer.
    Screen *k = nullptr;

    QComboBox *units() { return find<QComboBox>(k, u"挂帐单位"_qs); }
    QLineEdit *repayment() { return find<QLineEdit>(k, u"还款金额"_qs); }
    QLineEdit *payer() { return find<QLineEdit>(k, u"姓名"_qs); }
    ResultGrid *grid() { return find<ResultGrid>(k, u"ledger"_qs); }
    // Fills in the form and presses 结帐, but checks no result: depending on the input, either a
    // success or a refusal follows, and the caller compares the message.
    void settle(const QString &unit, const QString &amount, const QString &by = u"张三"_qs)
    {
        QVERIFY(choose(units(), unit));
        typeInto(repayment(), amount);
        typeInto(payer(), by);
        click(button(k, u"结帐"_qs));
    }
    // Stores a ledger line directly, without going through a check-out. The amount owed serves as
    // both 欠款金额 and 余额累计, and 住宿金额 is 100 more, so a line owing 260 has a stay of 360.
    void line(const QDate &date, const QString &unit, const char16_t *owed, const char16_t *time, bool cleared = false,
              const QString &voucher = u"2003-07-18ZSD0001"_qs)
    {
        host->insert(Tables::ledger, Row()
                                         .set(u"日期"_qs, date)
                                         .set(u"挂帐单位"_qs, unit)
                                         .set(u"摘要"_qs, u"住宿时间:03.07.18 住宿天数:2.00"_qs)
                                         .set(u"住宿金额"_qs, f(owed) + f(u"100"))
                                         .set(u"欠款金额"_qs, f(owed))
                                         .set(u"余额累计"_qs, f(owed))
                                         .set(u"姓名"_qs, u"王小明"_qs)
                                         .set(u"证件名称"_qs, u"身份证"_qs)
                                         .set(u"证件号码"_qs, u"330102198001011234"_qs)
                                         .set(u"凭证号码"_qs, voucher)
                                         .set(u"时间"_qs, QString::fromUtf16(time))
                                         .set(u"客房类型"_qs, u"标准间"_qs)
                                         .set(u"客房价格"_qs, f(u"180"))
                                         .set(u"是否结清"_qs, cleared));
    }
    // Selects by the unit's whole name. The tests count on the rows coming in stored order, with a
    // new settlement line last.
    std::vector<Row> linesOf(const QString &unit)
    {
        const Table ledger = host->table(Tables::ledger);
        return ledger.select(Condition::whole(ledger.def(), u"挂帐单位"_qs, unit));
    }
    // One flag for each line of the unit, in the order of linesOf().
    QList<bool> clearedOf(const QString &unit)
    {
        QList<bool> flags;
        for (const Row &row : linesOf(unit))
            flags << row.logical(u"是否结清"_qs);
        return flags;
    }
    static QDate july(int day) { return QDate(2003, 7, day); }

private slots:
    void init()
    {
        // The clock is fixed, so a settlement line made without moving it carries the time
        // 16:40:05.
        host = std::make_unique<TestHost>(TestHost::Options{.now = QDateTime(july(20), QTime(16, 40, 5))});
        host->loginAs(3, u"李会计"_qs);
        line(july(12), kWenzhou, u"150", u"09:00:00", true);
        // The later stay is stored before the earlier one. A look-up that took the last stored
        // line would find 300 owing instead of 200.
        line(july(15), kNingbo, u"200", u"11:00:00", false, u"2003-07-13ZSD0002"_qs);
        line(july(10), kNingbo, u"300", u"11:00:00", false, u"2003-07-08ZSD0003"_qs);
        // Two lines with the same date and time, so only their stored order can decide which
        // balance counts.
        line(july(19), kTaizhou, u"500", u"09:30:00");
        line(july(19), kTaizhou, u"400", u"09:30:00");
        line(july(11), kJinhua, u"80", u"08:00:00", true);
        line(july(20), kHangzhou, u"260", u"10:15:00");
        line(july(14), kWenzhou, u"120", u"12:00:00");
        // Opened after the lines are stored, so that the list of units and the grid start out
        // filled with them.
        k = host->open(u"kerenjz"_qs);
        QVERIFY(k);
    }
    // A question box that no test answered fails the test here, before the host is dropped.
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    // The units stand in the order of 10, 14, 19 and 20 July. 宁波 comes first because its line of
    // 10 July was stored after that of 15 July. 金华 has only a cleared line and is left out.
    void opensWithTheUnitsStillOwingAndTheWholeLedger()
    {
        QCOMPARE(k->windowTitle(), u"客人结帐"_qs);
        QCOMPARE(find<QLabel>(k, u"operator"_qs)->text(), u"李会计"_qs);
        QCOMPARE(repayment()->text(), u"0.00"_qs);
        QCOMPARE(items(find<QComboBox>(k, u"paymentMethod"_qs)), (QStringList{u"现金"_qs, u"支票"_qs, u"卡"_qs, u"电汇"_qs}));
        // Units with an uncleared line, by the date of the last stored one.
        QCOMPARE(items(units()), (QStringList{kNingbo, kWenzhou, kTaizhou, kHangzhou}));
        QCOMPARE(units()->currentIndex(), -1);
        // The grid shows all eight lines, cleared ones included.
        QCOMPARE(grid()->model()->rowCount(), 8);
    }

    void aRepaymentAppendsTheSettlementLineAndAFullOneClears()
    {
        QVERIFY(choose(find<QComboBox>(k, u"paymentMethod"_qs), u"支票"_qs));
        // The payer is typed with blanks around the name and must be stored without them.
        settle(kHangzhou, u"100"_qs, u" 赵会计 "_qs);
        QCOMPARE(host->messages().boxes(), (QList<Box>{kDone}));
        std::vector<Row> lines = linesOf(kHangzhou);
        QCOMPARE(lines.size(), size_t(2));
        // The latest line's amounts and stay, the repayment, the payer and the
        // new balance; the payment method is stored nowhere.
        QCOMPARE(valuesOf(lines[1], Tables::ledger),
                 (QStringList{u"2003-07-20"_qs, kHangzhou, u"客人结帐"_qs, u"360.00"_qs, u"260.00"_qs, u"100.00"_qs, u"160.00"_qs,
                              u"赵会计"_qs, u"身份证"_qs, u"330102198001011234"_qs, u"2003-07-18ZSD0001"_qs, u"16:40:05"_qs,
                              u"标准间"_qs, u"180.00"_qs, u"false"_qs}));
        // 260 - 100 leaves 160 owing, so neither line is cleared.
        QCOMPARE(clearedOf(kHangzhou), (QList<bool>{false, false}));
        // The form is ready for the next settlement; the grid shows the new line.
        QCOMPARE(units()->currentIndex(), -1);
        QCOMPARE(payer()->text(), QString());
        QCOMPARE(repayment()->text(), u"0.00"_qs);
        QVERIFY(units()->hasFocus());
        QVERIFY(items(units()).contains(kHangzhou));
        QCOMPARE(grid()->model()->rowCount(), 9);
        QCOMPARE(grid()->model()->index(8, 6).data().toString(), u"160.00"_qs); // 余额累计

        // Later the same day the settlement line (16:40:05) is the latest,
        // not the check-out line of the morning.
        host->setNow(QDateTime(july(20), QTime(17, 0)));
        // Repaying 160 clears the unit only if the balance comes from the settlement line. Taken
        // from the line of 10:15:00 it would be 260 - 160 = 100.
        settle(kHangzhou, u"160"_qs);
        lines = linesOf(kHangzhou);
        QCOMPARE(lines.size(), size_t(3));
        QCOMPARE(lines[2].fixed(u"余额累计"_qs), Fixed2());
        QCOMPARE(lines[2].fixed(u"住宿金额"_qs), f(u"360"));
        // Reaching 0 marks every line of the unit, not just the new one.
        QCOMPARE(clearedOf(kHangzhou), (QList<bool>{true, true, true}));
        QCOMPARE(items(units()), (QStringList{kNingbo, kWenzhou, kTaizhou}));
        // Other units' lines are untouched.
        QCOMPARE(clearedOf(kNingbo), (QList<bool>{false, false}));
    }

    // The balances follow from the latest line: 260 - 100 = 160, 200 - 200 = 0, 260 - 300.50 =
    // -40.50, 500 - 100 = 400 and 120 - 120 = 0. For 台州 the second stored line would give 300
    // instead.
    void theBalanceIsTheLatestLinesLessTheRepayment_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("part of it") << kHangzhou << u"100"_qs << u"160.00"_qs << false;
        QTest::newRow("two stays: the later one's balance is owed") << kNingbo << u"200"_qs << u"0.00"_qs << true;
        QTest::newRow("more than owed: negative, and cleared") << kHangzhou << u"300.50"_qs << u"-40.50"_qs << true;
        QTest::newRow("lines of the same moment: the first stored") << kTaizhou << u"100"_qs << u"400.00"_qs << false;
        QTest::newRow("charged again after clearing: only the new charge") << kWenzhou << u"120"_qs << u"0.00"_qs << true;
    }
    void theBalanceIsTheLatestLinesLessTheRepayment()
    {
        QFETCH(QString, unit);
        QFETCH(QString, amount);
        QFETCH(QString, balance);
        QFETCH(bool, cleared);
        settle(unit, amount);
        QCOMPARE(host->messages().boxes(), (QList<Box>{kDone}));
        const std::vector<Row> lines = linesOf(unit);
        QCOMPARE(lines.back().fixed(u"余额累计"_qs).toString(), balance);
        // One expected flag serves for all lines, since the units that stay uncleared here have no
        // line cleared earlier.
        for (const Row &row : lines)
            QCOMPARE(row.logical(u"是否结清"_qs), cleared);
        // A unit stays in the list exactly as long as it is not cleared.
        QCOMPARE(items(units()).contains(unit), !cleared);
    }

    // Each row leaves out one input. An amount of 0 and a payer of blanks count as missing.
    void missingInputIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("by");
        QTest::newRow("no unit") << QString() << u"100"_qs << u"张三"_qs;
        QTest::newRow("no repayment") << kHangzhou << u"0"_qs << u"张三"_qs;
        QTest::newRow("no payer") << kHangzhou << u"100"_qs << u"  "_qs;
    }
    void missingInputIsRefusedAndNothingIsWritten()
    {
        QFETCH(QString, unit);
        QFETCH(QString, amount);
        QFETCH(QString, by);
        // Without a unit the box stays as the window opened it, with nothing chosen.
        if (!unit.isEmpty())
            QVERIFY(choose(units(), unit));
        typeInto(repayment(), amount);
        typeInto(payer(), by);
        click(button(k, u"结帐"_qs));
        QCOMPARE(host->messages().boxes(), (QList<Box>{kMissing}));
        QVERIFY(units()->hasFocus());
        // Still the eight lines from init(): the refusal comes before anything is stored.
        QCOMPARE(host->table(Tables::ledger).count(), 8);
    }

    void aUnitSettledInAnotherWindowIsNotSettledTwice()
    {
        Screen *first = k;
        // Both windows are open before the settlement, so the first one keeps its old list of
        // units.
        k = host->open(u"kerenjz"_qs);
        settle(kNingbo, u"200"_qs);
        QCOMPARE(host->messages().boxes(), (QList<Box>{kDone}));
        // The boxes add up, so the first success is cleared away before the refusal is compared.
        host->messages().clear();

        // The first window still lists the unit: its repayment is refused.
        k = first;
        bringToFront(k);
        settle(kNingbo, u"200"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{notice(u"操作失败"_qs, u"挂帐单位宁波某某集团已经结清，不能再结帐！"_qs)}));
        // Two stays and one settlement; the refused repayment added no line. The refusal also
        // takes the unit off the stale list.
        QCOMPARE(linesOf(kNingbo).size(), size_t(3));
        QVERIFY(!items(units()).contains(kNingbo));
    }

    void aClearedUnitChargedAtCheckOutIsListedAgain()
    {
        settle(kHangzhou, u"260"_qs);
        QVERIFY(!items(units()).contains(kHangzhou));

        // A stay of the unit checked out on credit later that day.
        host->insert(Tables::creditUnits, Row().set(u"单位编号"_qs, u"DW00001"_qs).set(u"单位全称"_qs, kHangzhou));
        host->insert(Tables::rooms, Row().set(u"房间号"_qs, u"201"_qs).set(u"房态"_qs, u"入住"_qs));
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, u"2003-07-18ZSD0009"_qs)
                                        .set(u"姓名"_qs, u"钱多多"_qs)
                                        .set(u"房间号"_qs, u"201"_qs)
                                        .set(u"房间价格"_qs, f(u"150"))
                                        .set(u"住宿日期"_qs, july(18))
                                        .set(u"住宿时间"_qs, u"14:00:00"_qs)
                                        .set(u"折扣"_qs, f(u"100"))
                                        .set(u"结款方式"_qs, u"挂帐"_qs));
        // Later than the settlement at 16:40:05, so that the check-out line becomes the unit's
        // latest.
        host->setNow(QDateTime(july(20), QTime(17, 30)));
        Screen *tsjz = host->open(u"tsjz"_qs);
        click(button(tsjz, u"结帐"_qs));
        QVERIFY(choose(find<QComboBox>(tsjz, u"stays"_qs), u"2003-07-18ZSD0009"_qs));
        QVERIFY(choose(find<QComboBox>(tsjz, u"挂帐单位"_qs), kHangzhou));
        host->messages().yes();
        click(button(tsjz, u"保存"_qs));
        // Two nights from 18 to 20 July at 150 make 300, and the balance before was 0.
        QCOMPARE(linesOf(kHangzhou).back().fixed(u"余额累计"_qs), f(u"300"));

        host->setNow(QDateTime(july(20), QTime(18, 0)));
        // A newly opened window reads the units again; the helpers now work on it.
        k = host->open(u"kerenjz"_qs);
        QVERIFY(items(units()).contains(kHangzhou));
        settle(kHangzhou, u"300"_qs);
        QCOMPARE(host->messages().last(), kDone);
        QCOMPARE(linesOf(kHangzhou).back().fixed(u"余额累计"_qs), Fixed2());
        // The four lines are the first charge, its settlement, the new charge and the settlement
        // just made.
        QCOMPARE(clearedOf(kHangzhou), (QList<bool>{true, true, true, true}));
    }
};

QTEST_MAIN(AccountSettlementTest)
#include "tst_accountsettlement.moc"
