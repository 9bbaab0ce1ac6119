// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The check-out screen: the open stays, the bill as the clerk works, the
// kinds with their locks, the surcharges held per kind, and the save that
// writes record, room, stay and ledger line together or not at all.
#include "anotherdesk.h"
#include "house/stayrules.h"
#include "store/sql/store.h"
#include "testhost.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// The parse result is dereferenced unchecked, so pass only literals that Fixed2 can parse.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
const QString kTitle = u"退宿结帐"_qs;
// Every save in these tests asks this before anything is checked, so the expected box lists begin
// with it even when the save is then refused.
const Box kAsk = question(kTitle, u"确定要保存吗？"_qs);
const Box kSaved = notice(u"操作成功！"_qs, u"数据保存完毕"_qs);
const QString kPaying = u"2003-07-17ZSD0001"_qs; // room 101, 折扣, deposit 300
const QString kCredit = u"2003-07-17ZSD0002"_qs; // room 102, 挂帐, deposit 100
} // namespace

// Qt Test runs each private slot between init() and cleanup(), so every test has its own host,
// tables and screen and may leave them in any state. The tests drive the widgets as a clerk would,
// then compare both the screen and the stored rows. The clock stands at 2003-07-19 11:30, which
// all expected days and sums rest on.
class CheckOutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set anew by init() for each test and never deleted by this class; it must not be used once
    // cleanup() has reset the host.
    Screen *t = nullptr;

    // Widgets are looked up by object name at each call, so a renamed widget breaks the tests that
    // use it.
    QLineEdit *line(const QString &name) { return find<QLineEdit>(t, name); }
    QComboBox *combo(const QString &name) { return find<QComboBox>(t, name); }
    QString shown(const QString &name) { return line(name)->text(); }
    // The label for a held surcharge bears the same name as the kind's entry in surchargeKind, so
    // one string serves to choose a kind and to read its amount.
    QString held(const QString &surcharge) { return find<QLabel>(t, surcharge)->text(); }
    // Needed before chooseStay(), because the list of stays is disabled while the screen is idle.
    void start() { click(button(t, u"结帐"_qs)); }
    void save(bool yes = true)
    {
        // The answer has to be waiting before the click, since the question comes up while the
        // click is being handled.
        host->messages().answer({yes});
        click(button(t, u"保存"_qs));
    }
    // A failing QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // calling test runs on.
    void chooseStay(const QString &voucher) { QVERIFY(choose(combo(u"stays"_qs), voucher)); }
    void surcharge(const QString &kind, const QString &amount)
    {
        // The kind comes first: the amount typed is held for the kind chosen at that moment, and a
        // change of kind sets the amount field back to 0.00.
        QVERIFY(choose(combo(u"surchargeKind"_qs), kind));
        typeInto(line(u"surchargeAmount"_qs), amount);
    }
    // In order: days, lodging, total with surcharges, receivable after discount, and refund. A
    // negative refund is what the guest still has to pay. Two days at 120 with 20 of telephone and
    // a deposit of 300 give 2, 240, 260, 260 and 40.
    QStringList bill()
    {
        return {shown(u"住宿天数"_qs), shown(u"实际宿费"_qs), shown(u"金额总计"_qs), shown(u"应收宿费"_qs),
                shown(u"退还宿费"_qs)};
    }
    // Every stay begins on 2003-07-17, whatever date its voucher carries; 2003-07-18ZSD0004 begins
    // on the 17th too. The discount follows the kind: 0 for 招待, 100 (the full price) for the
    // others.
    void addStay(const QString &voucher, const QString &room, const char16_t *price, const QString &kind, const char16_t *deposit,
                 const QString &time = u"14:00:00"_qs, bool settled = false)
    {
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, voucher)
                                        .set(u"姓名"_qs, u"王小明"_qs)
                                        .set(u"证件名称"_qs, u"身份证"_qs)
                                        .set(u"证件号码"_qs, u"330102198001011234"_qs)
                                        .set(u"详细地址"_qs, u"杭州市西湖区"_qs)
                                        .set(u"住宿原由"_qs, u"出差"_qs)
                                        .set(u"房间号"_qs, room)
                                        .set(u"客房类型"_qs, u"标准间"_qs)
                                        .set(u"联系电话"_qs, u"13800000000"_qs)
                                        .set(u"工作单位"_qs, u"某某公司"_qs)
                                        .set(u"房间价格"_qs, f(price))
                                        .set(u"住宿日期"_qs, QDate(2003, 7, 17))
                                        .set(u"住宿时间"_qs, time)
                                        .set(u"预住天数"_qs, f(u"2"))
                                        .set(u"折扣"_qs, kind == u"招待" ? f(u"0") : f(u"100"))
                                        .set(u"预付金额"_qs, f(deposit))
                                        .set(u"备注"_qs, u"靠窗"_qs)
                                        .set(u"是否结帐"_qs, settled)
                                        .set(u"结款方式"_qs, kind));
    }
    // Reads the stored row, not the screen, so it shows what a save really wrote. The room must
    // have been inserted, as the row found is used unchecked.
    QString roomStatus(const QString &number)
    {
        return host->table(Tables::rooms).findByKey(u"房间号"_qs, number)->text(u"房态"_qs);
    }
    bool settled(const QString &voucher)
    {
        return host->table(Tables::stays).findByKey(u"凭证号码"_qs, voucher)->logical(u"是否结帐"_qs);
    }
    // The save button stands for the whole mode: enabled during entry, and so also after a refused
    // save, disabled when idle and after a save that went through.
    bool inEntry() { return button(t, u"保存"_qs)->isEnabled(); }
    // From now on, for that many seconds, the server cancels every change of
    // a stay as a busy server cancels a serializable save (SQLSTATE 40001).
    void serverCancelsSaves(int seconds)
    {
        // The end is reckoned on the server's clock, because the trigger compares with that clock
        // while the test's own stands in 2003. It is fetched as text to be spliced into the
        // function body, a string literal that can take no bound parameters.
        QSqlQuery until = Store::current().exec(u"SELECT (clock_timestamp() + make_interval(secs => ?))::text"_qs, {seconds});
        QVERIFY(until.next());
        // clock_timestamp() moves on within a transaction, where now() would stay at its start.
        // After the end the function returns NEW and the update goes through unchanged.
        Store::current().exec(
            u"CREATE FUNCTION vestrolo_test_cancel() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            u"IF clock_timestamp() < '%1'::timestamptz THEN RAISE EXCEPTION USING ERRCODE = '40001', "
            u"MESSAGE = 'could not serialize access due to read/write dependencies among transactions'; "
            u"END IF; RETURN NEW; END $$"_qs.arg(until.value(0).toString()));
        // Only updates fire it, so stays can still be inserted; a save meets it when it marks the
        // stay as settled.
        Store::current().exec(
            u"CREATE TRIGGER cancel BEFORE UPDATE ON tabdjb FOR EACH ROW EXECUTE FUNCTION vestrolo_test_cancel()"_qs);
    }
    // True only when list and label are both visible, so a test that expects them shown fails if
    // either is missing.
    bool creditUnitShown() { return combo(u"挂帐单位"_qs)->isVisible() && find<QLabel>(t, u"creditUnitLabel"_qs)->isVisible(); }

private slots:
    void init()
    {
        // This fixes the leave date and time the screen proposes: from the 17th to the 19th is two
        // days for every stay made by addStay().
        host = std::make_unique<TestHost>(TestHost::Options{.now = QDateTime(QDate(2003, 7, 19), QTime(11, 30, 0))});
        host->loginAs(3, u"李会计"_qs);
        // All rooms start as occupied, so a room found 空闲 later was freed by the save under test.
        for (const QString &room : {u"101"_qs, u"102"_qs, u"103"_qs, u"104"_qs})
            host->insert(Tables::rooms, Row().set(u"房间号"_qs, room).set(u"房态"_qs, u"入住"_qs));
        for (const auto &[number, name] : {std::pair{u"DW00001"_qs, u"杭州某某公司"_qs}, {u"DW00002"_qs, u"宁波某某集团"_qs}})
            host->insert(Tables::creditUnits, Row().set(u"单位编号"_qs, number).set(u"单位全称"_qs, name));
        // The stays go in out of voucher order on purpose: the list is expected sorted, with
        // kPaying, inserted third, at its head.
        addStay(u"2003-07-18ZSD0004"_qs, u"103"_qs, u"150", u"折扣"_qs, u"0");
        addStay(kCredit, u"102"_qs, u"180", u"挂帐"_qs, u"100");
        // From 23:50 on the 17th to 11:30 on the 19th is less than 36 hours and holds only one
        // full day of 24, yet two days are billed. Counting by hours would show here.
        addStay(kPaying, u"101"_qs, u"120", u"折扣"_qs, u"300", u"23:50:00"_qs);
        // Already settled, so it must be absent from every list of open stays.
        addStay(u"2003-07-01ZSD0003"_qs, u"104"_qs, u"100", u"折扣"_qs, u"0", u"14:00:00"_qs, true);
        t = host->open(u"tsjz"_qs);
        // When init() fails, Qt Test does not run the test function, so no test goes on with a
        // null screen.
        QVERIFY(t);
    }
    void cleanup()
    {
        // Checked here so that it holds for every test, and before the reset, after which host is
        // null.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void opensIdleAndStartsWithTheOpenStaysAndAnEmptyBill()
    {
        QCOMPARE(t->windowTitle(), kTitle);
        QVERIFY(!combo(u"stays"_qs)->isEnabled());
        QVERIFY(line(u"退房日期"_qs)->isReadOnly());
        QVERIFY(!creditUnitShown());
        QVERIFY(button(t, u"结帐"_qs)->isEnabled() && !inEntry());
        start();
        QVERIFY(inEntry());
        // Entry locks the way out: the clerk has to save or cancel before leaving the screen or
        // starting again.
        QVERIFY(!button(t, u"结帐"_qs)->isEnabled() && !button(t, u"退出"_qs)->isEnabled());
        QCOMPARE(items(combo(u"stays"_qs)), (QStringList{kPaying, kCredit, u"2003-07-18ZSD0004"_qs}));
        QCOMPARE(combo(u"stays"_qs)->currentIndex(), -1);
        QVERIFY(combo(u"stays"_qs)->hasFocus());
        QCOMPARE(shown(u"凭证号码"_qs), QString());
        // With no stay chosen the start date shows today, the same as the leave date below.
        QCOMPARE(shown(u"住宿日期"_qs), u"03.07.19"_qs);
        QCOMPARE(shown(u"退房日期"_qs), u"03.07.19"_qs);
        QCOMPARE(shown(u"退房时间"_qs), u"11:30:00"_qs);
        QCOMPARE(shown(u"操作员"_qs), u"李会计"_qs);
        QCOMPARE(shown(u"折扣"_qs), u"100.00"_qs);
        QCOMPARE(bill(), (QStringList{u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs}));
        // The deposit is closed at first, while discount and remark are open; only a change of the
        // payment kind opens it, as kindsLockAndSetTheDiscount() shows.
        QVERIFY(line(u"预收宿费"_qs)->isReadOnly());
        QVERIFY(!line(u"折扣"_qs)->isReadOnly() && !line(u"备注"_qs)->isReadOnly());
        QVERIFY(!creditUnitShown());
    }

    void aPayingStayIsBilledAndSettled()
    {
        start();
        chooseStay(kPaying);
        // The check-out voucher is the stay's own voucher with a T in front.
        QCOMPARE(shown(u"凭证号码"_qs), u"T2003-07-17ZSD0001"_qs);
        QCOMPARE(shown(u"姓名"_qs), u"王小明"_qs);
        QCOMPARE(shown(u"房间号"_qs), u"101"_qs);
        QCOMPARE(shown(u"住宿时间"_qs), u"23:50:00"_qs);
        QCOMPARE(shown(u"预收宿费"_qs), u"300.00"_qs);
        QCOMPARE(combo(u"结款方式"_qs)->currentText(), u"折扣"_qs);
        // 23:50 on the 17th to the 19th: two days.
        QCOMPARE(bill(), (QStringList{u"2.00"_qs, u"240.00"_qs, u"240.00"_qs, u"240.00"_qs, u"60.00"_qs}));
        QVERIFY(!creditUnitShown());

        // A second telephone amount replaces the first; another kind keeps it.
        surcharge(u"电话费"_qs, u"20"_qs);
        QCOMPARE(bill(), (QStringList{u"2.00"_qs, u"240.00"_qs, u"260.00"_qs, u"260.00"_qs, u"40.00"_qs}));
        // Typed over the 20 held before: the kind now holds 35, not 55.
        typeInto(line(u"surchargeAmount"_qs), u"35"_qs);
        QCOMPARE(held(u"电话费"_qs), u"35.00"_qs);
        QVERIFY(choose(combo(u"surchargeKind"_qs), u"杂费"_qs));
        // The field goes to 0.00 for the new kind, and that reset must not be taken as an amount
        // for the old one, which keeps its 35.
        QCOMPARE(shown(u"surchargeAmount"_qs), u"0.00"_qs);
        QCOMPARE(held(u"电话费"_qs), u"35.00"_qs);
        QCOMPARE(held(u"杂费"_qs), u"0.00"_qs);
        surcharge(u"存车费"_qs, u"10.5"_qs);
        // 240 of lodging, 35 of telephone and 10.50 of parking make 285.50; the deposit of 300
        // leaves 14.50 to give back.
        QCOMPARE(bill(), (QStringList{u"2.00"_qs, u"240.00"_qs, u"285.50"_qs, u"285.50"_qs, u"14.50"_qs}));
        // The blanks around the remark are there to be trimmed: the record below holds it without
        // them.
        typeInto(line(u"备注"_qs), u" 已开发票 "_qs);

        save(false);
        QVERIFY(inEntry());
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
        save();
        // The first question belongs to the save that was declined, which brings up no notice of
        // its own.
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kAsk, kSaved}));
        const std::vector<Row> records = host->rows(Tables::checkouts);
        QCOMPARE(records.size(), size_t(1));
        // Compares the whole record, so a value put in the wrong column is caught. Of the five
        // surcharges only telephone (35.00) and parking (10.50) are set, and at a discount of 100
        // total and receivable are both 285.50.
        QCOMPARE(valuesOf(records.front(), Tables::checkouts), (QStringList{u"T2003-07-17ZSD0001"_qs,
                                                                            u"王小明"_qs,
                                                                            u"身份证"_qs,
                                                                            u"330102198001011234"_qs,
                                                                            u"杭州市西湖区"_qs,
                                                                            u"某某公司"_qs,
                                                                            u"出差"_qs,
                                                                            u"101"_qs,
                                                                            u"标准间"_qs,
                                                                            u"120.00"_qs,
                                                                            u"2003-07-17"_qs,
                                                                            u"23:50:00"_qs,
                                                                            u"2.00"_qs,
                                                                            u"240.00"_qs,
                                                                            u"折扣"_qs,
                                                                            u"100.00"_qs,
                                                                            u"285.50"_qs,
                                                                            u"0.00"_qs,
                                                                            u"35.00"_qs,
                                                                            u"0.00"_qs,
                                                                            u"10.50"_qs,
                                                                            u"0.00"_qs,
                                                                            u"285.50"_qs,
                                                                            u"300.00"_qs,
                                                                            u"14.50"_qs,
                                                                            u"2003-07-19"_qs,
                                                                            u"11:30:00"_qs,
                                                                            u"已开发票"_qs,
                                                                            u"13800000000"_qs,
                                                                            u"李会计"_qs}));
        // Only the room of this stay is freed; 102 must stay occupied.
        QCOMPARE(roomStatus(u"101"_qs), u"空闲"_qs);
        QCOMPARE(roomStatus(u"102"_qs), u"入住"_qs);
        QVERIFY(settled(kPaying));
        QVERIFY(!settled(kCredit));
        // A stay paid under 折扣 owes nothing afterwards, so it gets no ledger line.
        QCOMPARE(host->table(Tables::ledger).count(), 0);
        QVERIFY(!inEntry());
        // The settled bill stays on the screen after the save; the next start clears it.
        QCOMPARE(shown(u"凭证号码"_qs), u"T2003-07-17ZSD0001"_qs);

        // The next check-out starts afresh without the settled stay.
        start();
        QCOMPARE(items(combo(u"stays"_qs)), (QStringList{kCredit, u"2003-07-18ZSD0004"_qs}));
        // Amounts left over from the last guest would be billed to the next one, so all five kinds
        // must be back at zero.
        for (const QString &s : {u"电话费"_qs, u"杂费"_qs, u"会议费"_qs, u"存车费"_qs, u"赔偿费"_qs})
            QCOMPARE(held(s), u"0.00"_qs);
    }

    void daysCountCalendarDates()
    {
        start();
        chooseStay(u"2003-07-18ZSD0004"_qs); // begun on the 17th at 14:00, price 150
        QCOMPARE(shown(u"住宿天数"_qs), u"2.00"_qs);
        // The dates differ by 0 days, but at least one is billed: 1 × 150. With no deposit, the
        // refund is the whole sum below zero.
        typeInto(line(u"退房日期"_qs), u"030717"_qs); // the day of arrival counts one day
        QCOMPARE(bill(), (QStringList{u"1.00"_qs, u"150.00"_qs, u"150.00"_qs, u"150.00"_qs, u"-150.00"_qs}));
        // Crosses a month end: 17 July to 1 August is 15 days, and 15 × 150 is 2250.
        typeInto(line(u"退房日期"_qs), u"030801"_qs);
        QCOMPARE(bill(), (QStringList{u"15.00"_qs, u"2250.00"_qs, u"2250.00"_qs, u"2250.00"_qs, u"-2250.00"_qs}));

        // A leave date before the start is refused at the save.
        typeInto(line(u"退房日期"_qs), u"030716"_qs);
        save();
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{kAsk, notice(u"操作失败！"_qs, u"退房日期不能早于住宿日期，请重新输入！"_qs)}));
        // The cursor goes to the field that has to be corrected, and the entry stays open for it.
        QVERIFY(line(u"退房日期"_qs)->hasFocus());
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
        QVERIFY(inEntry());
    }

    void kindsLockAndSetTheDiscount()
    {
        start();
        chooseStay(kPaying);
        QVERIFY(line(u"预收宿费"_qs)->isReadOnly()); // loading a stay opens nothing
        // 招待 sets the discount to 0 and locks it: lodging and total still show 240, the receivable
        // falls to 0 and the full deposit of 300 goes back.
        QVERIFY(choose(combo(u"结款方式"_qs), u"招待"_qs));
        QCOMPARE(shown(u"折扣"_qs), u"0.00"_qs);
        QCOMPARE(bill(), (QStringList{u"2.00"_qs, u"240.00"_qs, u"240.00"_qs, u"0.00"_qs, u"300.00"_qs}));
        QVERIFY(line(u"折扣"_qs)->isReadOnly() && line(u"预收宿费"_qs)->isReadOnly());
        QVERIFY(choose(combo(u"结款方式"_qs), u"折扣"_qs));
        // Choosing 折扣 by hand opens the deposit as well, unlike loading a stay that already has
        // this kind.
        QVERIFY(!line(u"折扣"_qs)->isReadOnly() && !line(u"预收宿费"_qs)->isReadOnly());
        typeInto(line(u"折扣"_qs), u"50"_qs);
        // 50 % of 240 is 120, and 300 less 120 leaves 180.
        QCOMPARE(bill(), (QStringList{u"2.00"_qs, u"240.00"_qs, u"240.00"_qs, u"120.00"_qs, u"180.00"_qs}));
        // The refund is always the deposit shown less the receivable.
        typeInto(line(u"预收宿费"_qs), u"100"_qs);
        QCOMPARE(shown(u"退还宿费"_qs), u"-20.00"_qs);
        QVERIFY(choose(combo(u"结款方式"_qs), u"挂帐"_qs));
        // 挂帐 puts the discount of 50 typed above back to 100 and locks it, but leaves the deposit
        // open.
        QCOMPARE(shown(u"折扣"_qs), u"100.00"_qs);
        QVERIFY(line(u"折扣"_qs)->isReadOnly());
        QVERIFY(!line(u"预收宿费"_qs)->isReadOnly());
        QVERIFY(creditUnitShown());
        QCOMPARE(items(combo(u"挂帐单位"_qs)), (QStringList{u"杭州某某公司"_qs, u"宁波某某集团"_qs}));
        // The deposit of 100 typed earlier survives the change of kind: 100 less 240 is -140.
        QCOMPARE(bill(), (QStringList{u"2.00"_qs, u"240.00"_qs, u"240.00"_qs, u"240.00"_qs, u"-140.00"_qs}));
        QVERIFY(choose(combo(u"结款方式"_qs), u"折扣"_qs));
        QVERIFY(!creditUnitShown());
        // Cancelling ends the entry without a question and without writing anything.
        click(button(t, u"取消"_qs));
        QVERIFY(!inEntry());
        QVERIFY(host->messages().boxes().isEmpty());
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
    }

    void aCreditStayWritesItsLedgerLine()
    {
        start();
        chooseStay(kCredit);
        QVERIFY(creditUnitShown());
        // The kind is loaded with the stay, but no unit is chosen for the clerk, so the save that
        // follows is refused until one is picked.
        QCOMPARE(combo(u"挂帐单位"_qs)->currentIndex(), -1);
        // Two days at 180 are 360; the deposit of 100 covers part and leaves 260 to pay.
        QCOMPARE(bill(), (QStringList{u"2.00"_qs, u"360.00"_qs, u"360.00"_qs, u"360.00"_qs, u"-260.00"_qs}));
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, notice(u"操作失败!"_qs, u"挂帐单位不能为空！"_qs)}));
        QVERIFY(combo(u"挂帐单位"_qs)->hasFocus());
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
        QVERIFY(!settled(kCredit));

        QVERIFY(choose(combo(u"挂帐单位"_qs), u"宁波某某集团"_qs));
        save();
        QCOMPARE(host->messages().last(), kSaved);
        const std::vector<Row> lines = host->rows(Tables::ledger);
        QCOMPARE(lines.size(), size_t(1));
        // The debt is the receivable less the deposit, 360 - 100 = 260, which is the refund with
        // its sign turned. The line carries the stay's own voucher, without the T of the check-out
        // record.
        QCOMPARE(valuesOf(lines.front(), Tables::ledger),
                 (QStringList{u"2003-07-19"_qs, u"宁波某某集团"_qs, u"住宿时间:03.07.17 住宿天数:2.00"_qs, u"360.00"_qs,
                              u"260.00"_qs, u"0.00"_qs, u"260.00"_qs, u"王小明"_qs, u"身份证"_qs, u"330102198001011234"_qs,
                              kCredit, u"11:30:00"_qs, u"标准间"_qs, u"180.00"_qs, u"false"_qs}));
        const Row record = host->rows(Tables::checkouts).front();
        QCOMPARE(record.text(u"结款方式"_qs), u"挂帐"_qs);
        QCOMPARE(record.fixed(u"预收宿费"_qs), f(u"100"));
        // The check-out record keeps the refund with its sign, -260, where the ledger shows 260 as
        // owed.
        QCOMPARE(record.fixed(u"退还宿费"_qs), f(u"-260"));
        QCOMPARE(roomStatus(u"102"_qs), u"空闲"_qs);
        QVERIFY(settled(kCredit));
    }

    void aDepositAboveTheReceivableLeavesANegativeBalance()
    {
        start();
        chooseStay(kPaying);
        QVERIFY(choose(combo(u"结款方式"_qs), u"挂帐"_qs));
        QVERIFY(choose(combo(u"挂帐单位"_qs), u"杭州某某公司"_qs));
        save();
        // This local hides the helper line() for the rest of the function.
        const Row line = host->rows(Tables::ledger).front();
        QCOMPARE(line.fixed(u"住宿金额"_qs), f(u"240"));
        // 240 less the deposit of 300: the debt is stored as -60 and not cut off at zero, and the
        // balance follows it.
        QCOMPARE(line.fixed(u"欠款金额"_qs), f(u"-60"));
        QCOMPARE(line.fixed(u"余额累计"_qs), f(u"-60"));
    }

    void aSaveWithoutAStayIsRefused()
    {
        start();
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, notice(u"操作失败！"_qs, u"凭证号码不能为空"_qs)}));
        // The message speaks of the voucher number, but the cursor goes to the list of stays,
        // since choosing there is what fills that number.
        QVERIFY(combo(u"stays"_qs)->hasFocus());
        QVERIFY(inEntry());
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
    }

    void aStaySettledMeanwhileIsNotSettledTwice()
    {
        start();
        chooseStay(kPaying);
        // Another window settles it first.
        host->table(Tables::stays).updateByKey(u"凭证号码"_qs, kPaying, Row().set(u"是否结帐"_qs, true));
        // The screen still shows the stay as open, so the save has to look at the stored row again
        // instead of relying on the list loaded at the start.
        save();
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"住宿2003-07-17ZSD0001已经结帐，不能重复结帐！"_qs));
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
        // The update above touched only the stay, so a freed room could come only from the refused
        // save.
        QCOMPARE(roomStatus(u"101"_qs), u"入住"_qs);
    }

    void aSaveFailingHalfWayLeavesTheTablesAsTheyWere()
    {
        start();
        chooseStay(kCredit);
        QVERIFY(choose(combo(u"挂帐单位"_qs), u"杭州某某公司"_qs));
        // The last of the four writes fails.
        host->refuse(Tables::ledger, u"INSERT"_qs, u"disk full"_qs);
        save();
        QCOMPARE(host->messages().boxes().size(), 2);
        QCOMPARE(host->messages().last().title, u"操作失败！"_qs);
        QVERIFY(host->messages().last().text.contains(u"这次保存没有完成，已保存的数据没有丢失。"_qs));
        // The clerk reads a plain message, while the database's own error is kept in the details.
        QVERIFY(host->messages().last().details.contains(u"disk full"_qs));
        // Record, room and stay are written before the ledger line fails, so these checks show
        // that the earlier writes were undone with it.
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
        QCOMPARE(host->table(Tables::ledger).count(), 0);
        QCOMPARE(roomStatus(u"102"_qs), u"入住"_qs);
        QVERIFY(!settled(kCredit));
        QVERIFY(inEntry());
    }

    // A busy server cancels serializable saves that conflict with nobody
    // for as long as another long transaction on it lasts, seconds where
    // another desk's save takes milliseconds: the save is run again until
    // it goes through. Cancelled on and on, it is told and writes nothing.
    void aSaveTheServerKeepsCancellingIsRunAgainUntilItGoesThrough()
    {
        if (!host->onServer())
            QSKIP("only a server cancels a save that conflicts with another");
        // The two seconds run from here, not from the save, so the steps up to the click use up
        // part of them.
        serverCancelsSaves(2);
        start();
        chooseStay(kPaying);
        save();
        // The cancelled attempts stay out of sight: one question and one notice, however often the
        // save was run.
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kSaved}));
        QVERIFY(settled(kPaying));
        QCOMPARE(roomStatus(u"101"_qs), u"空闲"_qs);
        // Exactly one record: no cancelled attempt may leave a row behind.
        QCOMPARE(host->table(Tables::checkouts).count(), 1);

        // The trigger goes first, as PostgreSQL refuses to drop a function that a trigger still
        // uses. Both must be gone before serverCancelsSaves() creates them again under the same
        // names.
        Store::current().exec(u"DROP TRIGGER cancel ON tabdjb"_qs);
        Store::current().exec(u"DROP FUNCTION vestrolo_test_cancel()"_qs);
        // Ten minutes, so that the save gives up before the server stops cancelling.
        serverCancelsSaves(600);
        host->messages().clear();
        start();
        chooseStay(kCredit);
        QVERIFY(choose(combo(u"挂帐单位"_qs), u"杭州某某公司"_qs));
        save();
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{kAsk, notice(u"操作失败！"_qs, u"其他前台同时在保存，这次保存没有完成，请再保存一次。"_qs)}));
        QVERIFY(!settled(kCredit));
        QCOMPARE(roomStatus(u"102"_qs), u"入住"_qs);
        // The one record is from the first save above; the second added none.
        QCOMPARE(host->table(Tables::checkouts).count(), 1);
        QCOMPARE(host->table(Tables::ledger).count(), 0);
        QVERIFY(inEntry());
    }

    // A bill that would leave what can be stored (a stay begun in the year
    // 6200 at 950 %, or one begun in the year 1 at the highest price) is
    // told when it is computed and never saved.
    void aBillOutOfRangeIsToldAndNotSaved()
    {
        // Inserted directly because addStay() fixes start date and discount. One start lies far
        // after the leave date and the other far before it, so the date difference is tried in
        // both directions. The loop's start hides the helper start() only inside the loop.
        for (const auto &[voucher, start] :
             {std::pair{u"6200-01-01ZSD0009"_qs, QDate(6200, 1, 1)}, {u"0001-01-01ZSD0010"_qs, QDate(1, 1, 1)}})
            host->insert(Tables::stays, Row()
                                            .set(u"凭证号码"_qs, voucher)
                                            .set(u"姓名"_qs, u"远客"_qs)
                                            .set(u"房间号"_qs, u"103"_qs)
                                            .set(u"房间价格"_qs, f(u"999999.99"))
                                            .set(u"住宿日期"_qs, start)
                                            .set(u"折扣"_qs, f(u"950"))
                                            .set(u"结款方式"_qs, u"折扣"_qs));
        const Box told = notice(u"操作失败！"_qs, StayRules::outOfRangeMessage());
        start();
        // Leaves only the boxes that choosing brings up, so that exactly one per stay can be
        // checked.
        host->messages().clear();
        chooseStay(u"6200-01-01ZSD0009"_qs);
        chooseStay(u"0001-01-01ZSD0010"_qs);
        QCOMPARE(host->messages().boxes(), (QList<Box>{told, told}));
        // A bill that cannot be computed shows zeros, not a part of the sum or the figures of an
        // earlier stay.
        QCOMPARE(bill(), (QStringList{u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs, u"0.00"_qs}));
        save();
        // The zeros on the screen must not pass for a valid bill: the save refuses with the same
        // message.
        QCOMPARE(host->messages().last(), told);
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
        QVERIFY(!settled(u"0001-01-01ZSD0010"_qs));
        QVERIFY(inEntry());
    }

    // Another desk's check-in and check-out show in the list of open stays
    // (on a server); the stay chosen stays chosen, and one that the other
    // desk settled is refused at the save.
    void theOpenStaysFollowOtherDesks()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        start();
        chooseStay(kPaying);
        // An empty string from AnotherDesk::save() means both statements went through. The new
        // stay is inserted without 是否结帐 and still has to appear as open.
        QCOMPARE(AnotherDesk::save(*host, {u"INSERT INTO tabdjb (\"凭证号码\", \"姓名\", \"房间号\") "
                                           u"VALUES ('2003-07-19ZSD0005', '新客人', '105')"_qs,
                                           u"UPDATE tabdjb SET \"是否结帐\" = true WHERE \"凭证号码\" = '%1'"_qs.arg(kPaying)}),
                 QString());
        // The other desk's change arrives some time later, so the list is polled until it matches.
        // kPaying stays in it although it is now settled, because it is the stay chosen here.
        QTRY_COMPARE(items(combo(u"stays"_qs)),
                     (QStringList{kPaying, kCredit, u"2003-07-18ZSD0004"_qs, u"2003-07-19ZSD0005"_qs}));
        QCOMPARE(combo(u"stays"_qs)->currentText(), kPaying);
        save();
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"住宿2003-07-17ZSD0001已经结帐，不能重复结帐！"_qs));
        QCOMPARE(host->table(Tables::checkouts).count(), 0);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(CheckOutTest)
#include "tst_checkout.moc"
