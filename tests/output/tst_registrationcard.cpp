// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The registration card: every field of the stay just registered on the
// check-in screen or of any stay of the lodging query, and a blank card to
// fill in by hand.
#include "papertest.h"
#include "store/runstate.h"
#include "store/sql/schema.h"
#include "store/sql/store.h"
#include "widgets/resultgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Fills a new store for each test, asks for a card from the check-in or the lodging query screen,
// and searches the text of the resulting PDF. That text is compared without its spaces, so a label
// runs straight into its value, as in 房间号102, and an empty field shows as two labels side by side.
// Questions and file names are answered in advance through the host, because they come up during
// the click itself. `f` dereferences the parsed number unchecked and so must be given only valid
// number literals.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
} // namespace

class RegistrationCardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set by init; line() and combo() search this screen, so they work on no other.
    Screen *z = nullptr;

    QLineEdit *line(const QString &name) { return find<QLineEdit>(z, name); }
    QComboBox *combo(const QString &name) { return find<QComboBox>(z, name); }
    void pressPrintKey(QWidget *focusIn)
    {
        focusIn->setFocus();
        // The key goes to whichever widget really holds the focus, which is not `focusIn` itself
        // where that passes its focus on to a proxy.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        settle();
    }
    // Registers a guest as the clerk does.
    void registerGuest()
    {
        click(button(z, u"登记"_qs));
        typeInto(line(u"姓名"_qs), u"王小明"_qs);
        QVERIFY(choose(combo(u"证件名称"_qs), u"军人证"_qs));
        typeInto(line(u"证件号码"_qs), u"军字第12345号"_qs);
        typeInto(line(u"工作单位"_qs), u"杭州某某公司"_qs);
        typeInto(line(u"详细地址"_qs), u"杭州市西湖区"_qs);
        typeInto(line(u"住宿原由"_qs), u"出差"_qs);
        typeInto(line(u"联系电话"_qs), u"13800000000"_qs);
        // Room 102 is the one init inserts, at 120 a night. With the 3 days typed next this gives
        // the lodging fee: 120 x 3 = 360.00.
        QVERIFY(choose(combo(u"房间号"_qs), u"102"_qs));
        typeInto(line(u"预住天数"_qs), u"3"_qs);
        QVERIFY(choose(combo(u"结款方式"_qs), u"折扣"_qs));
        // The percentage to be paid, not the part taken off: 80 turns 360.00 into 288.00 due.
        typeInto(line(u"折扣"_qs), u"80"_qs);
        typeInto(line(u"预付金额"_qs), u"300"_qs);
        typeInto(line(u"备注"_qs), u"靠窗"_qs);
        // Given before the click, since saving asks its question while the click is still being
        // handled.
        host->messages().yes();
        click(button(z, u"保存"_qs));
        // The helper ends with the save confirmed, and its boxes stay in the host's list. A test
        // that compares the whole list afterwards has to clear it first.
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3, u"张三"_qs);
        // The hotel's name and numbers that head the card. Condition::all() changes whatever rows
        // the table already holds and adds none.
        host->table(Tables::ownUnit)
            .update(Condition::all(), Row()
                                          .set(u"单位名称"_qs, u"西湖宾馆"_qs)
                                          .set(u"电话"_qs, u"0571-87000000"_qs)
                                          .set(u"传真"_qs, u"0571-87000001"_qs));
        host->insert(Tables::roomTypes,
                     Row().set(u"类型编号"_qs, u"LX00001"_qs).set(u"客房类型"_qs, u"标准间"_qs).set(u"价格"_qs, f(u"120")));
        // The type name and price repeat those of the room type above, so the card's 标准间 and
        // 120.00 come out the same from either table.
        host->insert(Tables::rooms, Row()
                                        .set(u"房间号"_qs, u"102"_qs)
                                        .set(u"房间类型"_qs, u"标准间"_qs)
                                        .set(u"价格"_qs, f(u"120"))
                                        .set(u"房态"_qs, u"空闲"_qs));
        // Opened after the tables are filled, so that anything the screen reads on opening is
        // there.
        z = host->open(u"zsdj"_qs);
        QVERIFY(z);
    }
    void cleanup()
    {
        // Checked first, as the messages go away with the host.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void theCardOfTheStayJustSavedHoldsEveryField()
    {
        registerGuest();
        pressPrintKey(line(u"姓名"_qs));
        QCOMPARE(host->output().previews().size(), 1);
        const QString text = compact(pdfText(host->output().lastPreview()));
        // Every column of the stay, in the date display of the run (the first
        // registration switched it to four-digit years).
        QVERIFY(RunState::instance().fourDigitYears());
        // The host's clock stands at 2003-07-17 10:15:00. Three days on is the departure,
        // 2003.07.20, and the reminder falls one day before it, 2003.07.19, both at the same time
        // of day. The voucher is that date, ZSD and 0001, this being the first registration in the
        // store. Each value is searched for by itself, so the order on the page is not tested.
        for (const QString &value : {u"西湖宾馆"_qs,
                                     u"电话：0571-87000000传真：0571-87000001"_qs,
                                     u"住宿登记单"_qs,
                                     u"姓名王小明"_qs,
                                     u"证件名称军人证"_qs,
                                     u"证件号码军字第12345号"_qs,
                                     u"联系电话13800000000"_qs,
                                     u"工作单位杭州某某公司"_qs,
                                     u"详细地址杭州市西湖区"_qs,
                                     u"住宿原由出差"_qs,
                                     u"凭证号码2003-07-17ZSD0001"_qs,
                                     u"房间号102"_qs,
                                     u"客房类型标准间"_qs,
                                     u"房间价格120.00"_qs,
                                     u"住宿日期2003.07.17"_qs,
                                     u"住宿时间10:15:00"_qs,
                                     u"预住天数3.00"_qs,
                                     u"退宿日期2003.07.20"_qs,
                                     u"退宿时间10:15:00"_qs,
                                     u"提醒日期2003.07.19"_qs,
                                     u"提醒时间10:15:00"_qs,
                                     u"实际宿费360.00"_qs,
                                     u"结款方式折扣"_qs,
                                     u"折扣80.00"_qs,
                                     u"应收宿费288.00"_qs,
                                     u"预付金额300.00"_qs,
                                     u"是否结帐否"_qs,
                                     u"日期2003.07.17"_qs,
                                     u"时间10:15:00"_qs,
                                     u"操作员张三"_qs,
                                     u"备注靠窗"_qs,
                                     u"客人签字："_qs,
                                     u"经办人："_qs,
                                     u"打印时间：2003.07.1710:15:00"_qs})
            QVERIFY2(text.contains(value), qPrintable(value + u" missing from " + text));
    }

    void thereIsNoCardBeforeASaveNorDuringTheNextEntry()
    {
        // The same refusal is expected in both cases below, once through the key and once through
        // the menu.
        const Box refused = notice(u"操作失败！"_qs, u"请先登记并保存，再打印登记单！"_qs);
        pressPrintKey(line(u"姓名"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{refused});
        registerGuest();
        // Starting the next entry takes the saved guest's card away again, although that stay is
        // still stored.
        click(button(z, u"登记"_qs));
        // Drops the question and the notice left by registerGuest, so that the list can be
        // compared with the refusal alone.
        host->messages().clear();
        QVERIFY(chooseFrom(rightClick(z), u"打印预览登记单..."_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{refused});
        QVERIFY(host->output().previews().isEmpty());
        // Ends the entry begun above, so that none is open when cleanup drops the host.
        click(button(z, u"取消"_qs));
    }

    void aBlankCardOffersTheChoicesToTick()
    {
        QMenu *menu = rightClick(z);
        QVERIFY(menuEntry(menu, u"打印预览登记单..."_qs));
        // The name is queued before the entry is chosen, and left without an ending on purpose.
        host->output().answerFiles({host->filesFolder() + u"/blank"_qs});
        QVERIFY(chooseFrom(menu, u"空白登记单输出PDF..."_qs));
        QVERIFY(host->output().requests().last().proposed.endsWith(u"/住宿登记单-空白.pdf"_qs));
        // A name typed without its ending gets ".pdf".
        const QString pdf = host->filesFolder() + u"/blank.pdf"_qs;
        // Reading "blank.pdf" is itself the check of the ending: the answer given was "blank".
        const QString text = compact(pdfText(pdf));
        // Nothing stands between 凭证号码 and 房间号, which shows the voucher left empty; fields with
        // fixed choices list them after a box each.
        for (const QString &value : {u"西湖宾馆"_qs, u"住宿登记单"_qs, u"姓名证件名称□身份证□军人证□警官证□工作证□学生证"_qs,
                                     u"结款方式□折扣□招待□挂帐"_qs, u"凭证号码房间号"_qs, u"客人签字："_qs})
            QVERIFY2(text.contains(value), qPrintable(value + u" missing from " + text));
        QVERIFY(!text.contains(u"王小明"_qs));
        QCOMPARE(pdfPages(pdf), 1);
    }

    void anyStayOfTheLodgingQueryGetsItsCard()
    {
        registerGuest();
        // Voucher 2003-07-16ZSD0009 sorts before the registered guest's 2003-07-17ZSD0001, so this
        // stay is row 0 of the list. It is marked as settled, to see 是 where the other card has 否.
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, u"2003-07-16ZSD0009"_qs)
                                        .set(u"姓名"_qs, u"李四"_qs)
                                        .set(u"房间号"_qs, u"301"_qs)
                                        .set(u"是否结帐"_qs, true));
        Screen *q = host->open(u"zsquery"_qs);
        click(button(q, u"查询"_qs)); // 全部, by voucher
        auto *grid = find<ResultGrid>(q, u"grid"_qs);
        QCOMPARE(grid->model()->rowCount(), 2);
        // The card belongs to the row under the mouse, hence the click inside row 0 and not just
        // anywhere on the grid.
        QVERIFY(chooseFrom(rightClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center()),
                           u"打印预览登记单..."_qs));
        const QString text = compact(pdfText(host->output().lastPreview()));
        QVERIFY(text.contains(u"凭证号码2003-07-16ZSD0009"_qs));
        QVERIFY(text.contains(u"姓名李四"_qs));
        QVERIFY(text.contains(u"是否结帐是"_qs));
    }

    // Before the first registration the screens show two-digit years; the
    // card still prints four.
    void theCardPrintsFourDigitYearsWhileTheScreensShowTwo()
    {
        // Inserted directly and not through registerGuest, which would switch the run to
        // four-digit years and spoil the test. The 1999 date makes sure that the card prints the
        // true century and does not just put 20 in front.
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, u"2003-07-16ZSD0009"_qs)
                                        .set(u"姓名"_qs, u"李四"_qs)
                                        .set(u"房间号"_qs, u"301"_qs)
                                        .set(u"住宿日期"_qs, QDate(2003, 7, 16))
                                        .set(u"退宿日期"_qs, QDate(1999, 12, 31)));
        Screen *q = host->open(u"zsquery"_qs);
        click(button(q, u"查询"_qs));
        // RunState is shared by the whole process, so the starting point is checked before the
        // grid and the card are compared.
        QVERIFY(!RunState::instance().fourDigitYears());
        // The grid's columns follow the table's, so the position is looked up by name in the
        // schema.
        QVERIFY(gridColumn(q, u"grid"_qs, Schema::table(Tables::stays).columnNames().indexOf(u"住宿日期"_qs))
                    .contains(u"03.07.16"_qs));
        auto *grid = find<ResultGrid>(q, u"grid"_qs);
        QVERIFY(chooseFrom(rightClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center()),
                           u"打印预览登记单..."_qs));
        const QString text = compact(pdfText(host->output().lastPreview()));
        // The print time is matched by its date alone.
        for (const QString &value : {u"住宿日期2003.07.16"_qs, u"退宿日期1999.12.31"_qs, u"打印时间：2003.07.17"_qs})
            QVERIFY2(text.contains(value), qPrintable(value + u" missing from " + text));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in the order
// declared, with init and cleanup around each. The moc output is included below because a Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(RegistrationCardTest)
#include "tst_registrationcard.moc"
