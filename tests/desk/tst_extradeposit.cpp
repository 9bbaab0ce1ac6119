// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The extra deposit screen: the stays paid by the guest, the reminder date
// the whole deposit pays for, and the save that raises the deposit from the
// value stored at that moment, so that two windows never lose an amount.
#include "house/stayrules.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "widgets/boxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// The parse result is dereferenced unchecked, so the literal must be a number that Fixed2 accepts,
// as u"0.01" is.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
const QString kTitle = u"追加押金"_qs;
// Expected boxes are compared whole and in order with those the host recorded, so a test also
// notices a missing or an extra message.
const Box kAsk = question(kTitle, u"确定要保存吗？"_qs);
const Box kDone = notice(u"操作成功！"_qs, u"押金追加完毕"_qs);
// A reminder counts the arrival day as the first paid day: 300 at 100 is 3 days, and 17 July plus
// 3 minus 1 gives the 19th.
const QString kWang = u"2003-07-17ZSD0001"_qs; // room 103, 100 a day, 300 paid, reminder 19 July
const QString kLi = u"2003-07-17ZSD0002"_qs;   // room 101, 100 a day, 250 paid, reminder 18 July
const QString kFree = u"2003-07-17ZSD0007"_qs; // room 107, price 0, 100 paid, reminder 17 July
// The boxes that show the stay, in the order of the screen.
const QStringList kStayBoxes{u"姓名"_qs,     u"预付金额"_qs, u"房间号"_qs,   u"客房类型"_qs, u"预住天数"_qs, u"房间价格"_qs,
                             u"实际宿费"_qs, u"住宿日期"_qs, u"住宿时间"_qs, u"提醒日期"_qs, u"提醒时间"_qs, u"退宿日期"_qs};
} // namespace

// Each test drives a real screen in a TestHost and then checks three things: the boxes on the
// screen, the messages recorded, and the row in the stays table. QtTest calls init() and cleanup()
// around every test function and every data row, so no test sees the deposits another one saved.
// The helpers act on the screen z points to at that moment.
class ExtraDepositTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Not owned here. twoWindowsNeverLoseAnAmount() switches windows by pointing this at another
    // screen, which redirects line(), extra(), state(), start() and save() together.
    Screen *z = nullptr;

    QLineEdit *line(const QString &name) { return find<QLineEdit>(z, name); }
    QComboBox *vouchers() { return find<QComboBox>(z, u"凭证号码"_qs); }
    QLineEdit *extra() { return line(u"extraDeposit"_qs); }
    QString shown(const QString &name) { return line(name)->text(); }
    // Gives the texts in the order of kStayBoxes, so one list comparison covers the whole stay.
    QStringList stayShown()
    {
        QStringList values;
        for (const QString &name : kStayBoxes) {
            // An empty date box counts as an empty string, whatever text it displays while it has
            // no date.
            auto *date = qobject_cast<DateBox *>(line(name));
            values << (date && date->isEmpty() ? QString() : shown(name));
        }
        return values;
    }
    void start() { click(button(z, u"登记"_qs)); }
    // The answer is queued before the click because the question comes up while the click is being
    // handled. Passing false answers No.
    void save(bool yes = true)
    {
        host->messages().answer({yes});
        click(button(z, u"保存"_qs));
    }
    // Which of 登记 保存 取消 退出 are enabled, and whether the list and the amount are open.
    QString state()
    {
        // Builds one digit for each button, then a word, so a failed comparison shows the whole
        // state at once.
        QString s;
        for (const QString &caption : {u"登记"_qs, u"保存"_qs, u"取消"_qs, u"退出"_qs})
            s += button(z, caption)->isEnabled() ? u'1' : u'0';
        const bool listOpen = vouchers()->isEnabled();
        const bool amountOpen = !extra()->isReadOnly();
        // "mixed" means that the list and the amount disagree. No test expects it, so opening or
        // locking just one of the two fails the comparison.
        return s + (listOpen && amountOpen ? u" open"_qs : !listOpen && !amountOpen ? u" locked"_qs : u" mixed"_qs);
    }
    // The digits follow 登记 保存 取消 退出: here a new entry or leaving is possible, but not saving or
    // cancelling.
    const QString idle = u"1001 locked"_qs;
    const QString entry = u"0110 open"_qs;

    // Stores a stay directly, without the check-in screen. Arrival on 17 July 2003 and 3 days are
    // fixed, so the price, the amount paid and the reminder carry the differences between cases.
    // No 实际宿费 is set, which makes the screen compute it.
    void addStay(const QString &voucher, const QString &room, const QString &kind, const char16_t *price, const char16_t *paid,
                 QDate reminder, bool settled = false)
    {
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, voucher)
                                        .set(u"姓名"_qs, u"王小明"_qs)
                                        .set(u"证件名称"_qs, u"身份证"_qs)
                                        .set(u"房间号"_qs, room)
                                        .set(u"客房类型"_qs, u"标准间"_qs)
                                        .set(u"房间价格"_qs, f(price))
                                        .set(u"住宿日期"_qs, QDate(2003, 7, 17))
                                        .set(u"住宿时间"_qs, u"14:00:00"_qs)
                                        .set(u"预住天数"_qs, f(u"3"))
                                        .set(u"折扣"_qs, f(u"100"))
                                        .set(u"预付金额"_qs, f(paid))
                                        .set(u"提醒日期"_qs, reminder)
                                        .set(u"退宿日期"_qs, QDate(2003, 7, 20))
                                        .set(u"是否结帐"_qs, settled)
                                        .set(u"结款方式"_qs, kind)
                                        .set(u"退宿时间"_qs, u"12:00:00"_qs)
                                        .set(u"提醒时间"_qs, u"08:30:00"_qs));
    }
    // Reads the row from the table again at each call, so it shows what was stored and not what
    // the screen displays. The voucher must exist, as the result is dereferenced.
    Row stay(const QString &voucher) { return *host->table(Tables::stays).findByKey(u"凭证号码"_qs, voucher); }

private slots:
    // The stays go in before the screen opens. Room 103 is inserted ahead of room 101, so a list
    // in room order cannot come from the order of insertion.
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3, u"张三"_qs);
        addStay(kWang, u"103"_qs, u"折扣"_qs, u"100", u"300", QDate(2003, 7, 19));
        // This stay and the next three each break one condition for being offered: hospitality,
        // credit, no kind of payment, and already settled.
        addStay(u"2003-07-17ZSD0003"_qs, u"102"_qs, u"招待"_qs, u"100", u"0", QDate(2003, 7, 19));
        addStay(u"2003-07-17ZSD0004"_qs, u"104"_qs, u"挂帐"_qs, u"100", u"0", QDate(2003, 7, 19));
        addStay(u"2003-07-17ZSD0005"_qs, u"105"_qs, QString(), u"100", u"0", QDate(2003, 7, 19));
        addStay(u"2003-07-10ZSD0006"_qs, u"106"_qs, u"折扣"_qs, u"100", u"0", QDate(2003, 7, 12), true);
        addStay(kLi, u"101"_qs, u"折扣"_qs, u"100", u"250", QDate(2003, 7, 18));
        addStay(kFree, u"107"_qs, u"折扣"_qs, u"0", u"100", QDate(2003, 7, 17));
        z = host->open(u"zjyj"_qs);
        QVERIFY(z);
    }
    void cleanup()
    {
        // Fails a test in which the screen asked something the test had not prepared an answer
        // for.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void listsTheOpenStaysPaidByTheGuestAndShowsTheOneChosen()
    {
        QCOMPARE(z->windowTitle(), kTitle);
        QVERIFY(qobject_cast<QMdiSubWindow *>(z->frame()));
        QCOMPARE(state(), idle);
        QCOMPARE(find<QLabel>(z, u"操作员"_qs)->text(), u"张三"_qs);
        start();
        QCOMPARE(state(), entry);
        QVERIFY(vouchers()->hasFocus());
        QVERIFY(!vouchers()->isEditable());
        // By room number; hospitality, credit, no kind and settled stays are not offered.
        QCOMPARE(items(vouchers()), (QStringList{kLi, kWang, kFree}));
        // No stay is preselected; the clerk has to pick one, and a save without a choice is
        // refused.
        QCOMPARE(vouchers()->currentIndex(), -1);
        // Before a choice the four number boxes read 0.00, while text and date boxes are empty.
        QCOMPARE(stayShown(), (QStringList{QString(), u"0.00"_qs, QString(), QString(), u"0.00"_qs, u"0.00"_qs, u"0.00"_qs,
                                           QString(), QString(), QString(), QString(), QString()}));
        QCOMPARE(shown(u"extraDeposit"_qs), u"0.00"_qs);
        for (const QString &name : kStayBoxes)
            QVERIFY(line(name)->isReadOnly());

        QVERIFY(choose(vouchers(), kWang));
        // The lodging fee is computed (the stay holds none here).
        QCOMPARE(stayShown(),
                 (QStringList{u"王小明"_qs, u"300.00"_qs, u"103"_qs, u"标准间"_qs, u"3.00"_qs, u"100.00"_qs, u"300.00"_qs,
                              u"03.07.17"_qs, u"14:00:00"_qs, u"03.07.19"_qs, u"08:30:00"_qs, u"03.07.20"_qs}));
    }

    void anExtraDepositRaisesTheDepositAndMovesTheReminder()
    {
        start();
        QVERIFY(choose(vouchers(), kWang));
        // The reminder is worked out while typing, before the box is left. The 2 replaces the 0.00
        // shown, giving 300 + 2 = 302.
        typeInto(extra(), u"2"_qs);
        QCOMPARE(shown(u"提醒日期"_qs), u"03.07.19"_qs); // 302 pays for 3 days
        // typeText() adds to what is there, so the box now holds 200 and the total is 300 + 200 =
        // 500.
        typeText(extra(), u"00"_qs);
        QCOMPARE(shown(u"提醒日期"_qs), u"03.07.21"_qs); // 500 pays for 5 days
        // The deposit box keeps the amount read from the stay; the amount being typed moves the
        // reminder alone.
        QCOMPARE(shown(u"预付金额"_qs), u"300.00"_qs);

        // No: nothing written, the buttons idle, the list and the amount open.
        save(false);
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk}));
        QCOMPARE(state(), u"1001 open"_qs);
        QCOMPARE(stay(kWang).fixed(u"预付金额"_qs), f(u"300"));

        // Taken after the refused save, so the comparison below covers the confirmed save alone.
        const QStringList before = valuesOf(stay(kWang), Tables::stays);
        start();
        QVERIFY(choose(vouchers(), kWang));
        typeInto(extra(), u"200"_qs);
        save();
        // Messages add up over the test: the first question is the one answered No above.
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kAsk, kDone}));
        QCOMPARE(state(), idle);
        QStringList after = before;
        // Positions 17 and 18 are the deposit and the reminder date in the column order of
        // valuesOf(). All other columns must come out as before, so the save may touch these two
        // and nothing else.
        after.replace(17, u"500.00"_qs);
        after.replace(18, u"2003-07-21"_qs);
        QCOMPARE(valuesOf(stay(kWang), Tables::stays), after);
        QCOMPARE(shown(u"提醒日期"_qs), u"03.07.21"_qs);

        // The check-out settles against the raised deposit.
        host->setNow(QDateTime(QDate(2003, 7, 19), QTime(9, 0)));
        Screen *checkOut = host->open(u"tsjz"_qs);
        click(button(checkOut, u"结帐"_qs));
        QVERIFY(choose(find<QComboBox>(checkOut, u"stays"_qs), kWang));
        QCOMPARE(find<QLineEdit>(checkOut, u"预收宿费"_qs)->text(), u"500.00"_qs);
        // From 17 to 19 July the guest used 2 × 100 = 200, and 500 - 200 = 300 goes back. With the
        // old deposit it would be 100.
        QCOMPARE(find<QLineEdit>(checkOut, u"退还宿费"_qs)->text(), u"300.00"_qs); // 2 days at 100
    }

    void theReminderIsTheLastDayTheWholeDepositPaysFor_data()
    {
        QTest::addColumn<QString>("voucher");
        // A null string and "0" are different cases: typing 0 enters the box and makes the screen
        // compute the date, a null string skips the box entirely.
        QTest::addColumn<QString>("typed"); // null: the box is never entered
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QString>("deposit");
        QTest::newRow("2.5 days round to 3") << kLi << u"0"_qs << u"2003-07-19"_qs << u"250.00"_qs;
        // Computing would give the 19th, as in the row above, so the 18th proves that a save does
        // not recompute the date for a box left alone.
        QTest::newRow("box never entered: the date as loaded") << kLi << QString() << u"2003-07-18"_qs << u"250.00"_qs;
        QTest::newRow("a part of a day below the half") << kLi << u"0.49"_qs << u"2003-07-19"_qs << u"250.49"_qs;
        // 300 + 1500 = 1800 pays for 18 days, and 17 July plus 17 is 3 August.
        QTest::newRow("into the next month") << kWang << u"1500"_qs << u"2003-08-03"_qs << u"1800.00"_qs;
        // No number of days can be derived by dividing by a price of 0, so the date stays while
        // the deposit still grows to 100 + 100 = 200.
        QTest::newRow("price 0: the date as shown") << kFree << u"100"_qs << u"2003-07-17"_qs << u"200.00"_qs;
    }
    void theReminderIsTheLastDayTheWholeDepositPaysFor()
    {
        QFETCH(QString, voucher);
        QFETCH(QString, typed);
        QFETCH(QString, reminder);
        QFETCH(QString, deposit);
        // With four-digit years the box shows 2003.07.19, so the expected ISO date needs nothing
        // but its hyphens turned into dots.
        RunState::instance().switchToFourDigitYears();
        start();
        QVERIFY(choose(vouchers(), voucher));
        if (!typed.isNull()) {
            typeInto(extra(), typed);
            leave(extra());
        }
        QCOMPARE(shown(u"提醒日期"_qs), QString(reminder).replace(u'-', u'.'));
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kDone}));
        // The stored date must equal the one shown before the save, so the preview and the save
        // have to round alike.
        QCOMPARE(stay(voucher).date(u"提醒日期"_qs).toString(Qt::ISODate), reminder);
        QCOMPARE(stay(voucher).fixed(u"预付金额"_qs).toString(), deposit);
    }

    // The question comes before the check for a voucher, hence kAsk ahead of the failure notice.
    void aSaveWithoutAVoucherWritesNothing()
    {
        const std::vector<Row> before = host->rows(Tables::stays);
        start();
        typeInto(extra(), u"100"_qs);
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, notice(u"操作失败！"_qs, u"凭证号码不能为空！"_qs)}));
        QCOMPARE(state(), u"1001 open"_qs);
        // No answer is queued here, since 保存 is disabled and no question may appear. The message
        // count stays at 2.
        click(button(z, u"保存"_qs)); // nothing more until 登记
        QCOMPARE(host->messages().boxes().size(), 2);
        const std::vector<Row> after = host->rows(Tables::stays);
        for (size_t i = 0; i < before.size(); ++i)
            QCOMPARE(valuesOf(after[i], Tables::stays), valuesOf(before[i], Tables::stays));
    }

    // The first window reads the deposit of 300 and goes stale when the second one raises it to
    // 400. Adding 200 to the stale value would store 500 and lose the 100 paid in between.
    void twoWindowsNeverLoseAnAmount()
    {
        Screen *first = z;
        start();
        QVERIFY(choose(vouchers(), kWang));

        // From here the helpers work on the second window; the first keeps its chosen stay.
        z = host->open(u"zjyj"_qs);
        start();
        QVERIFY(choose(vouchers(), kWang));
        typeInto(extra(), u"100"_qs);
        save();
        QCOMPARE(host->messages().last(), kDone);
        QCOMPARE(stay(kWang).fixed(u"预付金额"_qs), f(u"400"));

        z = first;
        bringToFront(z);
        typeInto(extra(), u"200"_qs);
        // The preview still counts 300 + 200 = 500, or 5 days. The save starts from the stored 400
        // and reaches 600, or 6 days, which moves the date to the 22nd.
        QCOMPARE(shown(u"提醒日期"_qs), u"03.07.21"_qs); // from the 300 it read
        save();
        QCOMPARE(host->messages().last(), kDone);
        // Both amounts are kept, and the date follows the whole 600.
        QCOMPARE(stay(kWang).fixed(u"预付金额"_qs), f(u"600"));
        QCOMPARE(stay(kWang).date(u"提醒日期"_qs), QDate(2003, 7, 22));
        // After the save the box shows the 400 found in the table, to which the 200 was added, and
        // not the 300 first read.
        QCOMPARE(shown(u"预付金额"_qs), u"400.00"_qs);
        QCOMPARE(shown(u"提醒日期"_qs), u"03.07.22"_qs);
    }

    void aStaySettledMeanwhileTakesNoDeposit()
    {
        start();
        QVERIFY(choose(vouchers(), kWang));
        typeInto(extra(), u"200"_qs);
        // Settles the stay in the table behind the screen's back, after it was chosen while still
        // open. The save must therefore look at the stored flag and cannot rely on the list.
        host->table(Tables::stays).updateByKey(u"凭证号码"_qs, kWang, Row().set(u"是否结帐"_qs, true));
        save();
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"住宿2003-07-17ZSD0001已经结帐，不能追加押金！"_qs));
        QCOMPARE(state(), u"1001 open"_qs);
        QCOMPARE(stay(kWang).fixed(u"预付金额"_qs), f(u"300"));
        QCOMPARE(stay(kWang).date(u"提醒日期"_qs), QDate(2003, 7, 19));
    }

    // Cancelling drops the typed amount without asking, and unlike a No to the save question it
    // also locks the list and the amount.
    void cancelLocksWithoutAQuestion()
    {
        start();
        QVERIFY(choose(vouchers(), kWang));
        typeInto(extra(), u"200"_qs);
        click(button(z, u"取消"_qs));
        QVERIFY(host->messages().boxes().isEmpty());
        QCOMPARE(state(), idle);
        QCOMPARE(stay(kWang).fixed(u"预付金额"_qs), f(u"300"));
        click(button(z, u"退出"_qs));
        settle();
        QVERIFY(!screenNamed(u"zjyj"_qs));
    }

    // A deposit that would pay past the last date that can be stored (590420
    // at a price of 0.01: the year 163653) is refused, the stay unchanged.
    void aDepositPayingPastTheLastDateIsRefused()
    {
        addStay(u"2003-07-17ZSD0008"_qs, u"108"_qs, u"折扣"_qs, u"0.01", u"0", QDate(2003, 7, 17));
        // The screen opened by init() is older than this stay, so it is closed and a new one
        // opened before the list is used.
        z->closeScreen();
        settle();
        z = host->open(u"zjyj"_qs);
        start();
        QVERIFY(choose(vouchers(), u"2003-07-17ZSD0008"_qs));
        typeInto(extra(), u"590420"_qs);
        // Drops earlier messages, so the comparison below sees those of this save alone.
        host->messages().clear();
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, notice(u"操作失败！"_qs, StayRules::outOfRangeMessage())}));
        QCOMPARE(stay(u"2003-07-17ZSD0008"_qs).fixed(u"预付金额"_qs), f(u"0"));
        QCOMPARE(stay(u"2003-07-17ZSD0008"_qs).date(u"提醒日期"_qs), QDate(2003, 7, 17));
        // Unlike the other refused saves, this one leaves the entry running, so the amount can be
        // corrected without pressing 登记 again.
        QCOMPARE(state(), entry);
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need before any of them is
// created.
QTEST_MAIN(ExtraDepositTest)
#include "tst_extradeposit.moc"
