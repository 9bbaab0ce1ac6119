// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The room change as the house does it, without a window: what it refuses
// and which list it names, the three writes of a move, the lists a move is
// chosen from, and a target another desk takes while the move is saved.
#include "anotherdesk.h"
#include "house/roomchange.h"
#include "store/sql/store.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
const QString kWang = u"2003-07-17ZSD0001"_qs; // room 101, at 150
const QString kLi = u"2003-07-17ZSD0002"_qs;   // room 102, at 260
const QString kGone = u"2003-07-01ZSD0003"_qs; // checked out of room 101
const QString &kSource = House::RoomChangeField::source;
const QString &kTarget = House::RoomChangeField::target;
} // namespace

class RoomChangeRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    void addRoom(const QString &number, int price, const QString &status)
    {
        host->insert(Rooms::table, Row()
                                       .set(Rooms::number, number)
                                       .set(Rooms::type, u"标准间"_qs)
                                       .set(Rooms::price, Fixed2::fromUnits(price))
                                       .set(Rooms::status, status));
    }
    void addStay(const QString &voucher, const QString &room, bool settled = false)
    {
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, voucher)
                                       .set(Stays::name, u"王小明"_qs)
                                       .set(Stays::room, room)
                                       .set(Stays::price, Fixed2::fromUnits(150))
                                       .set(Stays::deposit, Fixed2::fromUnits(300))
                                       .set(Stays::remarks, u"靠窗"_qs)
                                       .set(Stays::settled, settled));
    }
    Row stay(const QString &voucher) { return *host->table(Stays::table).findByKey(Stays::voucher, voucher); }
    // Each room's status, by number.
    QStringList statuses()
    {
        QStringList s;
        for (const Row &room : host->table(Rooms::table).select(Condition::all(), Order::by(Rooms::number)))
            s << room.text(Rooms::number).trimmed() + u'=' + room.text(Rooms::status).trimmed();
        return s;
    }
    const QStringList kBefore{u"101=入住"_qs, u"102=入住"_qs, u"201=空闲"_qs, u"202=维修"_qs,
                              u"203=空闲"_qs, u"204=空闲"_qs, u"205=空闲"_qs};

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        addRoom(u"203"_qs, 150, RoomState::free);
        addRoom(u"101"_qs, 150, RoomState::occupied);
        addRoom(u"102"_qs, 260, RoomState::occupied);
        addRoom(u"201"_qs, 150, RoomState::free);
        addRoom(u"202"_qs, 150, RoomState::repair);
        addRoom(u"204"_qs, 120, RoomState::free);
        addRoom(u"205"_qs, 150, RoomState::free); // marked free, yet an open stay is in it
        addStay(kGone, u"101"_qs, true);
        addStay(kLi, u"102"_qs);
        addStay(kWang, u"101"_qs);
        addStay(u"2003-07-16ZSD0009"_qs, u"205"_qs);
    }
    void cleanup() { host.reset(); }

    void refusals_data()
    {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        const QString noTarget = u"目标房间号与源房间号不能重复！"_qs;
        const QString stayGone = u"房间101的住宿已经结帐或调走，请重新选择源房间号！"_qs;
        QTest::newRow("no target") << kWang << u"101"_qs << QString() << noTarget << QString();
        QTest::newRow("the source as target") << kWang << u"101"_qs << u"101"_qs << noTarget << QString();
        QTest::newRow("no stay") << QString() << u"101"_qs << u"201"_qs << stayGone << kSource;
        QTest::newRow("no such stay") << u"2003-07-17ZSD0099"_qs << u"101"_qs << u"201"_qs << stayGone << kSource;
        QTest::newRow("stay checked out") << kGone << u"101"_qs << u"201"_qs << stayGone << kSource;
        QTest::newRow("stay in another room now") << kLi << u"101"_qs << u"201"_qs << stayGone << kSource;
        QTest::newRow("no such target") << kWang << u"101"_qs << u"999"_qs << u"目标房间999已经不是空闲房间，请重新选择！"_qs
                                        << kTarget;
        QTest::newRow("target under repair")
            << kWang << u"101"_qs << u"202"_qs << u"目标房间202已经不是空闲房间，请重新选择！"_qs << kTarget;
        QTest::newRow("target occupied") << kWang << u"101"_qs << u"102"_qs << u"目标房间102已经不是空闲房间，请重新选择！"_qs
                                         << kTarget;
        QTest::newRow("target free with an open stay")
            << kWang << u"101"_qs << u"205"_qs << u"目标房间205已经不是空闲房间，请重新选择！"_qs << kTarget;
    }
    void refusals()
    {
        QFETCH(QString, voucher);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, text);
        QFETCH(QString, field);
        const std::vector<Row> before = host->rows(Stays::table);
        const House::Outcome<House::RoomChanged> outcome = House::changeRoom(Store::current(), {voucher, source, target});
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().title, u"操作失败！"_qs);
        QCOMPARE(outcome.refusal().text, text);
        QCOMPARE(outcome.refusal().field, field);
        QCOMPARE(statuses(), kBefore);
        const std::vector<Row> after = host->rows(Stays::table);
        for (size_t i = 0; i < before.size(); ++i)
            QCOMPARE(valuesOf(after[i], Stays::table), valuesOf(before[i], Stays::table));
    }

    // The stay's room and remarks and nothing else of it; the old room free,
    // the new one occupied.
    void aMoveRewritesTheStayAndBothRooms()
    {
        QStringList expected = valuesOf(stay(kWang), Stays::table);
        const House::Outcome<House::RoomChanged> outcome = House::changeRoom(Store::current(), {kWang, u"101"_qs, u"203"_qs});
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.done().remarks, u"由源房101调到目标房203"_qs);
        expected.replace(6, u"203"_qs);
        expected.replace(20, u"由源房101调到目标房203"_qs);
        QCOMPARE(valuesOf(stay(kWang), Stays::table), expected);
        QCOMPARE(statuses(), (QStringList{u"101=空闲"_qs, u"102=入住"_qs, u"201=空闲"_qs, u"202=维修"_qs, u"203=入住"_qs,
                                          u"204=空闲"_qs, u"205=空闲"_qs}));
    }

    // Older data left two open stays in one room: moving one of them keeps
    // the room occupied, and each item of the list stands for its own stay.
    void aSecondOpenStayKeepsTheOldRoomOccupied()
    {
        const QString wife = u"2003-07-17ZSD0005"_qs;
        addStay(wife, u"101"_qs);
        std::vector<House::OpenStayInRoom> open = House::openStaysByRoom(Store::current());
        QStringList rooms;
        for (const House::OpenStayInRoom &s : open)
            rooms << s.room;
        QCOMPARE(rooms, (QStringList{u"101"_qs, u"101"_qs, u"102"_qs, u"205"_qs}));
        QCOMPARE(House::openStayInRoom(Store::current(), u"101"_qs, wife)->text(Stays::voucher), wife);
        // An item whose stay left the room stands for the room's first open stay.
        QCOMPARE(House::openStayInRoom(Store::current(), u"101"_qs, kLi)->text(Stays::voucher), kWang);
        QVERIFY(!House::openStayInRoom(Store::current(), u"201"_qs, QString()));

        QVERIFY(House::changeRoom(Store::current(), {wife, u"101"_qs, u"201"_qs}).isDone());
        QCOMPARE(stay(wife).text(Stays::room), u"201"_qs);
        QCOMPARE(stay(kWang).text(Stays::room), u"101"_qs);
        QCOMPARE(statuses().mid(0, 3), (QStringList{u"101=入住"_qs, u"102=入住"_qs, u"201=入住"_qs}));
    }

    // The targets are the free rooms at the source room's price now,
    // whatever their type and whatever the stay was registered at.
    void theTargetsAreTheFreeRoomsAtTheRoomsPriceNow()
    {
        std::optional<House::MoveTargets> targets = House::moveTargets(Store::current(), u"101"_qs);
        QVERIFY(targets);
        QCOMPARE(targets->price, Fixed2::fromUnits(150));
        QCOMPARE(targets->rooms, (QStringList{u"201"_qs, u"203"_qs, u"205"_qs}));
        host->table(Rooms::table).updateByKey(Rooms::number, u"101"_qs, Row().set(Rooms::price, Fixed2::fromUnits(120)));
        targets = House::moveTargets(Store::current(), u"101"_qs);
        QCOMPARE(targets->price, Fixed2::fromUnits(120));
        QCOMPARE(targets->rooms, QStringList{u"204"_qs});
        QCOMPARE(House::moveTargets(Store::current(), u"102"_qs)->rooms, QStringList());
        QVERIFY(!House::moveTargets(Store::current(), u"999"_qs));
    }

    // Another desk checks a guest into the target while this move is saved:
    // its transaction is open when the move begins. The move is refused and
    // writes nothing; the target is no longer offered.
    void aTargetTakenByAnotherDeskMeanwhileIsRefused()
    {
        QVERIFY(House::moveTargets(Store::current(), u"101"_qs)->rooms.contains(u"203"_qs));
        AnotherDesk other(*host,
                          {u"INSERT INTO tabdjb (\"凭证号码\", \"姓名\", \"房间号\", \"是否结帐\") "
                           u"VALUES ('2003-07-17ZSD0006', '赵六', '203', FALSE)"_qs,
                           u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '203'"_qs},
                          600);
        const House::Outcome<House::RoomChanged> outcome = House::changeRoom(Store::current(), {kWang, u"101"_qs, u"203"_qs});
        QVERIFY2(other.finished(), qPrintable(other.error()));
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().text, u"目标房间203已经不是空闲房间，请重新选择！"_qs);
        QCOMPARE(outcome.refusal().field, kTarget);
        QCOMPARE(stay(kWang).text(Stays::room), u"101"_qs);
        QCOMPARE(stay(kWang).text(Stays::remarks), u"靠窗"_qs);
        QCOMPARE(statuses().mid(0, 1), QStringList{u"101=入住"_qs});
        QCOMPARE(House::moveTargets(Store::current(), u"101"_qs)->rooms, (QStringList{u"201"_qs, u"205"_qs}));
    }
};

QTEST_MAIN(RoomChangeRulesTest)
#include "tst_roomchangerules.moc"
