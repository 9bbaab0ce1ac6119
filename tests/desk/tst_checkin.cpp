// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The check-in screen: the values 登记 proposes, the voucher sequence, the
// room and type boxes, the days and kind recomputations, and the save that
// writes the stay and occupies the room together or not at all.
#include "anotherdesk.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "widgets/boxes.h"

#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// For literals that are valid numbers only: the result of parse() is dereferenced without a check.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
const QString kTitle = u"住宿登记"_qs;
// Boxes are compared whole, title and text together. A confirmed save that succeeds leaves kAsk
// and then kSaved in the list of boxes, and a refused one leaves kAsk and then the refusal.
const Box kAsk = question(kTitle, u"确定要保存吗？"_qs);
const Box kSaved = notice(u"操作成功！"_qs, u"数据保存完毕"_qs);
} // namespace

// Each test starts from the rooms and types init() stores, with no stays and the screen idle.
// Tests act through the boxes and buttons, then read the tables through the host, so they check
// what was stored as well as what is shown.
class CheckInTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    Screen *z = nullptr;

    QLineEdit *line(const QString &name) { return find<QLineEdit>(z, name); }
    QComboBox *combo(const QString &name) { return find<QComboBox>(z, name); }
    QString shown(const QString &name) { return line(name)->text(); }
    void start() { click(button(z, u"登记"_qs)); }
    // The answer is laid ready before the click, because the question comes up while the click is
    // being handled. Passing false answers No, which leaves the entry open.
    void save(bool yes = true)
    {
        host->messages().answer({yes});
        click(button(z, u"保存"_qs));
    }
    void addRoom(const QString &number, const QString &type, const char16_t *price, const QString &status)
    {
        host->insert(Tables::rooms,
                     Row().set(u"房间号"_qs, number).set(u"房间类型"_qs, type).set(u"价格"_qs, f(price)).set(u"房态"_qs, status));
    }
    // Writes a stay without touching the room's status, so a test can make the two tables
    // disagree, as refusedSavesWriteNothing does with room 201.
    void addStay(const QString &voucher, const QString &room, bool settled)
    {
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, voucher)
                                        .set(u"姓名"_qs, u"老客人"_qs)
                                        .set(u"房间号"_qs, room)
                                        .set(u"是否结帐"_qs, settled));
    }
    // Reads the table again at each call, so it shows the status after a save. The room must
    // exist, since the result is dereferenced unchecked.
    Row room(const QString &number) { return *host->table(Tables::rooms).findByKey(u"房间号"_qs, number); }
    // The save button is enabled during an entry and disabled when the screen is idle, so it
    // stands for the state of the screen.
    bool inEntry() { return button(z, u"保存"_qs)->isEnabled(); }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3, u"张三"_qs);
        // Counted up before use, so the three types get LX00001, LX00002 and LX00003.
        int n = 0;
        // The first pair is spelled out because the element type of the braced list is taken from
        // it; the other two are converted to that type.
        for (const auto &[type, price] : {std::pair{u"标准间"_qs, u"120"}, {u"豪华间"_qs, u"260"}, {u"单人间"_qs, u"90"}})
            host->insert(Tables::roomTypes, Row()
                                                .set(u"类型编号"_qs, u"LX0000"_qs + QString::number(++n))
                                                .set(u"客房类型"_qs, type)
                                                .set(u"价格"_qs, f(price)));
        // Stored ahead of 101 and 102, so a list in number order cannot be mere stored order.
        addRoom(u"201"_qs, u"标准间"_qs, u"120", u"空闲"_qs);
        // Its price of 150 differs from the 120 its type lists, which shows whether a price on the
        // screen came from the room or from the type.
        addRoom(u"101"_qs, u"标准间"_qs, u"150", u"空闲"_qs);
        addRoom(u"102"_qs, u"标准间"_qs, u"120", u"空闲"_qs);
        // This room and the next are not free. They stay out of the free-room list, but can still
        // be typed or reached with the page keys.
        addRoom(u"103"_qs, u"单人间"_qs, u"90", u"入住"_qs);
        addRoom(u"104"_qs, u"豪华间"_qs, u"260", u"维修"_qs);
        z = host->open(u"zsdj"_qs);
        QVERIFY(z);
    }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void opensIdleAndStartsAnEntryWithTheFirstVoucher()
    {
        QCOMPARE(z->windowTitle(), kTitle);
        // Three of the five rooms are free, and they are offered by number although 201 was stored
        // first.
        QCOMPARE(items(combo(u"房间号"_qs)), (QStringList{u"101"_qs, u"102"_qs, u"201"_qs}));
        QVERIFY(line(u"姓名"_qs)->isReadOnly());
        QVERIFY(!combo(u"房间号"_qs)->isEnabled());
        QVERIFY(button(z, u"登记"_qs)->isEnabled() && button(z, u"退出"_qs)->isEnabled());
        QVERIFY(!button(z, u"保存"_qs)->isEnabled() && !button(z, u"取消"_qs)->isEnabled());

        // A room freed after the opening is offered by the next 登记.
        host->table(Tables::rooms).updateByKey(u"房间号"_qs, u"104"_qs, Row().set(u"房态"_qs, u"空闲"_qs));
        // Checked just before the entry starts, so the change seen after it is known to come from
        // the entry.
        QVERIFY(!RunState::instance().fourDigitYears());
        start();
        QVERIFY(inEntry());
        QVERIFY(!button(z, u"登记"_qs)->isEnabled() && !button(z, u"退出"_qs)->isEnabled());
        QCOMPARE(items(combo(u"房间号"_qs)), (QStringList{u"101"_qs, u"102"_qs, u"104"_qs, u"201"_qs}));
        QCOMPARE(shown(u"凭证号码"_qs), u"2003-07-17ZSD0001"_qs);
        // The first registration ever switches the run to four-digit years.
        QVERIFY(RunState::instance().fourDigitYears());
        for (const QString &date : {u"日期"_qs, u"住宿日期"_qs, u"提醒日期"_qs, u"退宿日期"_qs})
            QCOMPARE(shown(date), u"2003.07.17"_qs);
        for (const QString &time : {u"时间"_qs, u"住宿时间"_qs, u"提醒时间"_qs, u"退宿时间"_qs})
            QCOMPARE(shown(time), u"10:15:00"_qs);
        QCOMPARE(shown(u"操作员"_qs), u"张三"_qs);
        // The discount is the percentage that is paid: 100.00 is the full price, and 80 would take
        // 360 down to 288.
        QCOMPARE(shown(u"折扣"_qs), u"100.00"_qs);
        for (const QString &zero : {u"房间价格"_qs, u"预住天数"_qs, u"实际宿费"_qs, u"应收宿费"_qs, u"预付金额"_qs})
            QCOMPARE(shown(zero), u"0.00"_qs);
        // No kind and no document is preselected. A stay saved like this stores them empty, as
        // aStaySavedWithoutKindStoresNone shows.
        QCOMPARE(combo(u"结款方式"_qs)->currentIndex(), -1);
        QCOMPARE(combo(u"证件名称"_qs)->currentIndex(), -1);
        QCOMPARE(items(combo(u"证件名称"_qs)),
                 (QStringList{u"身份证"_qs, u"军人证"_qs, u"警官证"_qs, u"工作证"_qs, u"学生证"_qs}));
        QCOMPARE(combo(u"房间号"_qs)->currentText(), QString());
        QVERIFY(line(u"姓名"_qs)->hasFocus());
        QVERIFY(!line(u"姓名"_qs)->isReadOnly());
        QVERIFY(line(u"日期"_qs)->isReadOnly() && line(u"房间价格"_qs)->isReadOnly());
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void theSequenceContinuesFromTheGreatestVoucher()
    {
        // The greatest voucher is found by comparing the whole text, date first. 2003-07-10ZSD0041
        // is greater than 2003-07-09ZSD0077, so the next number is 42 and not 78. The date in
        // front is today's, while the sequence runs on across days.
        addStay(u"2003-07-10ZSD0041"_qs, u"301"_qs, true);
        addStay(u"2003-07-09ZSD0077"_qs, u"302"_qs, true); // an earlier day: smaller in text order
        start();
        QCOMPARE(shown(u"凭证号码"_qs), u"2003-07-17ZSD0042"_qs);
        QVERIFY(!RunState::instance().fourDigitYears()); // not the first registration
    }

    void aUsedUpSequenceRefusesTheEntry()
    {
        // Four digits are all the sequence has, so after 9999 there is no next number. The entry
        // is refused before it begins and the screen stays idle.
        addStay(u"2003-07-10ZSD9999"_qs, u"301"_qs, true);
        start();
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{notice(u"操作失败！"_qs, u"凭证号码的序号已经用到9999，不能再登记新的住宿！"_qs)}));
        QVERIFY(!inEntry());
        QVERIFY(button(z, u"登记"_qs)->isEnabled());
        QVERIFY(line(u"姓名"_qs)->isReadOnly());
    }

    void aFullCheckInWritesTheStayAndOccupiesTheRoom()
    {
        start();
        // The quote in the name must come back from the table unchanged, so it has to be stored as
        // plain text and not read as the end of an SQL string.
        typeInto(line(u"姓名"_qs), u"王'小明"_qs);
        QVERIFY(choose(combo(u"证件名称"_qs), u"身份证"_qs));
        typeInto(line(u"证件号码"_qs), u"330102198001011234"_qs);
        typeInto(line(u"工作单位"_qs), u"杭州某某公司"_qs);
        typeInto(line(u"详细地址"_qs), u"杭州市西湖区"_qs);
        typeInto(line(u"住宿原由"_qs), u"出差"_qs);
        typeInto(line(u"联系电话"_qs), u" 13800000000 "_qs);
        QVERIFY(choose(combo(u"房间号"_qs), u"102"_qs));
        QCOMPARE(shown(u"房间价格"_qs), u"120.00"_qs);
        QCOMPARE(combo(u"客房类型"_qs)->currentText(), u"标准间"_qs);
        // Three days at 120.00 make 360.00. The departure is 17 July plus 3 days, the 20th, and
        // the reminder falls one day earlier, on the 19th.
        typeInto(line(u"预住天数"_qs), u"3"_qs);
        QCOMPARE(shown(u"实际宿费"_qs), u"360.00"_qs);
        QCOMPARE(shown(u"提醒日期"_qs), u"2003.07.19"_qs);
        QCOMPARE(shown(u"退宿日期"_qs), u"2003.07.20"_qs);
        QVERIFY(choose(combo(u"结款方式"_qs), u"折扣"_qs));
        // 80 percent of the fee of 360.00 is 288.00. The fee itself keeps its value.
        typeInto(line(u"折扣"_qs), u"80"_qs);
        QCOMPARE(shown(u"应收宿费"_qs), u"288.00"_qs);
        typeInto(line(u"预付金额"_qs), u"300"_qs);
        typeInto(line(u"备注"_qs), u"  靠窗  "_qs);

        save(false); // No: nothing happens, the entry goes on
        QVERIFY(inEntry());
        QCOMPARE(host->table(Tables::stays).count(), 0);
        save();
        // The first question belongs to the save answered with No and the second to the one that
        // went through; only that one is followed by the notice of success.
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kAsk, kSaved}));

        const std::vector<Row> stays = host->rows(Tables::stays);
        QCOMPARE(stays.size(), size_t(1));
        const Row &s = stays.front();
        // The whole row is compared in the order of the table's columns. Dates are stored as
        // 2003-07-17 though the screen shows 2003.07.17, the blanks around the telephone number
        // and the remark are gone, and the stay starts out unsettled.
        QCOMPARE(valuesOf(s, Tables::stays), (QStringList{u"2003-07-17ZSD0001"_qs,
                                                          u"王'小明"_qs,
                                                          u"身份证"_qs,
                                                          u"330102198001011234"_qs,
                                                          u"杭州市西湖区"_qs,
                                                          u"出差"_qs,
                                                          u"102"_qs,
                                                          u"标准间"_qs,
                                                          u"13800000000"_qs,
                                                          u"杭州某某公司"_qs,
                                                          u"120.00"_qs,
                                                          u"2003-07-17"_qs,
                                                          u"10:15:00"_qs,
                                                          u"3.00"_qs,
                                                          u"360.00"_qs,
                                                          u"80.00"_qs,
                                                          u"288.00"_qs,
                                                          u"300.00"_qs,
                                                          u"2003-07-19"_qs,
                                                          u"2003-07-20"_qs,
                                                          u"靠窗"_qs,
                                                          u"false"_qs,
                                                          u"2003-07-17"_qs,
                                                          u"10:15:00"_qs,
                                                          u"折扣"_qs,
                                                          u"10:15:00"_qs,
                                                          u"10:15:00"_qs,
                                                          u"张三"_qs}));
        // The room taken changes its status with the save, and the other free room of the same
        // type keeps its own.
        QCOMPARE(room(u"102"_qs).text(u"房态"_qs), u"入住"_qs);
        QCOMPARE(room(u"101"_qs).text(u"房态"_qs), u"空闲"_qs);

        // Idle again, the boxes keep what was saved; it cannot be saved twice.
        QVERIFY(!inEntry());
        QCOMPARE(shown(u"姓名"_qs), u"王'小明"_qs);
        QVERIFY(line(u"姓名"_qs)->isReadOnly());
        // A new entry clears the boxes, moves on to voucher 0002 and reads the free rooms again,
        // which no longer include 102.
        start();
        QCOMPARE(shown(u"凭证号码"_qs), u"2003-07-17ZSD0002"_qs);
        QCOMPARE(items(combo(u"房间号"_qs)), (QStringList{u"101"_qs, u"201"_qs}));
        QCOMPARE(shown(u"姓名"_qs), QString());
    }

    void aStaySavedWithoutKindStoresNone()
    {
        start();
        typeInto(line(u"姓名"_qs), u"李四"_qs);
        // Typed instead of chosen from the list. The price is looked up all the same, and the stay
        // is stored with 120.
        typeInto(combo(u"房间号"_qs), u"201"_qs);
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kSaved}));
        const Row stay = host->rows(Tables::stays).front();
        QCOMPARE(stay.text(u"结款方式"_qs), QString());
        QCOMPARE(stay.text(u"证件名称"_qs), QString());
        QCOMPARE(stay.text(u"房间号"_qs), u"201"_qs);
        QCOMPARE(stay.fixed(u"房间价格"_qs), f(u"120"));
    }

    void theDaysBoxRecomputesFeeAndDates()
    {
        start();
        QVERIFY(choose(combo(u"房间号"_qs), u"102"_qs));
        typeInto(line(u"预住天数"_qs), u"2.5"_qs);
        // The fee uses the half day: 2.5 times 120.00 is 300.00. The two dates treat it
        // differently, the reminder by rounding the days up and the departure by dropping the
        // half.
        QCOMPARE(shown(u"实际宿费"_qs), u"300.00"_qs);
        QCOMPARE(shown(u"提醒日期"_qs), u"2003.07.19"_qs); // 2.5 rounds to 3, less 1
        QCOMPARE(shown(u"退宿日期"_qs), u"2003.07.19"_qs); // the half day moves nothing

        // Zero days: refused, nothing recomputed, the focus stays.
        typeInto(line(u"预住天数"_qs), u"0"_qs);
        // A refused number leaves the fee and the dates of the 2.5 days before it, so the box and
        // the results no longer belong together until a valid number is typed.
        QCOMPARE(host->messages().boxes(), (QList<Box>{notice(u"操作失败"_qs, u"输入错误，请重新输入！"_qs)}));
        QCOMPARE(shown(u"实际宿费"_qs), u"300.00"_qs);
        QCOMPARE(shown(u"提醒日期"_qs), u"2003.07.19"_qs);
        QVERIFY(line(u"预住天数"_qs)->hasFocus());

        // The receivable follows only the kind and the discount.
        typeInto(line(u"预住天数"_qs), u"3"_qs);
        QVERIFY(choose(combo(u"结款方式"_qs), u"挂帐"_qs));
        QCOMPARE(shown(u"应收宿费"_qs), u"360.00"_qs);
        // The fee falls to 120.00, but the receivable keeps the 360.00 worked out when the kind
        // was chosen.
        typeInto(line(u"预住天数"_qs), u"1"_qs);
        QCOMPARE(shown(u"实际宿费"_qs), u"120.00"_qs);
        QCOMPARE(shown(u"应收宿费"_qs), u"360.00"_qs);

        // A later type choice reaches the fee when the days box is left.
        typeInto(line(u"预住天数"_qs), u"3"_qs);
        QVERIFY(choose(combo(u"客房类型"_qs), u"豪华间"_qs));
        QCOMPARE(shown(u"房间价格"_qs), u"260.00"_qs);
        // The new price alone does not change the fee, which is still 3 times 120.00. Leaving the
        // days box works it out again as 3 times 260.00, or 780.00.
        QCOMPARE(shown(u"实际宿费"_qs), u"360.00"_qs);
        leave(line(u"预住天数"_qs));
        QCOMPARE(shown(u"实际宿费"_qs), u"780.00"_qs);
        // The one box is the refusal of zero days; nothing after it raised another.
        QCOMPARE(host->messages().boxes().size(), 1);
    }

    void roomAndTypeBoxesLookUpAndStep()
    {
        start();
        QComboBox *roomBox = combo(u"房间号"_qs);
        QComboBox *typeBox = combo(u"客房类型"_qs);
        QCOMPARE(items(typeBox), (QStringList{u"标准间"_qs, u"豪华间"_qs, u"单人间"_qs}));
        // Room 101 brings its own price; a later type brings the list price
        // and leaves the room.
        QVERIFY(choose(roomBox, u"101"_qs));
        QCOMPARE(shown(u"房间价格"_qs), u"150.00"_qs);
        QVERIFY(choose(typeBox, u"单人间"_qs));
        QCOMPARE(shown(u"房间价格"_qs), u"90.00"_qs);
        QCOMPARE(roomBox->currentText(), u"101"_qs);

        // Page Down and Page Up go through every room in number order,
        // stopping at the ends, with each room's price and type.
        QStringList seen;
        // Four presses lead from 101 to 201 and the fifth stays there. Rooms 103 and 104 are
        // passed through as well, though neither is free.
        for (int i = 0; i < 5; ++i) {
            pressKey(roomBox, Qt::Key_PageDown);
            seen << roomBox->currentText() + u'/' + shown(u"房间价格"_qs) + u'/' + typeBox->currentText();
        }
        QCOMPARE(seen, (QStringList{u"102/120.00/标准间"_qs, u"103/90.00/单人间"_qs, u"104/260.00/豪华间"_qs,
                                    u"201/120.00/标准间"_qs, u"201/120.00/标准间"_qs}));
        // Four presses are enough to get back from 201 to 101; the other two check that the first
        // room holds.
        for (int i = 0; i < 6; ++i)
            pressKey(roomBox, Qt::Key_PageUp);
        QCOMPARE(roomBox->currentText(), u"101"_qs);

        // Typing looks the room up at every character.
        typeInto(roomBox, u"10"_qs);
        // No room has the number 10, so the half-typed number leaves the price of room 101
        // standing and brings up no message.
        QCOMPARE(shown(u"房间价格"_qs), u"150.00"_qs);
        // Added to the 10 already in the box, which makes 104, and the lookup now finds a room.
        typeText(roomBox, u"4"_qs);
        QCOMPARE(shown(u"房间价格"_qs), u"260.00"_qs);
        QCOMPARE(typeBox->currentText(), u"豪华间"_qs);

        // The type box steps without touching the price; Enter takes it.
        pressKey(typeBox, Qt::Key_PageUp);
        // The first Page Up went from the second type to the first, and this one stays there. At
        // the other end the second of two Page Downs stays on the last type in the same way.
        pressKey(typeBox, Qt::Key_PageUp);
        QCOMPARE(typeBox->currentText(), u"标准间"_qs);
        pressKey(typeBox, Qt::Key_PageDown);
        QCOMPARE(typeBox->currentText(), u"豪华间"_qs);
        QCOMPARE(shown(u"房间价格"_qs), u"260.00"_qs);
        pressKey(typeBox, Qt::Key_PageDown);
        pressKey(typeBox, Qt::Key_PageDown);
        QCOMPARE(typeBox->currentText(), u"单人间"_qs);
        // Stepping had left the price at 260.00 with 单人间 shown; Enter brings in that type's list
        // price, 90.00.
        pressKey(typeBox, Qt::Key_Return);
        QCOMPARE(shown(u"房间价格"_qs), u"90.00"_qs);

        // Enter on a number no room has.
        typeInto(roomBox, u"999"_qs);
        pressKey(roomBox, Qt::Key_Return);
        // While typing, an unknown number passes in silence; Enter is what brings up the refusal.
        // The last valid price stays in place.
        QCOMPARE(host->messages().boxes(), (QList<Box>{notice(u"操作失败！"_qs, u"无此房间号，请重新输入！"_qs)}));
        QVERIFY(line(u"联系电话"_qs)->hasFocus());
        QCOMPARE(shown(u"房间价格"_qs), u"90.00"_qs);
    }

    void enterAfterTheRoomAndTheTypeMovesOn()
    {
        start();
        QComboBox *roomBox = combo(u"房间号"_qs);
        QComboBox *typeBox = combo(u"客房类型"_qs);
        typeInto(roomBox, u"101"_qs);
        pressKey(roomBox, Qt::Key_Return);
        QCOMPARE(shown(u"房间价格"_qs), u"150.00"_qs);
        // The Enter that accepts a room moves on to the type box, which already shows the room's
        // type.
        QVERIFY(typeBox->hasFocus());
        // Enter on the type shown takes its list price; the locked price box
        // is passed over.
        pressKey(typeBox, Qt::Key_Return);
        // Room 101 came with 150.00. Confirming its type replaces that with the list price of
        // 120.00, even though the type did not change.
        QCOMPARE(shown(u"房间价格"_qs), u"120.00"_qs);
        QVERIFY(line(u"预住天数"_qs)->hasFocus());
        QCOMPARE(host->messages().boxes(), QList<Box>());
    }

    void settlementKindsSetDiscountAndReceivable()
    {
        start();
        QVERIFY(choose(combo(u"房间号"_qs), u"102"_qs));
        typeInto(line(u"预住天数"_qs), u"3"_qs);
        typeInto(line(u"预付金额"_qs), u"200"_qs);
        typeInto(line(u"折扣"_qs), u"80"_qs);
        // No kind has been chosen yet, so the discount alone is enough to work out the receivable:
        // 360.00 at 80 percent is 288.00.
        QCOMPARE(shown(u"应收宿费"_qs), u"288.00"_qs);
        // This kind puts the discount back to 100 and locks it, so the whole 360.00 is due. The
        // prepayment stays open.
        QVERIFY(choose(combo(u"结款方式"_qs), u"挂帐"_qs));
        QCOMPARE(shown(u"折扣"_qs), u"100.00"_qs);
        QCOMPARE(shown(u"应收宿费"_qs), u"360.00"_qs);
        QVERIFY(line(u"折扣"_qs)->isReadOnly());
        QVERIFY(!line(u"预付金额"_qs)->isReadOnly());
        // With this kind nothing is due: the discount goes to 0 and the prepayment is locked, but
        // the 200.00 already typed is neither cleared nor changed.
        QVERIFY(choose(combo(u"结款方式"_qs), u"招待"_qs));
        QCOMPARE(shown(u"折扣"_qs), u"0.00"_qs);
        QCOMPARE(shown(u"应收宿费"_qs), u"0.00"_qs);
        QVERIFY(line(u"预付金额"_qs)->isReadOnly());
        QCOMPARE(shown(u"预付金额"_qs), u"200.00"_qs);
        // Unlocks both boxes without restoring the earlier 80, so the receivable stays at zero
        // until a discount is typed.
        QVERIFY(choose(combo(u"结款方式"_qs), u"折扣"_qs));
        QVERIFY(!line(u"折扣"_qs)->isReadOnly() && !line(u"预付金额"_qs)->isReadOnly());
        QCOMPARE(shown(u"应收宿费"_qs), u"0.00"_qs); // 360 at the discount shown, 0 %
        typeInto(line(u"折扣"_qs), u"50"_qs);
        QCOMPARE(shown(u"应收宿费"_qs), u"180.00"_qs);
    }

    // Each row names the one thing wrong with the entry, the text of the refusal and the box that
    // must have the focus afterwards. The remaining fields are filled so that no other check can
    // answer first.
    void refusedSavesWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("roomNumber");
        QTest::addColumn<QString>("voucher"); // empty: the one proposed
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A missing name and a missing room share one message, and both send the focus to the
        // name.
        QTest::newRow("no name") << QString() << u"101"_qs << QString() << u"名称和房间号不能为空"_qs << u"姓名"_qs;
        QTest::newRow("no room") << u"李四"_qs << QString() << QString() << u"名称和房间号不能为空"_qs << u"姓名"_qs;
        // One blank instead of nothing, because an empty value in this column means that the
        // proposed voucher is left alone.
        QTest::newRow("blank voucher") << u"李四"_qs << u"101"_qs << u" "_qs << u"凭证号码不能为空！"_qs << u"凭证号码"_qs;
        QTest::newRow("voucher of another stay") << u"李四"_qs << u"101"_qs << u"2003-07-01ZSD0001"_qs
                                                 << u"凭证号码2003-07-01ZSD0001已经有住宿登记，请重新输入！"_qs << u"凭证号码"_qs;
        QTest::newRow("malformed voucher") << u"李四"_qs << u"101"_qs << u"2003-07-17ZSD1"_qs
                                           << u"凭证号码格式错误，应为日期加ZSD和四位序号，例如2003-07-17ZSD0001！"_qs
                                           << u"凭证号码"_qs;
        QTest::newRow("no such room") << u"李四"_qs << u"999"_qs << QString() << u"无此房间号，请重新输入！"_qs << u"房间号"_qs;
        QTest::newRow("occupied room") << u"李四"_qs << u"103"_qs << QString() << u"房间103不是空闲房间，不能登记入住！"_qs
                                       << u"房间号"_qs;
        QTest::newRow("room under repair") << u"李四"_qs << u"104"_qs << QString() << u"房间104不是空闲房间，不能登记入住！"_qs
                                           << u"房间号"_qs;
        // The status of room 201 says free, but the unsettled stay stored at the start of the test
        // is in it. The save must look at both before it lets a guest in.
        QTest::newRow("free room with an open stay")
            << u"李四"_qs << u"201"_qs << QString() << u"房间201不是空闲房间，不能登记入住！"_qs << u"房间号"_qs;
    }
    void refusedSavesWriteNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, roomNumber);
        QFETCH(QString, voucher);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        addStay(u"2003-07-01ZSD0001"_qs, u"201"_qs, false); // 201 says free, but a guest is in it
        start();
        typeInto(line(u"姓名"_qs), name);
        typeInto(combo(u"房间号"_qs), roomNumber);
        // Typing over the proposed number makes it the clerk's own, which is refused if it is
        // taken instead of being replaced by the next free one.
        if (!voucher.isEmpty())
            typeInto(line(u"凭证号码"_qs), voucher);
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, notice(u"操作失败！"_qs, message)}));
        // The one stay is that added above, so the refused save has added nothing.
        QCOMPARE(host->table(Tables::stays).count(), 1);
        QCOMPARE(room(u"101"_qs).text(u"房态"_qs), u"空闲"_qs);
        QVERIFY(inEntry());
        QWidget *focused = QApplication::focusWidget();
        // The focus may be in the named box itself or in a child of it, as with the line edit
        // inside an editable combo box, so the parent's name is accepted too.
        QVERIFY(focused && (focused->objectName() == focus || focused->parentWidget()->objectName() == focus));
    }

    void aSaveFailingHalfWayLeavesTheTablesAsTheyWere()
    {
        start();
        typeInto(line(u"姓名"_qs), u"李四"_qs);
        QVERIFY(choose(combo(u"房间号"_qs), u"101"_qs));
        // Makes the change of the room's status fail while the stay itself can still be written.
        // Only a save that puts both in one transaction leaves no stay behind.
        host->refuse(Tables::rooms, u"UPDATE"_qs, u"disk full"_qs);
        save();
        QCOMPARE(host->messages().boxes().size(), 2);
        QCOMPARE(host->messages().last().title, u"操作失败！"_qs);
        QVERIFY(host->messages().last().text.contains(u"这次保存没有完成，已保存的数据没有丢失。"_qs));
        QVERIFY(host->messages().last().details.contains(u"disk full"_qs));
        QCOMPARE(host->table(Tables::stays).count(), 0);
        QCOMPARE(room(u"101"_qs).text(u"房态"_qs), u"空闲"_qs);
        // The entry is still open with its values, so once the table accepts changes again the
        // same save succeeds without anything being typed anew.
        QVERIFY(inEntry());
        host->stopRefusing(Tables::rooms);
        save();
        QCOMPARE(host->messages().last(), kSaved);
        QCOMPARE(host->table(Tables::stays).count(), 1);
    }

    // The number 登记 proposed was given to another desk's stay (or another
    // window's) before this save: the stay takes the next free number and
    // the clerk is told which. A number the clerk typed is refused instead
    // (refusedSavesWriteNothing).
    void aProposedVoucherTakenMeanwhileGivesTheNextFreeOne()
    {
        start();
        QCOMPARE(shown(u"凭证号码"_qs), u"2003-07-17ZSD0001"_qs);
        // Uses the proposed number but room 102, so this desk's room 101 is still free and the
        // number is the only conflict.
        addStay(u"2003-07-17ZSD0001"_qs, u"102"_qs, false);
        typeInto(line(u"姓名"_qs), u"李四"_qs);
        QVERIFY(choose(combo(u"房间号"_qs), u"101"_qs));
        save();
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{kAsk,
                             notice(u"操作成功！"_qs,
                                    u"凭证号码2003-07-17ZSD0001已被其他登记使用，这次登记的凭证号码是2003-07-17ZSD0002。"_qs),
                             kSaved}));
        // The box is brought into line with the number stored, so the clerk sees the voucher the
        // stay really has.
        QCOMPARE(shown(u"凭证号码"_qs), u"2003-07-17ZSD0002"_qs);
        const std::optional<Row> stay = host->table(Tables::stays).findByKey(u"凭证号码"_qs, u"2003-07-17ZSD0002"_qs);
        QVERIFY(stay);
        QCOMPARE(stay->text(u"姓名"_qs), u"李四"_qs);
        QCOMPARE(stay->text(u"房间号"_qs), u"101"_qs);
        QCOMPARE(room(u"101"_qs).text(u"房态"_qs), u"入住"_qs);
    }

    // Two desks check a guest into the same free room at the same moment:
    // the other desk's save holds its transaction open while this one
    // saves. Exactly one gets the room; this desk is told it is no longer
    // free and writes nothing.
    void twoDesksCheckingIntoOneFreeRoomLetOnlyOneIn()
    {
        start();
        typeInto(line(u"姓名"_qs), u"李四"_qs);
        QVERIFY(choose(combo(u"房间号"_qs), u"101"_qs));
        // The other desk takes both the room and voucher 0001, the number proposed here as well. A
        // taken number alone would be replaced by the next one; the room is what must decide, and
        // the refusal names it.
        AnotherDesk other(
            *host,
            {u"INSERT INTO tabdjb (\"凭证号码\", \"姓名\", \"房间号\") VALUES ('2003-07-17ZSD0001', '王五', '101')"_qs,
             u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '101'"_qs},
            600);
        save();
        // Checked before the results, because they mean something only if the other desk's two
        // statements went through.
        QVERIFY2(other.finished(), qPrintable(other.error()));
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{kAsk, notice(u"操作失败！"_qs, u"房间101不是空闲房间，不能登记入住！"_qs)}));
        const std::vector<Row> stays = host->rows(Tables::stays);
        // The one stay is the other guest's, so this desk left nothing behind, not even under
        // another voucher.
        QCOMPARE(stays.size(), size_t(1));
        QCOMPARE(stays.front().text(u"姓名"_qs), u"王五"_qs);
        QCOMPARE(room(u"101"_qs).text(u"房态"_qs), u"入住"_qs);
        QVERIFY(inEntry());
    }

    void cancelEndsTheEntryWithoutAQuestion()
    {
        start();
        typeInto(line(u"姓名"_qs), u"李四"_qs);
        click(button(z, u"取消"_qs));
        QVERIFY(host->messages().boxes().isEmpty());
        QVERIFY(!inEntry());
        // Cancelling locks the boxes but does not clear them; the next entry does that.
        QCOMPARE(shown(u"姓名"_qs), u"李四"_qs);
        QVERIFY(line(u"姓名"_qs)->isReadOnly());
        QCOMPARE(host->table(Tables::stays).count(), 0);
        // Possible again only because the entry has ended: the exit button is disabled while one
        // is open.
        click(button(z, u"退出"_qs));
        settle();
        QVERIFY(!screenNamed(u"zsdj"_qs));
    }

    // Rooms another desk fills or frees come and go in the free-room list
    // while the clerk is at work (on a server); what was typed stays.
    void theFreeRoomListFollowsOtherDesks()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        start();
        typeInto(line(u"姓名"_qs), u"李四"_qs);
        // Half a number, so it matches no room in the list. Filling the list again must not
        // replace it with an entry or clear it.
        typeInto(combo(u"房间号"_qs), u"20"_qs);
        QCOMPARE(items(combo(u"房间号"_qs)), (QStringList{u"101"_qs, u"102"_qs, u"201"_qs}));
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '102'"_qs,
                                           u"UPDATE tabkfinfo SET \"房态\" = '空闲' WHERE \"房间号\" = '103'"_qs}),
                 QString());
        // The other desk's change arrives some time after its save, so the comparison is repeated
        // until it holds or the time runs out. One room leaves the list and one joins it in the
        // same save.
        QTRY_COMPARE(items(combo(u"房间号"_qs)), (QStringList{u"101"_qs, u"103"_qs, u"201"_qs}));
        QCOMPARE(combo(u"房间号"_qs)->currentText(), u"20"_qs);
        QCOMPARE(shown(u"姓名"_qs), u"李四"_qs);
        QVERIFY(inEntry());
    }

    // The server dropped the desk's connection (a restart) while the clerk
    // typed: the save makes it again before writing anything and goes in;
    // the windows then read what they may have missed.
    void aSaveAfterTheServerDroppedTheConnectionGoesIn()
    {
        if (!host->onServer())
            QSKIP("only a server drops a desk's connection");
        start();
        typeInto(line(u"姓名"_qs), u"李四"_qs);
        typeInto(combo(u"房间号"_qs), u"201"_qs);
        // Ends the server processes of the sessions in this database that carry the program's
        // application name. The screen hears nothing of it until it next uses its connection.
        QCOMPARE(AnotherDesk::save(*host, {u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                           u"WHERE application_name = 'Vestrolo' AND datname = current_database()"_qs}),
                 QString());
        save();
        // The clerk sees the same two boxes as in an ordinary save. The new connection is recorded
        // in the log alone, which is read below.
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kSaved}));
        QCOMPARE(room(u"201"_qs).text(u"房态"_qs), u"入住"_qs);
        QCOMPARE(host->rows(Tables::stays).size(), size_t(1));
        QFile log(host->dataFolder() + u"/vestrolo.log"_qs);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"与数据库服务器的连接已经重新建立"_qs));
        // Another desk's check-in still reaches the list, so the desk knows
        // its own server process again.
        start();
        // Room 201 was filled by the save just made, which leaves 101 and 102 for the other desk's
        // change to act on.
        QCOMPARE(items(combo(u"房间号"_qs)), (QStringList{u"101"_qs, u"102"_qs}));
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '102'"_qs}), QString());
        QTRY_COMPARE(items(combo(u"房间号"_qs)), (QStringList{u"101"_qs}));
        // Ends the entry opened for this check, so the test finishes with the screen idle.
        click(button(z, u"取消"_qs));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The include after it brings in the meta-object code, needed because a class with Q_OBJECT
// is defined in a source file.
QTEST_MAIN(CheckInTest)
#include "tst_checkin.moc"
