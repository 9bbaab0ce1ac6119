// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The room change screen: the rooms of the open stays, the free rooms of the
// same price, the move text, and the save that rewrites the stay and both
// rooms together, refused when another window has taken the target or moved
// or settled the stay meanwhile.
#include "anotherdesk.h"
#include "store/sql/store.h"
#include "testhost.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Drives the room change screen through small helpers that work on whichever window t points to,
// and checks both what it shows and what it leaves in the stays and rooms tables. A test starts an
// entry, picks a source room, then a target, and saves; that order is needed because the target
// list is built from the source. The conflict tests change the tables between the choice and the
// save, so that the save meets data other than what the screen was showing. Expected message boxes
// are built once as constants and compared whole, title included.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
const QString kTitle = u"调房登记"_qs;
const Box kAsk = question(kTitle, u"确定要保存吗？"_qs);
const Box kDone = notice(u"操作成功！"_qs, u"数据修改完毕"_qs);
// The text speaks of equal room numbers, but the screen also gives this answer when no target is
// chosen, which is the case tested here.
const Box kNoTarget = notice(u"操作失败！"_qs, u"目标房间号与源房间号不能重复！"_qs);
const QString kWang = u"2003-07-17ZSD0001"_qs; // room 101, registered at 150
const QString kLi = u"2003-07-17ZSD0002"_qs;   // room 102, registered at 260
} // namespace

// The tests share the fixture that init() builds afresh: six rooms, two open stays and one settled
// stay. The helpers look widgets up on each call, so they keep working when t is switched to
// another window.
class RoomChangeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set by init(). One test points it at a second window for a while and has to put it back
    // before using the helpers on the first.
    Screen *t = nullptr;

    QLineEdit *line(const QString &name) { return find<QLineEdit>(t, name); }
    QComboBox *source() { return find<QComboBox>(t, u"sourceRoom"_qs); }
    QComboBox *target() { return find<QComboBox>(t, u"targetRoom"_qs); }
    QString label(const QString &name) { return find<QLabel>(t, name)->text(); }
    // NO., name, price and remarks as the screen shows them.
    QStringList shows()
    {
        return {label(u"凭证号码"_qs), line(u"姓名"_qs)->text(), line(u"价格"_qs)->text(), line(u"备注"_qs)->text()};
    }
    void start() { click(button(t, u"登记"_qs)); }
    // The answer is queued before the click because the question comes up while the click is being
    // handled. With yes = false the clerk declines.
    void save(bool yes = true)
    {
        host->messages().answer({yes});
        click(button(t, u"保存"_qs));
    }
    // The source must come first: choosing it fills the target list and empties the remarks. A
    // failed QVERIFY here leaves only this helper, though the test is still marked as failed.
    void move(const QString &from, const QString &to)
    {
        QVERIFY(choose(source(), from));
        QVERIFY(choose(target(), to));
    }
    bool inEntry() { return button(t, u"保存"_qs)->isEnabled(); }
    // Outside an entry only 登记 and 退出 can be used; the other two buttons and both room lists are
    // locked.
    bool idle()
    {
        return button(t, u"登记"_qs)->isEnabled() && button(t, u"退出"_qs)->isEnabled() && !inEntry()
               && !button(t, u"取消"_qs)->isEnabled() && !source()->isEnabled() && !target()->isEnabled();
    }
    void addRoom(const QString &number, const QString &type, const char16_t *price, const QString &status)
    {
        host->insert(Tables::rooms,
                     Row().set(u"房间号"_qs, number).set(u"房间类型"_qs, type).set(u"价格"_qs, f(price)).set(u"房态"_qs, status));
    }
    // The type, date, days and prepayment are the same for each stay, whatever the room. The
    // remarks start as 靠窗, so a test can tell an untouched stay from one whose remarks a move has
    // rewritten.
    void addStay(const QString &voucher, const QString &room, const QString &name, const char16_t *price, bool settled = false)
    {
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, voucher)
                                        .set(u"姓名"_qs, name)
                                        .set(u"房间号"_qs, room)
                                        .set(u"客房类型"_qs, u"标准间"_qs)
                                        .set(u"房间价格"_qs, f(price))
                                        .set(u"住宿日期"_qs, QDate(2003, 7, 17))
                                        .set(u"预住天数"_qs, f(u"2"))
                                        .set(u"预付金额"_qs, f(u"300"))
                                        .set(u"备注"_qs, u"靠窗"_qs)
                                        .set(u"结款方式"_qs, u"折扣"_qs)
                                        .set(u"折扣"_qs, f(u"100"))
                                        .set(u"是否结帐"_qs, settled));
    }
    // Dereferences the lookup directly, so the voucher must exist in the table.
    Row stay(const QString &voucher) { return *host->table(Tables::stays).findByKey(u"凭证号码"_qs, voucher); }
    // The status of each room, by number.
    QStringList statuses()
    {
        QStringList s;
        for (const Row &room : host->table(Tables::rooms).select(Condition::all(), Order::by(u"房间号"_qs)))
            s << room.text(u"房间号"_qs) + u'=' + room.text(u"房态"_qs);
        return s;
    }
    // The state init() leaves behind; a refused or cancelled change must still match it.
    const QStringList kBefore{u"101=入住"_qs, u"102=入住"_qs, u"201=空闲"_qs, u"202=维修"_qs, u"203=空闲"_qs, u"204=空闲"_qs};

private slots:
    // Rooms and stays go in out of order, so the sorted lists on the screen cannot come from
    // insertion order. For a source at 150, room 203 tests another type, 202 another status and
    // 204 another price. The stay in room 104 is settled and must not be offered as a source.
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3, u"张三"_qs);
        addRoom(u"203"_qs, u"豪华间"_qs, u"150", u"空闲"_qs); // another type at the same price
        addRoom(u"102"_qs, u"豪华间"_qs, u"260", u"入住"_qs);
        addRoom(u"101"_qs, u"标准间"_qs, u"150", u"入住"_qs);
        addRoom(u"201"_qs, u"标准间"_qs, u"150", u"空闲"_qs);
        addRoom(u"202"_qs, u"标准间"_qs, u"150", u"维修"_qs);
        addRoom(u"204"_qs, u"标准间"_qs, u"120", u"空闲"_qs);
        addStay(kLi, u"102"_qs, u"李四"_qs, u"260");
        addStay(kWang, u"101"_qs, u"王小明"_qs, u"150");
        addStay(u"2003-07-01ZSD0003"_qs, u"104"_qs, u"老客人"_qs, u"150", true);
        t = host->open(u"tiaofangdj"_qs);
        QVERIFY(t);
    }
    void cleanup()
    {
        // Runs after each test: a question that no test had prepared an answer for counts as a
        // failure.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void listsTheOpenStaysAndTheFreeRoomsOfTheirPrice()
    {
        QCOMPARE(t->windowTitle(), kTitle);
        QVERIFY(qobject_cast<QMdiSubWindow *>(t->frame()));
        QVERIFY(idle());
        QCOMPARE(label(u"操作员"_qs), u"张三"_qs);
        start();
        QVERIFY(inEntry());
        QVERIFY(!button(t, u"登记"_qs)->isEnabled() && !button(t, u"退出"_qs)->isEnabled());
        QVERIFY(source()->hasFocus());
        QVERIFY(!source()->isEditable() && !target()->isEditable());
        QCOMPARE(items(source()), (QStringList{u"101"_qs, u"102"_qs}));
        // Nothing is preselected, so the clerk has to pick a source; until then the target list is
        // empty and the price shows 0.00.
        QCOMPARE(source()->currentIndex(), -1);
        QCOMPARE(items(target()), QStringList());
        QCOMPARE(shows(), (QStringList{QString(), QString(), u"0.00"_qs, QString()}));
        for (const QString &locked : {u"姓名"_qs, u"价格"_qs, u"备注"_qs})
            QVERIFY(line(locked)->isReadOnly());

        // Free rooms at 150 whatever their type; not the one under repair
        // nor the one at another price.
        QVERIFY(choose(source(), u"101"_qs));
        QCOMPARE(shows(), (QStringList{kWang, u"王小明"_qs, u"150.00"_qs, QString()}));
        QCOMPARE(items(target()), (QStringList{u"201"_qs, u"203"_qs}));
        QVERIFY(choose(target(), u"203"_qs));
        QCOMPARE(line(u"备注"_qs)->text(), u"由源房101调到目标房203"_qs);

        // Another source: its own targets, the remarks emptied. No free room at 260.
        QVERIFY(choose(source(), u"102"_qs));
        QCOMPARE(shows(), (QStringList{kLi, u"李四"_qs, u"260.00"_qs, QString()}));
        QCOMPARE(items(target()), QStringList());
        // With no free room at 260 there is no target to choose. The question is still asked
        // first, then the save is refused and the entry stays open.
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kNoTarget}));
        QVERIFY(inEntry());

        // 登记 again starts from nothing.
        click(button(t, u"取消"_qs));
        start();
        QCOMPARE(shows(), (QStringList{QString(), QString(), u"0.00"_qs, QString()}));
        QCOMPARE(items(target()), QStringList());
        QCOMPARE(statuses(), kBefore);
    }

    void aMoveRewritesTheStayAndBothRoomsAndTheCheckOutFreesTheNewRoom()
    {
        start();
        move(u"101"_qs, u"203"_qs);
        // Declining the question writes nothing and keeps the choices, so the second save needs no
        // new selection.
        save(false);
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk}));
        QVERIFY(inEntry());
        QCOMPARE(statuses(), kBefore);
        save();
        // The list of boxes keeps growing: the first question is from the declined save, the
        // second question and the notice from the accepted one.
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kAsk, kDone}));
        QVERIFY(idle());
        QCOMPARE(line(u"备注"_qs)->text(), u"由源房101调到目标房203"_qs);

        const Row moved = stay(kWang);
        QCOMPARE(moved.text(u"房间号"_qs), u"203"_qs);
        QCOMPARE(moved.text(u"备注"_qs), u"由源房101调到目标房203"_qs);
        // Nothing else of the stay changes: price and type stay as registered.
        QCOMPARE(moved.text(u"客房类型"_qs), u"标准间"_qs);
        QCOMPARE(moved.fixed(u"房间价格"_qs), f(u"150"));
        QCOMPARE(moved.fixed(u"预付金额"_qs), f(u"300"));
        QVERIFY(!moved.logical(u"是否结帐"_qs));
        QCOMPARE(stay(kLi).text(u"房间号"_qs), u"102"_qs);
        QCOMPARE(statuses(),
                 (QStringList{u"101=空闲"_qs, u"102=入住"_qs, u"201=空闲"_qs, u"202=维修"_qs, u"203=入住"_qs, u"204=空闲"_qs}));

        start();
        // The moved stay is now listed under 203, and 101 is gone because no open stay is left in
        // it.
        QCOMPARE(items(source()), (QStringList{u"102"_qs, u"203"_qs}));
        click(button(t, u"取消"_qs));

        // Check-out has to free the room the stay is in now. Room 203 goes back to 空闲, while 101,
        // already freed by the move, stays as it is.
        Screen *checkOut = host->open(u"tsjz"_qs);
        click(button(checkOut, u"结帐"_qs));
        QVERIFY(choose(find<QComboBox>(checkOut, u"stays"_qs), kWang));
        QCOMPARE(find<QLineEdit>(checkOut, u"房间号"_qs)->text(), u"203"_qs);
        host->messages().yes();
        click(button(checkOut, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        QCOMPARE(statuses(),
                 (QStringList{u"101=空闲"_qs, u"102=入住"_qs, u"201=空闲"_qs, u"202=维修"_qs, u"203=空闲"_qs, u"204=空闲"_qs}));
    }

    // The price comes from the room's row, not from the stay. With room 101 lowered to 120, only
    // 204 matches, although the stay was registered at 150; the move leaves that registered price
    // alone.
    void theTargetsFollowTheRoomsPriceNow()
    {
        host->table(Tables::rooms).updateByKey(u"房间号"_qs, u"101"_qs, Row().set(u"价格"_qs, f(u"120")));
        start();
        QVERIFY(choose(source(), u"101"_qs));
        QCOMPARE(line(u"价格"_qs)->text(), u"120.00"_qs);
        QCOMPARE(items(target()), (QStringList{u"204"_qs}));
        QVERIFY(choose(target(), u"204"_qs));
        save();
        QCOMPARE(host->messages().last(), kDone);
        QCOMPARE(stay(kWang).text(u"房间号"_qs), u"204"_qs);
        QCOMPARE(stay(kWang).fixed(u"房间价格"_qs), f(u"150"));
    }

    void aSaveWithoutTargetWritesNothing()
    {
        // The first save has neither room chosen, the second has only a source. Both end in the
        // same refusal, and the stay keeps its old remarks.
        start();
        save();
        QVERIFY(choose(source(), u"101"_qs));
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kNoTarget, kAsk, kNoTarget}));
        QVERIFY(inEntry());
        QCOMPARE(statuses(), kBefore);
        QCOMPARE(stay(kWang).text(u"备注"_qs), u"靠窗"_qs);
    }

    // The target is free when chosen but occupied by the time of the save, so the save has to look
    // at the room's status again and not rely on the list it filled earlier.
    void aTargetTakenByACheckInMeanwhileIsRefused()
    {
        start();
        move(u"101"_qs, u"203"_qs);

        Screen *checkIn = host->open(u"zsdj"_qs);
        click(button(checkIn, u"登记"_qs));
        typeInto(find<QLineEdit>(checkIn, u"姓名"_qs), u"赵六"_qs);
        QVERIFY(choose(find<QComboBox>(checkIn, u"房间号"_qs), u"203"_qs));
        host->messages().yes();
        click(button(checkIn, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        // The check-in screen was opened over this one, so the first window is brought back before
        // the test goes on with it.
        bringToFront(t);

        save();
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"目标房间203已经不是空闲房间，请重新选择！"_qs));
        QCOMPARE(stay(kWang).text(u"房间号"_qs), u"101"_qs);
        QCOMPARE(stay(kWang).text(u"备注"_qs), u"靠窗"_qs);
        QCOMPARE(statuses(),
                 (QStringList{u"101=入住"_qs, u"102=入住"_qs, u"201=空闲"_qs, u"202=维修"_qs, u"203=入住"_qs, u"204=空闲"_qs}));
        // The entry goes on with the free rooms as they are now.
        QVERIFY(inEntry());
        // Of the two targets at 150, 203 is now taken and 201 is left. The old choice and its
        // remarks are dropped, so the clerk must choose again.
        QCOMPARE(items(target()), (QStringList{u"201"_qs}));
        QCOMPARE(target()->currentIndex(), -1);
        QCOMPARE(line(u"备注"_qs)->text(), QString());
        QVERIFY(choose(target(), u"201"_qs));
        save();
        QCOMPARE(host->messages().last(), kDone);
        QCOMPARE(stay(kWang).text(u"房间号"_qs), u"201"_qs);
    }

    void aStayMovedOrSettledMeanwhileIsRefused_data()
    {
        QTest::addColumn<bool>("settled"); // else moved by a second window
        QTest::newRow("moved in another window") << false;
        QTest::newRow("checked out meanwhile") << true;
    }
    // Both rows choose 101 to 201 first and then change the stay behind the screen's back. The
    // save must notice that the voucher is no longer an open stay in room 101 and must not occupy
    // 201.
    void aStayMovedOrSettledMeanwhileIsRefused()
    {
        QFETCH(bool, settled);
        start();
        move(u"101"_qs, u"201"_qs);
        if (settled) {
            // Written straight to the table without the check-out screen, so room 101 keeps its 入住
            // status and only the stay's flag differs.
            host->table(Tables::stays).updateByKey(u"凭证号码"_qs, kWang, Row().set(u"是否结帐"_qs, true));
        } else {
            Screen *first = t;
            // The helpers act on t, so it is pointed at the second window for the competing move
            // to 203 and then restored, which leaves the first window holding its outdated choice.
            t = host->open(u"tiaofangdj"_qs);
            start();
            move(u"101"_qs, u"203"_qs);
            save();
            QCOMPARE(host->messages().last(), kDone);
            t = first;
            bringToFront(t);
        }
        const QString roomAfter = settled ? u"101"_qs : u"203"_qs;
        // Taken after the competing change and before the refused save, so the later comparison
        // shows that the refusal itself altered no room.
        const QStringList statusesAfter = statuses();
        save();
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"房间101的住宿已经结帐或调走，请重新选择源房间号！"_qs));
        QCOMPARE(stay(kWang).text(u"房间号"_qs), roomAfter);
        QCOMPARE(statuses(), statusesAfter);
        QCOMPARE(statusesAfter.filter(u"201="_qs), QStringList{u"201=空闲"_qs});
        // The entry starts again from the open stays as they are now.
        QVERIFY(inEntry());
        // A settled stay drops out and leaves only 102; a moved one comes back under its new room,
        // giving 102 and 203.
        QCOMPARE(items(source()), settled ? QStringList{u"102"_qs} : (QStringList{u"102"_qs, u"203"_qs}));
        QCOMPARE(source()->currentIndex(), -1);
        QCOMPARE(items(target()), QStringList());
    }

    // Freeing the source room depends on whether another open stay remains in it. One of the two
    // guests moves to 201, and 101 must stay 入住 for the other.
    void aSecondOpenStayInTheRoomKeepsItOccupied()
    {
        // Left behind by older data: two open stays in room 101.
        addStay(u"2003-07-17ZSD0005"_qs, u"101"_qs, u"王太太"_qs, u"150");
        start();
        QCOMPARE(items(source()), (QStringList{u"101"_qs, u"101"_qs, u"102"_qs}));
        QVERIFY(choose(source(), u"101"_qs));
        QCOMPARE(label(u"凭证号码"_qs), kWang); // the first item: the room's first open stay
        // The second item stands for the second stay.
        pressKey(source(), Qt::Key_Down);
        QCOMPARE(source()->currentIndex(), 1);
        QCOMPARE(label(u"凭证号码"_qs), u"2003-07-17ZSD0005"_qs);
        QCOMPARE(line(u"姓名"_qs)->text(), u"王太太"_qs);
        QVERIFY(choose(target(), u"201"_qs));
        save();
        QCOMPARE(host->messages().last(), kDone);
        QCOMPARE(stay(u"2003-07-17ZSD0005"_qs).text(u"房间号"_qs), u"201"_qs);
        QCOMPARE(stay(kWang).text(u"房间号"_qs), u"101"_qs);
        // The first three entries are 101, 102 and 201, the rooms that matter here.
        QCOMPARE(statuses().mid(0, 3), (QStringList{u"101=入住"_qs, u"102=入住"_qs, u"201=入住"_qs}));
    }

    // Cancelling an entry with both rooms chosen raises no box at all, not even a question, and
    // leaves the tables alone.
    void cancelLocksTheListsWithoutAQuestion()
    {
        start();
        move(u"101"_qs, u"203"_qs);
        click(button(t, u"取消"_qs));
        QVERIFY(host->messages().boxes().isEmpty());
        QVERIFY(idle());
        QCOMPARE(statuses(), kBefore);
        QCOMPARE(stay(kWang).text(u"房间号"_qs), u"101"_qs);
        click(button(t, u"退出"_qs));
        settle();
        QVERIFY(!screenNamed(u"tiaofangdj"_qs));
    }

    // The rooms of open stays and the free rooms follow other desks' work
    // (on a server); the rooms chosen stay chosen.
    void bothListsFollowOtherDesks()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        start();
        QVERIFY(choose(source(), u"101"_qs));
        QCOMPARE(items(target()), (QStringList{u"201"_qs, u"203"_qs}));
        // The insert leaves 是否结帐 out, and the stay still has to be listed as open. The updates
        // take 201 from the free rooms and add 202, so both lists must change.
        QCOMPARE(AnotherDesk::save(*host, {u"INSERT INTO tabdjb (\"凭证号码\", \"姓名\", \"房间号\") "
                                           u"VALUES ('2003-07-17ZSD0003', '新客人', '201')"_qs,
                                           u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '201'"_qs,
                                           u"UPDATE tabkfinfo SET \"房态\" = '空闲' WHERE \"房间号\" = '202'"_qs}),
                 QString());
        // The news from the other desk arrives through the event loop some time after the save, so
        // the lists are polled until they match instead of being compared once.
        QTRY_COMPARE(items(source()), (QStringList{u"101"_qs, u"102"_qs, u"201"_qs}));
        QTRY_COMPARE(items(target()), (QStringList{u"202"_qs, u"203"_qs}));
        QCOMPARE(source()->currentText(), u"101"_qs);
        QVERIFY(inEntry());
    }
};

QTEST_MAIN(RoomChangeTest)
#include "tst_roomchange.moc"
