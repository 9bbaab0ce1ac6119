// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reservation screen: the values 登记 proposes, the type box and the
// prepayment it leads to, the row a save writes, and where No to the save
// question and a confirmed 取消 leave the boxes.
#include "shell/mainwindow.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "widgets/boxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Meant for literals written in the tests: the result of parse is dereferenced without a check, so
// text that is no number must not be passed.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
const QString kTitle = u"客房预定"_qs;
const Box kAsk = question(kTitle, u"确定要保存吗？"_qs);
const Box kSaved = notice(u"操作成功！"_qs, u"数据保存完毕"_qs);
// Follows a No to the save question. A confirmed cancel shows no such notice.
const Box kBack = notice(kTitle, u"返回"_qs);
const Box kAskCancel = question(kTitle, u"数据没有保存，要取消操作吗？"_qs);
// Every box of the screen, in the order of the reservation's columns.
const QStringList kBoxes{u"姓名"_qs,     u"证件名称"_qs, u"证件号码"_qs, u"联系电话"_qs, u"详细地址"_qs,
                         u"工作单位"_qs, u"客房类型"_qs, u"房间价格"_qs, u"预住日期"_qs, u"预住天数"_qs,
                         u"预付金额"_qs, u"备注"_qs,     u"日期"_qs,     u"操作员"_qs,   u"时间"_qs};
const QStringList kEmpty{QString(), QString(),  QString(),  QString(), QString(), QString(), QString(), u"0.00"_qs,
                         QString(), u"0.00"_qs, u"0.00"_qs, QString(), QString(), QString(), QString()};
} // namespace

// Each test fills in the screen as a clerk would and then compares the boxes, the recorded
// messages and the rows of the reservations table. init() gives every test function and data row
// its own host with three room types and two free rooms, but no reservation. The tests of the
// prepayment depend on the order of their steps, because the price, the days and the prepayment
// are each updated at different moments.
class ReservationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // The screen all helpers act on. The toolbar test points it at another screen, and the host
    // set up in init() outlives it.
    Screen *k = nullptr;

    QLineEdit *line(const QString &name) { return find<QLineEdit>(k, name); }
    QComboBox *combo(const QString &name) { return find<QComboBox>(k, name); }
    QString shown(const QString &name) { return line(name)->text(); }
    // What every box shows, in column order.
    QStringList screenShows()
    {
        // Comparing all boxes at once also catches a value that appears in a box the test did not
        // touch.
        QStringList values;
        for (const QString &name : kBoxes) {
            // findChild() gives null when the box of that name is of another kind, and that
            // decides which way the text is read.
            auto *list = k->findChild<QComboBox *>(name);
            auto *date = k->findChild<DateBox *>(name);
            // A list gives its current text, a date box without a date gives an empty string, and
            // any other box gives its text as shown.
            values << (list ? list->currentText() : date && date->isEmpty() ? QString() : shown(name));
        }
        return values;
    }
    void start() { click(button(k, u"登记"_qs)); }
    // The answer must be waiting before the click, because the question is put while the click is
    // handled.
    void save(bool yes = true)
    {
        host->messages().answer({yes});
        click(button(k, u"保存"_qs));
    }
    // 保存 is enabled during an entry and disabled once it ends, so this one button stands for the
    // mode.
    bool inEntry() { return button(k, u"保存"_qs)->isEnabled(); }
    // Checks the buttons and a sample of the boxes, both lists included, so a screen that ends the
    // entry but leaves a box open does not pass as idle.
    bool idle()
    {
        return button(k, u"登记"_qs)->isEnabled() && button(k, u"退出"_qs)->isEnabled() && !inEntry()
               && !button(k, u"取消"_qs)->isEnabled() && line(u"姓名"_qs)->isReadOnly() && !combo(u"客房类型"_qs)->isEnabled()
               && !combo(u"证件名称"_qs)->isEnabled() && line(u"预住天数"_qs)->isReadOnly();
    }
    // Puts a reservation into the table without the screen, as if it had been stored elsewhere.
    // Phone, address, employer and remarks are left unset and must appear as empty boxes.
    void reserve(const QString &name, const QString &idNumber)
    {
        host->insert(Tables::reservations, Row()
                                               .set(u"姓名"_qs, name)
                                               .set(u"证件名称"_qs, u"身份证"_qs)
                                               .set(u"证件号码"_qs, idNumber)
                                               .set(u"客房类型"_qs, u"豪华间"_qs)
                                               .set(u"房间价格"_qs, f(u"260"))
                                               .set(u"预住日期"_qs, QDate(2003, 8, 1))
                                               .set(u"预住天数"_qs, f(u"2"))
                                               .set(u"预付金额"_qs, f(u"520"))
                                               .set(u"日期"_qs, QDate(2003, 7, 16))
                                               .set(u"操作员"_qs, u"李四"_qs)
                                               .set(u"时间"_qs, u"09:00:00"_qs));
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3, u"张三"_qs);
        // Numbers the types LX00001 to LX00003 in the order listed, which is also the order the
        // type box is expected to show.
        int n = 0;
        // The first element names std::pair to fix the element type; the other two are braced
        // lists converted to it.
        for (const auto &[type, price] : {std::pair{u"标准间"_qs, u"150"}, {u"豪华间"_qs, u"260"}, {u"单人间"_qs, u"90"}})
            host->insert(Tables::roomTypes, Row()
                                                .set(u"类型编号"_qs, u"LX0000"_qs + QString::number(++n))
                                                .set(u"客房类型"_qs, type)
                                                .set(u"价格"_qs, f(price)));
        // Both rooms are free, so a reservation that took one would show up in the room state and
        // in the check-in's list.
        for (const QString &number : {u"101"_qs, u"102"_qs})
            host->insert(Tables::rooms, Row()
                                            .set(u"房间号"_qs, number)
                                            .set(u"房间类型"_qs, u"标准间"_qs)
                                            .set(u"价格"_qs, f(u"150"))
                                            .set(u"房态"_qs, u"空闲"_qs));
        k = host->open(u"kfyd"_qs);
        QVERIFY(k);
    }
    void cleanup()
    {
        // A question the test did not foresee fails it here, even if all its own comparisons
        // passed.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void opensFromTheToolbarAndStartsAnEntry()
    {
        host->open(u"fdesktop"_qs);
        click(host->shell().window()->findChild<QToolButton *>(u"kfyd"_qs));
        settle();
        // init() has already opened one such screen, so the button has to add a second and not
        // bring the first to the front.
        QCOMPARE(screensNamed(u"kfyd"_qs).size(), 2);
        k = screenNamed(u"kfyd"_qs);
        QCOMPARE(k->windowTitle(), kTitle);
        auto *sub = qobject_cast<QMdiSubWindow *>(k->frame());
        QVERIFY(sub);
        // The window can be closed but not maximized.
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));

        QVERIFY(idle());
        QCOMPARE(screenShows(), kEmpty);
        start();
        QVERIFY(inEntry());
        QVERIFY(!button(k, u"登记"_qs)->isEnabled() && !button(k, u"退出"_qs)->isEnabled());
        QVERIFY(button(k, u"取消"_qs)->isEnabled());
        // 登记 proposes three values and leaves the rest empty: positions 12 to 14 are the date, the
        // operator logged in by init() and the time.
        QStringList proposed = kEmpty;
        proposed.replace(12, u"03.07.17"_qs);
        proposed.replace(13, u"张三"_qs);
        proposed.replace(14, u"10:15:00"_qs);
        QCOMPARE(screenShows(), proposed);
        // An empty text alone could also be an empty item of the list; the index -1 shows that
        // nothing is selected.
        QCOMPARE(combo(u"证件名称"_qs)->currentIndex(), -1);
        QCOMPARE(items(combo(u"证件名称"_qs)),
                 (QStringList{u"身份证"_qs, u"军人证"_qs, u"警官证"_qs, u"工作证"_qs, u"学生证"_qs}));
        // The ID type must come from the list, whereas the room type box also accepts typed text,
        // as the prepayment test shows.
        QVERIFY(!combo(u"证件名称"_qs)->isEditable());
        QCOMPARE(items(combo(u"客房类型"_qs)), (QStringList{u"标准间"_qs, u"豪华间"_qs, u"单人间"_qs}));
        QVERIFY(line(u"姓名"_qs)->hasFocus());
        // Date, time, operator and price are never typed into.
        for (const QString &locked : {u"日期"_qs, u"时间"_qs, u"操作员"_qs, u"房间价格"_qs})
            QVERIFY(line(locked)->isReadOnly());
        QCOMPARE(line(u"姓名"_qs)->maxLength(), 20);
        QCOMPARE(line(u"工作单位"_qs)->maxLength(), 50);
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void aReservationIsSavedAsOneRowAndHoldsNoRoom()
    {
        Screen *checkIn = host->open(u"zsdj"_qs);
        click(button(checkIn, u"登记"_qs));
        // The free rooms are noted before the reservation exists, to be compared with those
        // offered after it.
        const QStringList freeRooms = items(find<QComboBox>(checkIn, u"房间号"_qs));
        click(button(checkIn, u"取消"_qs));
        // The check-in screen was used last, so the reservation screen is brought forward before
        // anything is typed into it.
        bringToFront(k);

        start();
        // The apostrophe has to reach the table unchanged, which fails if the name is pasted into
        // an SQL string.
        typeInto(line(u"姓名"_qs), u"王'小明"_qs);
        QVERIFY(choose(combo(u"证件名称"_qs), u"军人证"_qs));
        // The blanks around the number, like those around the remarks below, are cut off by the
        // save; the row comparison expects them gone.
        typeInto(line(u"证件号码"_qs), u" 330102198001011234 "_qs);
        typeInto(line(u"工作单位"_qs), u"杭州某某公司"_qs);
        typeInto(line(u"详细地址"_qs), u"杭州市西湖区"_qs);
        QVERIFY(choose(combo(u"客房类型"_qs), u"标准间"_qs));
        QCOMPARE(shown(u"房间价格"_qs), u"150.00"_qs);
        // The check-in's 登记 on an empty stays table has switched to four-digit years.
        typeInto(line(u"预住日期"_qs), u"20030720"_qs);
        typeInto(line(u"预住天数"_qs), u"3"_qs);
        // The prepayment is price times days and follows the typing: 150 × 3 = 450, then 150 × 2 =
        // 300.
        QCOMPARE(shown(u"预付金额"_qs), u"450.00"_qs);
        typeInto(line(u"预住天数"_qs), u"2"_qs);
        QCOMPARE(shown(u"预付金额"_qs), u"300.00"_qs);
        typeInto(line(u"联系电话"_qs), u"13800000000"_qs);
        typeInto(line(u"备注"_qs), u"  要靠窗  "_qs);
        save();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kSaved}));

        const std::vector<Row> rows = host->rows(Tables::reservations);
        QCOMPARE(rows.size(), size_t(1));
        // Apart from the trimmed texts, the row holds what the boxes showed, with dates in ISO
        // form. The operator and the time are those proposed at 登记.
        QCOMPARE(valuesOf(rows.front(), Tables::reservations),
                 (QStringList{u"王'小明"_qs, u"军人证"_qs, u"330102198001011234"_qs, u"13800000000"_qs, u"杭州市西湖区"_qs,
                              u"杭州某某公司"_qs, u"标准间"_qs, u"150.00"_qs, u"2003-07-20"_qs, u"2.00"_qs, u"300.00"_qs,
                              u"要靠窗"_qs, u"2003-07-17"_qs, u"张三"_qs, u"10:15:00"_qs}));
        // Idle with the values just saved.
        QVERIFY(idle());
        // The saved values stay visible until the next 登记 empties the boxes.
        QCOMPARE(shown(u"姓名"_qs), u"王'小明"_qs);
        QCOMPARE(shown(u"预付金额"_qs), u"300.00"_qs);

        // No room changed, and the check-in offers the same free rooms.
        for (const Row &room : host->rows(Tables::rooms))
            QCOMPARE(room.text(u"房态"_qs), u"空闲"_qs);
        // Starting a new entry on the check-in screen is what offers the rooms again, so the list
        // compared is the one after the reservation.
        click(button(checkIn, u"登记"_qs));
        QCOMPARE(items(find<QComboBox>(checkIn, u"房间号"_qs)), freeRooms);
        click(button(checkIn, u"取消"_qs));
        bringToFront(k);

        // The same ID number again, without an arrival date or a type: a further row.
        start();
        // The type and the ID type chosen for the first reservation must not carry over; the empty
        // columns checked below prove that 登记 cleared them.
        typeInto(line(u"姓名"_qs), u"王小明"_qs);
        typeInto(line(u"证件号码"_qs), u"330102198001011234"_qs);
        save();
        QCOMPARE(host->messages().last(), kSaved);
        const std::vector<Row> both = host->rows(Tables::reservations);
        QCOMPARE(both.size(), size_t(2));
        QCOMPARE(both[1].text(u"证件号码"_qs), u"330102198001011234"_qs);
        // A missing arrival date is stored as a null date and does not stop the save. Only the
        // name and the ID number are checked as required.
        QVERIFY(both[1].date(u"预住日期"_qs).isNull());
        QCOMPARE(both[1].text(u"证件名称"_qs), QString());
        QCOMPARE(both[1].text(u"客房类型"_qs), QString());
        QCOMPARE(both[1].fixed(u"预付金额"_qs), Fixed2());
    }

    void enterTakesTheTypesPriceAndWalksOnToTheRemarks()
    {
        start();
        QComboBox *type = combo(u"客房类型"_qs);
        // Typing alone is not enough to fetch the price here; the Return that follows takes it.
        typeInto(type, u"豪华间"_qs);
        pressKey(type, Qt::Key_Return);
        QCOMPARE(shown(u"房间价格"_qs), u"260.00"_qs);
        // The price is the type's; the clerk goes on with the arrival date.
        QStringList reached;
        // Notes the box that has the focus before each Return, so the first entry is where the
        // Return in the type box led.
        for (int i = 0; i < 4; ++i) {
            reached << QApplication::focusWidget()->objectName();
            pressKey(QApplication::focusWidget(), Qt::Key_Return);
        }
        // The price box is passed over, since its value comes from the type.
        QCOMPARE(reached, (QStringList{u"预住日期"_qs, u"预住天数"_qs, u"预付金额"_qs, u"备注"_qs}));
    }

    void thePrepaymentFollowsTheDaysNotTheType()
    {
        start();
        QComboBox *type = combo(u"客房类型"_qs);
        QVERIFY(choose(type, u"标准间"_qs));
        typeInto(line(u"预住天数"_qs), u"3"_qs);
        QCOMPARE(shown(u"预付金额"_qs), u"450.00"_qs);
        // A later type gives its price; the prepayment waits for the days box.
        QVERIFY(choose(type, u"豪华间"_qs));
        // The price is now 260 while the prepayment still holds 150 × 3 = 450, so the two do not
        // match until the days box is used again.
        QCOMPARE(shown(u"房间价格"_qs), u"260.00"_qs);
        QCOMPARE(shown(u"预付金额"_qs), u"450.00"_qs);
        // Leaving the days box recomputes even though nothing was typed in it: 260 × 3 = 780.
        leave(line(u"预住天数"_qs));
        QCOMPARE(shown(u"预付金额"_qs), u"780.00"_qs);
        // Overwritten by hand, and 0 days give 0.
        typeInto(line(u"预付金额"_qs), u"100"_qs);
        // Leaving the prepayment box keeps the amount entered by hand. It lasts until the days
        // change, as the 0 days typed next replace it.
        leave(line(u"预付金额"_qs));
        QCOMPARE(shown(u"预付金额"_qs), u"100.00"_qs);
        typeInto(line(u"预住天数"_qs), u"0"_qs);
        QCOMPARE(shown(u"预付金额"_qs), u"0.00"_qs);
        // Parts of a day count in full proportion: 260 × 1.5 = 390.
        typeInto(line(u"预住天数"_qs), u"1.5"_qs);
        QCOMPARE(shown(u"预付金额"_qs), u"390.00"_qs);

        // Page Down and Page Up show a type without its price; Enter takes it.
        pressKey(type, Qt::Key_PageDown);
        QCOMPARE(type->currentText(), u"单人间"_qs);
        // 单人间 is the last type, so a further Page Down stays on it and does not wrap round.
        pressKey(type, Qt::Key_PageDown);
        QCOMPARE(type->currentText(), u"单人间"_qs);
        QCOMPARE(shown(u"房间价格"_qs), u"260.00"_qs);
        pressKey(type, Qt::Key_Return);
        QCOMPARE(shown(u"房间价格"_qs), u"90.00"_qs);
        // Taking a price with Enter does not touch the prepayment either: 90 × 1.5 would be 135,
        // but 390 remains.
        QCOMPARE(shown(u"预付金额"_qs), u"390.00"_qs);
        // A type typed that is no type keeps the price shown and is stored as typed.
        typeInto(type, u"套房"_qs);
        pressKey(type, Qt::Key_Return);
        QCOMPARE(shown(u"房间价格"_qs), u"90.00"_qs);
        typeInto(line(u"姓名"_qs), u"李四"_qs);
        typeInto(line(u"证件号码"_qs), u"A1"_qs);
        save();
        const Row row = host->rows(Tables::reservations).front();
        // The row combines three values of different origin: the typed type, the price of 单人间 and
        // the prepayment worked out at 260. The save stores what is shown and recomputes nothing.
        QCOMPARE(row.text(u"客房类型"_qs), u"套房"_qs);
        QCOMPARE(row.fixed(u"房间价格"_qs), f(u"90"));
        QCOMPARE(row.fixed(u"预付金额"_qs), f(u"390"));
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kSaved}));
    }

    // Blank texts are tested beside empty ones because a value of spaces alone must count as
    // missing.
    void aReservationNeedsNameAndIdNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idNumber");
        QTest::newRow("no name") << QString() << u"330102198001011234"_qs;
        QTest::newRow("blank name") << u"   "_qs << u"330102198001011234"_qs;
        QTest::newRow("no ID number") << u"王小明"_qs << QString();
        QTest::newRow("blank ID number") << u"王小明"_qs << u"  "_qs;
    }
    void aReservationNeedsNameAndIdNumber()
    {
        QFETCH(QString, name);
        QFETCH(QString, idNumber);
        start();
        typeInto(line(u"姓名"_qs), name);
        typeInto(line(u"证件号码"_qs), idNumber);
        save();
        // The question is asked first and the check follows a Yes, so both boxes appear. One
        // notice serves for either missing value.
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, notice(u"操作失败！"_qs, u"名称和证件号码不能为空"_qs)}));
        QCOMPARE(host->table(Tables::reservations).count(), 0);
        // The refusal keeps the entry open with the focus on the name, so the clerk can correct it
        // and save again.
        QVERIFY(inEntry());
        QVERIFY(line(u"姓名"_qs)->hasFocus());
        // The number stays exactly as typed, blanks included; a refused save does not tidy the
        // box.
        QCOMPARE(shown(u"证件号码"_qs), idNumber);
    }

    // Runs through three situations in one go, and their order matters: an empty table, rows
    // stored without this screen, and a row saved on it. Each decides differently which
    // reservation the screen returns to after No.
    void noToTheSaveQuestionShowsTheCurrentReservation()
    {
        // An empty table: the boxes are emptied.
        start();
        typeInto(line(u"姓名"_qs), u"王小明"_qs);
        save(false);
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAsk, kBack}));
        QVERIFY(idle());
        // Even the proposed date, operator and time are gone, as there is no reservation to show.
        QCOMPARE(screenShows(), kEmpty);

        // Nothing saved on this screen yet: the first stored reservation.
        reserve(u"赵一"_qs, u"A100"_qs);
        reserve(u"钱二"_qs, u"A200"_qs);
        start();
        typeInto(line(u"姓名"_qs), u"王小明"_qs);
        save(false);
        // 赵一 was inserted first and is shown in place of the typed 王小明, with two-digit years in
        // both date boxes.
        QCOMPARE(screenShows(),
                 (QStringList{u"赵一"_qs, u"身份证"_qs, u"A100"_qs, QString(), QString(), QString(), u"豪华间"_qs, u"260.00"_qs,
                              u"03.08.01"_qs, u"2.00"_qs, u"520.00"_qs, QString(), u"03.07.16"_qs, u"李四"_qs, u"09:00:00"_qs}));
        QVERIFY(idle());

        // After a save here: the reservation saved last.
        start();
        typeInto(line(u"姓名"_qs), u"孙三"_qs);
        typeInto(line(u"证件号码"_qs), u"A300"_qs);
        save();
        start();
        typeInto(line(u"姓名"_qs), u"王小明"_qs);
        save(false);
        // The first stored row is still 赵一, so seeing 孙三 proves that the screen remembers its own
        // last save.
        QCOMPARE(shown(u"姓名"_qs), u"孙三"_qs);
        QCOMPARE(shown(u"证件号码"_qs), u"A300"_qs);
        // Two rows inserted directly and one saved; none of the three entries answered No left a
        // row.
        QCOMPARE(host->table(Tables::reservations).count(), 3);
        QCOMPARE(host->messages().last(), kBack);
    }

    void cancelAsksAndEmptiesTheBoxes()
    {
        start();
        typeInto(line(u"姓名"_qs), u"王小明"_qs);
        QVERIFY(choose(combo(u"客房类型"_qs), u"标准间"_qs));
        typeInto(line(u"预住日期"_qs), u"030720"_qs);
        typeInto(line(u"预住天数"_qs), u"2"_qs);
        // The first answer declines the cancel, so the entry must go on with its values intact
        // before the second click confirms it.
        host->messages().no();
        click(button(k, u"取消"_qs));
        QVERIFY(inEntry());
        QCOMPARE(shown(u"姓名"_qs), u"王小明"_qs);
        host->messages().yes();
        click(button(k, u"取消"_qs));
        // Two questions and nothing else: a confirmed cancel gives no closing notice.
        QCOMPARE(host->messages().boxes(), (QList<Box>{kAskCancel, kAskCancel}));
        QVERIFY(idle());
        // The values proposed at 登记 are emptied along with the typed ones.
        QCOMPARE(screenShows(), kEmpty);
        // The name box takes the focus although it is read-only by now, as idle() has just
        // checked.
        QVERIFY(line(u"姓名"_qs)->hasFocus());
        QCOMPARE(host->table(Tables::reservations).count(), 0);
        click(button(k, u"退出"_qs));
        settle();
        QVERIFY(!screenNamed(u"kfyd"_qs));
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source and not
// in a header.
QTEST_MAIN(ReservationTest)
#include "tst_reservation.moc"
