// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The check-out bill: the stay just settled on the check-out screen, and any
// settled stay from the check-out query; previewed, printed and written as a
// PDF, on A4 or on 80 mm receipt paper, the paper remembered.
#include "papertest.h"
#include "store/sql/store.h"
#include "widgets/output/outputdialogs.h"
#include "widgets/output/printing.h"
#include "widgets/resultgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Dereferences the parse result without a check, so only text that is a valid amount may be
// passed.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
// Once settled, each stay is billed under its voucher with a T in front: 2003-07-17ZSD0001 becomes
// T2003-07-17ZSD0001.
const QString kPaying = u"2003-07-17ZSD0001"_qs; // room 101, price 120, 折扣, deposit 300
const QString kCredit = u"2003-07-17ZSD0002"_qs; // room 102, price 180, 挂帐, deposit 100
const QString kGuest = u"2003-07-17ZSD0003"_qs;  // room 103, price 150, 招待, deposit 50
} // namespace

// Each test starts from a new host with three unsettled stays, settles the ones it needs through
// checkOut, and then asks for the bill by key or menu. What comes out is a PDF, and the checks
// read its text, pages, fonts and size back. Nothing is carried from one test to the next, because
// init builds the host and cleanup drops it.
class BillTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set by init from host->open for each test. The helpers below look their widgets up in it, so
    // they work only after init.
    Screen *t = nullptr;

    QLineEdit *line(const QString &name) { return find<QLineEdit>(t, name); }
    QComboBox *combo(const QString &name) { return find<QComboBox>(t, name); }
    // Stores a room as occupied and the stay in it. The kind decides more than the way of payment:
    // 招待 gives the guest 赵大山 and a discount of 0, any other kind 王小明 and 100.
    void addStay(const QString &voucher, const QString &room, const char16_t *price, const QString &kind, const char16_t *deposit)
    {
        host->insert(Tables::rooms, Row().set(u"房间号"_qs, room).set(u"房态"_qs, u"入住"_qs));
        // The discount stored here is what the bill shows when checkOut is given none: 100.00% for
        // the credit stay, 0.00% for the hospitality stay. The 80.00% of the paying stay has to be
        // typed in at the check-out.
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, voucher)
                                        .set(u"姓名"_qs, kind == u"招待" ? u"赵大山"_qs : u"王小明"_qs)
                                        .set(u"证件名称"_qs, u"身份证"_qs)
                                        .set(u"证件号码"_qs, u"330102198001011234"_qs)
                                        .set(u"房间号"_qs, room)
                                        .set(u"客房类型"_qs, u"标准间"_qs)
                                        .set(u"房间价格"_qs, f(price))
                                        .set(u"住宿日期"_qs, QDate(2003, 7, 17))
                                        .set(u"住宿时间"_qs, u"14:00:00"_qs)
                                        .set(u"折扣"_qs, kind == u"招待" ? f(u"0") : f(u"100"))
                                        .set(u"预付金额"_qs, f(deposit))
                                        .set(u"结款方式"_qs, kind));
    }
    // Checks a stay out as the clerk does: 结帐, the stay, a surcharge, the
    // kind (and its unit), a discount, 保存.
    void checkOut(const QString &voucher, const QString &kind, const QString &discount = {})
    {
        // Begins a new check-out, which the fields below belong to. It also withdraws the bill of
        // the one before, as a later test relies on.
        click(button(t, u"结帐"_qs));
        // A failing QVERIFY leaves only this helper, not the test that called it. The test is
        // marked as failed but runs on, so its later messages may be mere consequences of this
        // one.
        QVERIFY(choose(combo(u"stays"_qs), voucher));
        QVERIFY(choose(combo(u"surchargeKind"_qs), u"电话费"_qs));
        // The same surcharge goes into every settled stay, so it is part of each expected total:
        // 120 × 2 + 20 = 260 for the paying guest.
        typeInto(line(u"surchargeAmount"_qs), u"20"_qs);
        QVERIFY(choose(combo(u"结款方式"_qs), kind));
        // Only a stay charged to a unit needs one. The name must be that of the credit unit init
        // stores.
        if (kind == u"挂帐")
            QVERIFY(choose(combo(u"挂帐单位"_qs), u"杭州某某公司"_qs));
        if (!discount.isEmpty())
            typeInto(line(u"折扣"_qs), discount);
        // The answer is given before the click, since the click returns only when the save is
        // over. cleanup fails on any question left without an answer.
        host->messages().yes();
        click(button(t, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
    }
    // Ctrl+P with the focus in the screen.
    void pressPrintKey(Screen *screen)
    {
        // The key is sent to the widget that holds the focus, as on a real keyboard, so that
        // widget has to lie within the screen. There may be no focus at all, hence the test for
        // null.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !screen->isAncestorOf(focus)) {
            // The field is looked up in t, so this fallback suits only calls that pass t as the
            // screen.
            line(u"备注"_qs)->setFocus();
            focus = QApplication::focusWidget();
        }
        // Going through the focused widget also covers the case where a field, and not the screen
        // itself, gets Ctrl+P first.
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        settle();
    }

private slots:
    void init()
    {
        // The clock stands still at 11:30 on 19 July 2003. The stays began on 17 July, which gives
        // the 2.00 days of every bill, and the same moment is expected as the check-out time and
        // the printing time.
        host = std::make_unique<TestHost>(TestHost::Options{.now = QDateTime(QDate(2003, 7, 19), QTime(11, 30, 0))});
        // This name is expected on the bill as 操作员李会计.
        host->loginAs(3, u"李会计"_qs);
        // The hotel's own particulars form the head of the bill. The common values of the first
        // test repeat them, so both places change together.
        host->table(Tables::ownUnit)
            .update(Condition::all(), Row()
                                          .set(u"单位名称"_qs, u"西湖宾馆"_qs)
                                          .set(u"地址"_qs, u"杭州市北山路1号"_qs)
                                          .set(u"电话"_qs, u"0571-87000000"_qs)
                                          .set(u"邮政编码"_qs, u"310007"_qs));
        host->insert(Tables::creditUnits, Row().set(u"单位编号"_qs, u"DW00001"_qs).set(u"单位全称"_qs, u"杭州某某公司"_qs));
        addStay(kPaying, u"101"_qs, u"120", u"折扣"_qs, u"300");
        addStay(kCredit, u"102"_qs, u"180", u"挂帐"_qs, u"100");
        addStay(kGuest, u"103"_qs, u"150", u"招待"_qs, u"50");
        // Opened last, when the stays and the credit unit that its lists are to offer are already
        // stored.
        t = host->open(u"tsjz"_qs);
        QVERIFY(t);
    }
    void cleanup()
    {
        // Asked before the host is dropped, because the messages belong to it.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void theBillOfTheStayJustSettledHoldsEveryFigure_data()
    {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // Captions and values are written without gaps because the test compares them with
        // compacted text. A date and its time therefore run together, as in 2003.07.1911:30:00.
        const QStringList common{u"西湖宾馆"_qs,
                                 u"地址：杭州市北山路1号邮编：310007"_qs,
                                 u"电话：0571-87000000"_qs,
                                 u"结帐单"_qs,
                                 u"证件身份证330102198001011234"_qs,
                                 u"客房类型标准间"_qs,
                                 u"住宿天数2.00"_qs,
                                 u"住宿时间2003.07.1714:00:00"_qs,
                                 u"退房时间2003.07.1911:30:00"_qs,
                                 u"电话费20.00"_qs,
                                 u"会议费0.00"_qs,
                                 u"存车费0.00"_qs,
                                 u"赔偿费0.00"_qs,
                                 u"杂费0.00"_qs,
                                 u"操作员李会计"_qs,
                                 u"客人签字："_qs,
                                 u"打印时间：2003.07.1911:30:00"_qs,
                                 u"第1页共1页"_qs};
        // 120 × 2 + 20 = 260 at 80 %: 208; deposit 300 back 92.
        QTest::newRow("paid at a discount") << kPaying << u"折扣"_qs << u"80"_qs
                                            << (common
                                                + QStringList{u"结帐单号T2003-07-17ZSD0001"_qs, u"住宿凭证2003-07-17ZSD0001"_qs,
                                                              u"姓名王小明"_qs, u"房间号101"_qs, u"房间价格120.00"_qs,
                                                              u"实际宿费240.00"_qs, u"金额总计260.00"_qs, u"折扣80.00%"_qs,
                                                              u"应收宿费208.00"_qs, u"预收宿费300.00"_qs, u"退还宿费92.00"_qs,
                                                              u"结款方式折扣"_qs})
                                            << QStringList{u"挂帐单位"_qs, u"客人应补交"_qs};
        // 180 × 2 + 20 = 380 in full; deposit 100: the unit owes 280, the
        // guest nothing.
        QTest::newRow("charged to a credit unit")
            << kCredit << u"挂帐"_qs << QString()
            << (common
                + QStringList{u"结帐单号T2003-07-17ZSD0002"_qs, u"房间号102"_qs, u"房间价格180.00"_qs, u"实际宿费360.00"_qs,
                              u"金额总计380.00"_qs, u"折扣100.00%"_qs, u"应收宿费380.00"_qs, u"预收宿费100.00"_qs,
                              u"退还宿费0.00记入单位挂帐280.00"_qs, u"客人应补交0.00"_qs, u"结款方式挂帐"_qs,
                              u"挂帐单位杭州某某公司"_qs})
            << QStringList{u"-280.00"_qs, u"客人应补交280.00"_qs};
        // Hospitality: nothing to pay, the whole deposit back.
        QTest::newRow("hospitality") << kGuest << u"招待"_qs << QString()
                                     << (common
                                         + QStringList{u"姓名赵大山"_qs, u"房间号103"_qs, u"实际宿费300.00"_qs,
                                                       u"金额总计320.00"_qs, u"折扣0.00%"_qs, u"应收宿费0.00"_qs,
                                                       u"预收宿费50.00"_qs, u"退还宿费50.00"_qs, u"结款方式招待"_qs})
                                     << QStringList{u"挂帐单位"_qs, u"客人应补交"_qs};
    }
    // Runs once for each row above: settles the stay, presses Ctrl+P and looks for the values in
    // the text of the preview.
    void theBillOfTheStayJustSettledHoldsEveryFigure()
    {
        QFETCH(QString, voucher);
        QFETCH(QString, kind);
        QFETCH(QString, discount);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        checkOut(voucher, kind, discount);
        pressPrintKey(t);
        // One key press must give one preview, not two from a shortcut handled twice.
        QCOMPARE(host->output().previews().size(), 1);
        const QString text = compact(pdfText(host->output().lastPreview()));
        // Each figure is sought together with its caption, so a right amount under the wrong
        // caption fails too.
        for (const QString &value : shown)
            QVERIFY2(text.contains(value), qPrintable(value + u" missing from " + text));
        // For the credit stay, 100 − 380 leaves −280. These values make sure it appears neither as
        // a negative refund nor as a sum the guest must pay, but only as the unit's debt.
        for (const QString &value : absent)
            QVERIFY2(!text.contains(value), qPrintable(value));
        QCOMPARE(pdfPages(host->output().lastPreview()), 1);
    }

    void theBillPrintsInAnEmbeddedChineseFontThatReadsBack()
    {
        checkOut(kPaying, u"折扣"_qs);
        // The bill's entries are in the menu of the screen itself here; on the check-out query
        // they are in the menu of the grid.
        QMenu *menu = rightClick(t);
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), u"paperMenu"_qs);
        const QString pdf = host->filesFolder() + u"/结帐单.pdf"_qs;
        // The dialog's answer has to be ready before the entry is chosen. There is one answer for
        // one export, so the second export below finds none and counts as cancelled.
        host->output().answerFiles({pdf});
        QVERIFY(chooseFrom(menu, u"结帐单输出PDF..."_qs));
        QCOMPARE(host->output().requests().last().filters, QStringList{u"PDF 文件 (*.pdf)"_qs});
        // The proposed name carries the bill's number, so the files of different stays do not
        // collide.
        QVERIFY(host->output().requests().last().proposed.endsWith(u"/结帐单-T2003-07-17ZSD0001.pdf"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"PDF文件输出完毕："_qs + QDir::toNativeSeparators(pdf)));
        // Embedded (emb "yes"), and 小 and 日 read back as themselves, not as
        // the radicals some CJK fonts share their outlines with.
        const QString fonts = pdfFonts(pdf);
        // The yes must follow the encoding directly, which makes it the embedded column of the
        // font list. A yes in one of the later columns would not match.
        QVERIFY2(fonts.contains(QRegularExpression(u"WenQuanYi\\S*\\s+CID TrueType\\s+Identity-H\\s+yes"_qs)), qPrintable(fonts));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"王小明"_qs));
        QVERIFY(text.contains(u"打印时间"_qs));
        // The output is written under a .part name; after a success none may be left beside the
        // finished file.
        QVERIFY(!QFile::exists(pdf + u".part"_qs));

        // A cancelled file dialog writes nothing.
        host->messages().clear();
        menu = rightClick(t);
        QVERIFY(chooseFrom(menu, u"结帐单输出PDF..."_qs));
        // The boxes were cleared above, so an empty list means that cancelling brought neither a
        // success nor a failure message.
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void theBillIsPrintedOnThePrinterChosen()
    {
        checkOut(kCredit, u"挂帐"_qs);
        // A path here stands for accepting the print dialog, and the printed pages land in that
        // file. An empty path, as further down, stands for declining it.
        host->output().printTo = host->filesFolder() + u"/printer.pdf"_qs;
        QVERIFY(chooseFrom(rightClick(t), u"打印结帐单..."_qs));
        QCOMPARE(host->output().requests().last().kind, u"printer"_qs);
        QCOMPARE(host->output().requests().last().title, u"打印 - 结帐单"_qs);
        QVERIFY(compact(pdfText(host->output().printTo)).contains(u"挂帐单位杭州某某公司"_qs));
        // No to the print dialog prints nothing.
        host->output().printTo.clear();
        // The file of the first printing has to go, or the last check could not tell whether the
        // declined one had printed. That check spells the path out because printTo is empty by
        // then.
        QFile::remove(host->filesFolder() + u"/printer.pdf"_qs);
        QVERIFY(chooseFrom(rightClick(t), u"打印结帐单..."_qs));
        QVERIFY(!QFile::exists(host->filesFolder() + u"/printer.pdf"_qs));
    }

    void thereIsNoBillBeforeASaveNorOnceTheNextCheckOutBegins()
    {
        // No check-out has been saved yet, so the key must bring the refusal and nothing else; the
        // whole list of boxes is compared.
        pressPrintKey(t);
        const Box refused = notice(u"操作失败！"_qs, u"请先结帐并保存，再打印结帐单！"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{refused});
        checkOut(kPaying, u"折扣"_qs);
        click(button(t, u"结帐"_qs));
        // Drops the boxes of the save, so that the list compared next holds only what the key
        // press brings.
        host->messages().clear();
        pressPrintKey(t);
        QCOMPARE(host->messages().boxes(), QList<Box>{refused});
        // Covers both refused key presses, since checkOut itself makes no preview.
        QVERIFY(host->output().previews().isEmpty());
        click(button(t, u"取消"_qs));
    }

    void receiptPaperIsChosenInTheMenuAndRemembered()
    {
        checkOut(kPaying, u"折扣"_qs, u"80"_qs);
        pressPrintKey(t);
        // Sizes are in millimetres. A4 is 210 wide, so anything above 200 cannot be the receipt.
        QVERIFY(pdfPageSize(host->output().lastPreview()).width() > 200); // A4
        QMenu *menu = rightClick(t);
        QMenu *paper = menuEntry(menu, u"结帐单纸张"_qs)->menu();
        QVERIFY(menuEntry(paper, u"A4"_qs)->isChecked());
        QVERIFY(chooseFrom(paper, u"80毫米小票"_qs));
        // The paper was chosen in the submenu, so the outer menu is closed by hand before the next
        // key press goes to the screen.
        menu->close();
        pressPrintKey(t);
        const QString receipt = host->output().lastPreview();
        const QSizeF size = pdfPageSize(receipt);
        // PDF sizes are in points, and 80 mm is about 226.8 of them. A size rounded to 227 points
        // reads back as 80.08 mm, so an exact comparison would fail.
        QVERIFY2(qAbs(size.width() - 80) < 0.5, qPrintable(QString::number(size.width())));
        // The receipt has no fixed length. It must be long enough to hold the bill yet shorter
        // than an A4 sheet.
        QVERIFY(size.height() > 60 && size.height() < 297);
        QCOMPARE(pdfPages(receipt), 1);
        const QString text = compact(pdfText(receipt));
        // The figures are those of the A4 bill: 260 at 80 % is 208, and 300 − 208 gives 92 back.
        for (const QString &value : {u"西湖宾馆"_qs, u"结帐单号T2003-07-17ZSD0001"_qs, u"应收宿费208.00"_qs, u"退还宿费92.00"_qs,
                                     u"客人签字："_qs, u"打印时间：2003.07.1911:30:00"_qs})
            QVERIFY2(text.contains(value), qPrintable(value + u" missing from " + text));

        // Remembered for the next run, and on the check-out query too.
        QSettings settings(host->configFile(), QSettings::IniFormat);
        // Key and value are spelled out here. Changing either would also lose the paper already
        // remembered in existing settings.
        QCOMPARE(settings.value(u"print/billPaper"_qs).toString(), u"80mm"_qs);
        QVERIFY(menuEntry(menuEntry(rightClick(t), u"结帐单纸张"_qs)->menu(), u"80毫米小票"_qs)->isChecked());
        QCOMPARE(Printing::billPaper(), Paper::Receipt80);
    }

    void anySettledStayGetsItsBillFromTheCheckOutQuery()
    {
        checkOut(kPaying, u"折扣"_qs);
        checkOut(kCredit, u"挂帐"_qs);
        host->loginAs(3);
        Screen *q = host->open(u"tsquery"_qs);
        QVERIFY(choose(find<QComboBox>(q, u"comparison"_qs), u"All"_qs));
        click(find<QPushButton>(q, u"query"_qs));
        auto *grid = find<ResultGrid>(q, u"grid"_qs);
        // Three stays are stored but only two were settled, so the guest's stay must not be
        // listed.
        QCOMPARE(grid->model()->rowCount(), 2);
        // The second row: the stay charged to the unit.
        const QRect second = grid->visualRect(grid->model()->index(1, 0));
        // visualRect counts from the viewport's corner, so the click goes to the viewport and not
        // to the grid around it.
        QMenu *menu = rightClick(grid->viewport(), second.center());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), u"gridMenu"_qs);
        // The right click itself must make its row the current one; otherwise the bill could be
        // that of the row selected before.
        QCOMPARE(grid->currentIndex().row(), 1);
        QVERIFY(chooseFrom(menu, u"打印预览结帐单..."_qs));
        const QString text = compact(pdfText(host->output().lastPreview()));
        QVERIFY(text.contains(u"结帐单号T2003-07-17ZSD0002"_qs));
        QVERIFY(text.contains(u"挂帐单位杭州某某公司"_qs));
        QVERIFY(text.contains(u"应收宿费380.00"_qs));
        // Below the last row there is no stay to bill.
        menu = rightClick(grid->viewport(), QPoint(5, grid->viewport()->height() - 3));
        // The click lies three pixels above the lower edge, where two rows do not reach. The entry
        // stays in the menu but is disabled.
        QVERIFY(!menuEntry(menu, u"打印预览结帐单..."_qs)->isEnabled());
        menu->close();

        // A record gone since the query is said to be gone.
        host->table(Tables::checkouts).remove(Condition::all());
        // The query is not run again, so the grid still lists the stay and its row is where it
        // was. The bill has to look the record up anew to notice that it is gone.
        QVERIFY(chooseFrom(rightClick(grid->viewport(), second.center()), u"打印预览结帐单..."_qs));
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"该退房记录已不存在！"_qs));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(BillTest)
#include "tst_bill.moc"
