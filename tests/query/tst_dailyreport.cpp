// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The daily report `yyrb`: a small house whose figures are worked out by
// hand, with rooms under repair, stays that span the day, a stay begun and
// ended on the day, a stay in a room the house no longer has; the figures on
// the screen, in the trend of thirty days and on paper.
#include "house/dailyreport.h"
#include "papertest.h"
#include "screens/output/trendchart.h"
#include "store/sql/store.h"
#include "widgets/output/printing.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Builds a small house afresh for each test and checks the daily report against figures worked out
// by hand. `init` turns each row of `kStays` into a registration and, where the guest has left, a
// check-out, then adds reservations and ledger lines; amounts pass through `f`, which dereferences
// the parse result and so needs text that is a valid figure. The tests read that one set of data
// three ways: from the labels of the screen, from direct calls to `DailyReport`, and from the text
// of the preview PDF. Changing a row therefore shifts the expected values in several tests.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
// Eight days before the clock that `init` sets, so the report must work out a day already over, on
// which S1, S6 and S8 were in the house although their check-outs are on file by now.
const QDate kDay(2003, 7, 17);

// Amounts are kept as text and parsed by `f` when the rows are stored. Of an open stay the fee,
// discount, parking, receivable and refund are not stored, so their values in the table have no
// effect.
struct Stay {
    const char16_t *voucher;
    const char16_t *room;
    QDate start;
    QDate left; // null: still in the house
    const char16_t *kind;
    const char16_t *fee;      // 实际宿费
    // Per cent of the fee that is still to be paid, not the part taken off: 80 leaves 480.00 of
    // S1's 600.00.
    const char16_t *discount; // 折扣
    const char16_t *parking;  // 存车费
    // For S2 the fee of 150.00 at 100 % plus 10.00 parking makes 160.00; S3, a guest of the kind
    // 招待, owes nothing whatever the fee.
    const char16_t *receivable;
    const char16_t *deposit;
    // Deposit less receivable. Positive is money handed back (S8: 1000 - 400 = 600), negative is
    // money the guest still paid in at check-out (S1: 500 - 504 = -4).
    const char16_t *refund;
};

// By hand, for the 17th: arrivals S3 S4 S8; departures S2 S3; in the house
// at the end of the day S1 S4 S6 S7 S8 (S7 in a room the house has not);
// rooms held 101 104 106 109; 109 and 110 are under repair now, 109 was
// occupied on the day.
const Stay kStays[] = {
    {u"2003-07-15ZSD0001", u"101", QDate(2003, 7, 15), QDate(2003, 7, 20), u"折扣", u"600", u"80", u"0", u"504", u"500", u"-4"},
    {u"2003-07-16ZSD0002", u"102", QDate(2003, 7, 16), kDay, u"挂帐", u"150", u"100", u"10", u"160", u"0", u"-160"},
    {u"2003-07-17ZSD0003", u"103", kDay, kDay, u"招待", u"120", u"0", u"0", u"0", u"50", u"50"},
    {u"2003-07-17ZSD0004", u"104", kDay, QDate(), u"折扣", u"0", u"100", u"0", u"0", u"300", u"0"},
    {u"2003-07-18ZSD0005", u"105", QDate(2003, 7, 18), QDate(), u"折扣", u"0", u"100", u"0", u"0", u"200", u"0"},
    {u"2003-07-10ZSD0006", u"109", QDate(2003, 7, 10), QDate(2003, 7, 18), u"折扣", u"960", u"50", u"0", u"480", u"0", u"-480"},
    {u"2003-07-16ZSD0007", u"999", QDate(2003, 7, 16), QDate(), u"折扣", u"0", u"100", u"0", u"0", u"0", u"0"},
    {u"2003-07-17ZSD0008", u"106", kDay, QDate(2003, 7, 19), u"折扣", u"400", u"100", u"0", u"400", u"1000", u"600"},
};
} // namespace

class DailyReportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    QString shown(Screen *screen, const QString &figure) { return find<QLabel>(screen, figure)->text(); }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>(TestHost::Options{.now = QDateTime(QDate(2003, 7, 25), QTime(9, 0, 0))});
        host->loginAs(3);
        host->table(Tables::ownUnit).update(Condition::all(), Row().set(u"单位名称"_qs, u"西湖宾馆"_qs));
        for (int r = 101; r <= 110; ++r)
            host->insert(Tables::rooms,
                         Row().set(u"房间号"_qs, QString::number(r)).set(u"房态"_qs, r >= 109 ? u"维修"_qs : u"空闲"_qs));
        for (const Stay &s : kStays) {
            const QString voucher = QString::fromUtf16(s.voucher);
            host->insert(Tables::stays, Row()
                                            .set(u"凭证号码"_qs, voucher)
                                            .set(u"房间号"_qs, QString::fromUtf16(s.room))
                                            .set(u"住宿日期"_qs, s.start)
                                            .set(u"预付金额"_qs, f(s.deposit))
                                            .set(u"是否结帐"_qs, s.left.isValid())
                                            .set(u"结款方式"_qs, QString::fromUtf16(s.kind)));
            if (!s.left.isValid())
                continue;
            host->insert(Tables::checkouts, Row()
                                                .set(u"凭证号码"_qs, u'T' + voucher)
                                                .set(u"房间号"_qs, QString::fromUtf16(s.room))
                                                .set(u"住宿日期"_qs, s.start)
                                                .set(u"实际宿费"_qs, f(s.fee))
                                                .set(u"结款方式"_qs, QString::fromUtf16(s.kind))
                                                .set(u"折扣"_qs, f(s.discount))
                                                .set(u"存车费"_qs, f(s.parking))
                                                .set(u"应收宿费"_qs, f(s.receivable))
                                                .set(u"预收宿费"_qs, f(s.deposit))
                                                .set(u"退还宿费"_qs, f(s.refund))
                                                .set(u"退房日期"_qs, s.left));
        }
        for (const QDate &planned : {kDay, kDay, QDate(2003, 7, 18)})
            host->insert(Tables::reservations, Row().set(u"姓名"_qs, u"预订客"_qs).set(u"预住日期"_qs, planned));
        // The charge of S2, and another unit's repayment that copies its
        // latest line's amount owed: only the charge counts as charged.
        host->insert(Tables::ledger, Row()
                                         .set(u"日期"_qs, kDay)
                                         .set(u"挂帐单位"_qs, u"杭州某某公司"_qs)
                                         .set(u"摘要"_qs, u"住宿时间:03.07.16 住宿天数:1.00"_qs)
                                         .set(u"住宿金额"_qs, f(u"160"))
                                         .set(u"欠款金额"_qs, f(u"160"))
                                         .set(u"余额累计"_qs, f(u"160")));
        host->insert(Tables::ledger, Row()
                                         .set(u"日期"_qs, kDay)
                                         .set(u"挂帐单位"_qs, u"宁波某某集团"_qs)
                                         .set(u"摘要"_qs, u"客人结帐"_qs)
                                         .set(u"住宿金额"_qs, f(u"200"))
                                         .set(u"欠款金额"_qs, f(u"200"))
                                         .set(u"还款金额"_qs, f(u"80"))
                                         .set(u"余额累计"_qs, f(u"120")));
    }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void theFiguresOfADayAreThoseWorkedOutByHand()
    {
        Screen *report = host->open(u"yyrb"_qs);
        QVERIFY(report);
        QCOMPARE(report->windowTitle(), u"营业日报"_qs);
        QCOMPARE(find<QLineEdit>(report, u"reportDay"_qs)->text(), u"03.07.25"_qs); // today
        typeInto(find<QLineEdit>(report, u"reportDay"_qs), u"030717"_qs);
        const QList<std::pair<QString, QString>> expected{
            {u"入住登记"_qs, u"3"_qs},
            {u"退房结帐"_qs, u"2"_qs},
            {u"在住客人"_qs, u"5"_qs},
            {u"预订到店"_qs, u"2"_qs},
            {u"客房总数"_qs, u"10"_qs},
            {u"出租客房"_qs, u"4"_qs},
            {u"空闲客房"_qs, u"5"_qs},
            {u"维修客房"_qs, u"1"_qs},
            {u"出租率（含维修房）"_qs, u"40.00%"_qs},
            {u"出租率（不含维修房）"_qs, u"44.44%"_qs},
            {u"当日售出（钟点/日用）"_qs, u"1"_qs}, // S3, which holds no room at the day's end
            {u"存车费"_qs, u"10.00"_qs},
            {u"电话费"_qs, u"0.00"_qs},
            {u"附加费合计"_qs, u"10.00"_qs},
            {u"收取押金"_qs, u"1350.00"_qs},
            {u"退还押金"_qs, u"50.00"_qs},
            {u"结帐补收"_qs, u"0.00"_qs}, // S2's 160.00 went to its unit's account
            {u"结帐记入挂帐"_qs, u"160.00"_qs},
            {u"挂帐金额"_qs, u"160.00"_qs},
            {u"挂帐还款"_qs, u"80.00"_qs},
        };
        for (const auto &[figure, value] : expected)
            QCOMPARE(shown(report, figure), value);
        // The day's check-outs by kind: S2 on credit at full price, S3 free.
        auto *kinds = find<QTableWidget>(report, u"byKind"_qs);
        QStringList lines;
        for (int r = 0; r < kinds->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < kinds->columnCount(); ++c)
                cells << kinds->item(r, c)->text();
            lines << cells.join(u' ');
        }
        QCOMPARE(lines, (QStringList{u"折扣 0 0.00 0.00"_qs, u"招待 1 120.00 0.00"_qs, u"挂帐 1 150.00 150.00"_qs,
                                     u"合计 2 270.00 150.00"_qs}));

        // The 20th: S1 leaves at 80 % (480.00); in the house only S4, S5.
        typeInto(find<QLineEdit>(report, u"reportDay"_qs), u"030720"_qs);
        QCOMPARE(shown(report, u"出租客房"_qs), u"2"_qs);
        QCOMPARE(shown(report, u"在住客人"_qs), u"3"_qs); // S7 too
        QCOMPARE(shown(report, u"维修客房"_qs), u"2"_qs);
        QCOMPARE(shown(report, u"出租率（不含维修房）"_qs), u"25.00%"_qs);
        QCOMPARE(kinds->item(0, 3)->text(), u"480.00"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>());
    }

    // Two check-outs at the desk today: one charged to a unit without a
    // deposit (158.67 × 2 = 317.34, all of it to the unit's account), one
    // used for the day whose guest pays 144.00 against a deposit of 100.00.
    // The desk took 44.00; the unit owes 317.34.
    void whatWentToAUnitIsNotCountedAsTakenAtTheDesk()
    {
        host->insert(Tables::creditUnits, Row().set(u"单位编号"_qs, u"DW00001"_qs).set(u"单位全称"_qs, u"杭州某某公司"_qs));
        const QString charged = u"2003-07-23ZSD0010"_qs, dayUse = u"2003-07-25ZSD0011"_qs;
        for (const auto &[voucher, room, start, price, kind, deposit] :
             {std::tuple{charged, u"108"_qs, QDate(2003, 7, 23), u"158.67", u"挂帐"_qs, u"0"},
              std::tuple{dayUse, u"107"_qs, QDate(2003, 7, 25), u"144", u"折扣"_qs, u"100"}}) {
            host->table(Tables::rooms).updateByKey(u"房间号"_qs, room, Row().set(u"房态"_qs, u"入住"_qs));
            host->insert(Tables::stays, Row()
                                            .set(u"凭证号码"_qs, voucher)
                                            .set(u"姓名"_qs, u"王小明"_qs)
                                            .set(u"房间号"_qs, room)
                                            .set(u"房间价格"_qs, f(price))
                                            .set(u"住宿日期"_qs, start)
                                            .set(u"住宿时间"_qs, u"08:00:00"_qs)
                                            .set(u"折扣"_qs, f(u"100"))
                                            .set(u"预付金额"_qs, f(deposit))
                                            .set(u"结款方式"_qs, kind));
        }
        Screen *desk = host->open(u"tsjz"_qs);
        for (const QString &voucher : {charged, dayUse}) {
            click(button(desk, u"结帐"_qs));
            QVERIFY(choose(find<QComboBox>(desk, u"stays"_qs), voucher));
            if (voucher == charged)
                QVERIFY(choose(find<QComboBox>(desk, u"挂帐单位"_qs), u"杭州某某公司"_qs));
            host->messages().yes();
            click(button(desk, u"保存"_qs));
            QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        }

        Screen *report = host->open(u"yyrb"_qs); // today
        const QList<std::pair<QString, QString>> expected{
            {u"结帐补收"_qs, u"44.00"_qs},          {u"结帐记入挂帐"_qs, u"317.34"_qs},
            {u"挂帐金额"_qs, u"317.34"_qs},         {u"收取押金"_qs, u"100.00"_qs},
            {u"当日售出（钟点/日用）"_qs, u"1"_qs}, {u"出租率（含维修房）"_qs, u"20.00%"_qs}, // 104 and 105
        };
        for (const auto &[figure, value] : expected)
            QCOMPARE(shown(report, figure), value);
        click(button(report, u"打印预览"_qs));
        const QString text = compact(pdfText(host->output().lastPreview()));
        for (const auto &[figure, value] : expected)
            QVERIFY2(text.contains(figure + value), qPrintable(figure + value + u" missing from " + text));
    }

    void theTrendCountsEachDayAtItsEnd()
    {
        const std::vector<DailyReport::DayPoint> trend = DailyReport::trend(Store::current(), QDate(2003, 7, 20));
        QCOMPARE(trend.size(), size_t(30));
        QCOMPARE(trend.front().day, QDate(2003, 6, 21));
        QCOMPARE(trend.back().day, QDate(2003, 7, 20));
        QStringList days;
        for (const DailyReport::DayPoint &p : trend)
            if (p.day >= QDate(2003, 7, 9))
                days << QStringLiteral("%1 %2 %3 %4")
                            .arg(p.day.day())
                            .arg(p.occupied)
                            .arg(p.occupancy->toString(), p.roomRevenue.toString());
        QCOMPARE(days, (QStringList{u"9 0 0.00 0.00"_qs, u"10 1 10.00 0.00"_qs, u"11 1 10.00 0.00"_qs, u"12 1 10.00 0.00"_qs,
                                    u"13 1 10.00 0.00"_qs, u"14 1 10.00 0.00"_qs, u"15 2 20.00 0.00"_qs, u"16 3 30.00 0.00"_qs,
                                    u"17 4 40.00 150.00"_qs, u"18 4 40.00 480.00"_qs, u"19 3 30.00 400.00"_qs,
                                    u"20 2 20.00 480.00"_qs}));
        // A house without rooms has no rate to tell.
        host->table(Tables::rooms).remove(Condition::all());
        const DailyReport::Figures empty = DailyReport::figures(Store::current(), kDay);
        QVERIFY(!empty.occupancy && !empty.occupancyWithoutRepair);
        QCOMPARE(empty.occupied, 0);
    }

    // Every bar is labelled with its day, the first and today's included,
    // on the screen and in the chart laid out for paper (a third of the
    // picture's pixels, in the printing font).
    void everyBarOfTheChartHasItsDay()
    {
        QStringList thirtyDays;
        for (QDate day(2003, 6, 26); day <= QDate(2003, 7, 25); day = day.addDays(1))
            thirtyDays << day.toString(u"MM.dd"_qs);
        const auto labelledDays = [](QGraphicsScene *scene) {
            QStringList days;
            for (QGraphicsItem *item : scene->items(Qt::AscendingOrder))
                if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                    if (QRegularExpression(u"^\\d\\d\\.\\d\\d$"_qs).match(text->toPlainText()).hasMatch())
                        days << text->toPlainText();
            std::sort(days.begin(), days.end());
            return days;
        };
        Screen *report = host->open(u"yyrb"_qs); // today, the 25th
        report->show();
        settle();
        QCOMPARE(labelledDays(find<QChartView>(report, u"chart"_qs)->scene()), thirtyDays);

        QGraphicsScene paper;
        QChart *chart = TrendChart::make(DailyReport::trend(Store::current(), QDate(2003, 7, 25)), Printing::font(9));
        paper.addItem(chart);
        chart->setGeometry(QRectF(0, 0, 800, 350));
        QCOMPARE(labelledDays(&paper), thirtyDays);
    }

    void theReportPrintsItsFiguresAndTheChart()
    {
        Screen *report = host->open(u"yyrb"_qs);
        typeInto(find<QLineEdit>(report, u"reportDay"_qs), u"030720"_qs);
        click(button(report, u"打印预览"_qs));
        const QString text = compact(pdfText(host->output().lastPreview()));
        for (const QString &value :
             {u"西湖宾馆"_qs, u"营业日报"_qs, u"营业日期2003.07.20"_qs, u"入住登记0"_qs, u"退房结帐1"_qs, u"在住客人3"_qs,
              u"出租客房2"_qs, u"维修客房2"_qs, u"出租率（含维修房）20.00%"_qs, u"出租率（不含维修房）25.00%"_qs,
              u"折扣1600.00480.00"_qs, u"合计1600.00480.00"_qs, u"结帐补收4.00"_qs, u"结帐记入挂帐0.00"_qs,
              u"当日售出（钟点/日用）0"_qs, u"近30天出租率与客房收入"_qs, u"2003.07.17440.00%150.00"_qs,
              u"2003.07.20220.00%480.00"_qs, u"2003.06.2100.00%0.00"_qs})
            QVERIFY2(text.contains(value), qPrintable(value + u" missing from " + text));
        QVERIFY(pdfPages(host->output().lastPreview()) >= 1);
        // The chart is a picture on the page.
        QVERIFY(QFile(host->output().lastPreview()).size() > 50000);

        // Without a day there is nothing to report.
        auto *day = find<QLineEdit>(report, u"reportDay"_qs);
        day->setFocus();
        day->selectAll();
        QTest::keyClick(day, Qt::Key_Backspace);
        click(button(report, u"查询"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"请输入营业日期！"_qs));
    }
};

// Supplies `main`. The moc output included below it is needed because the `Q_OBJECT` class is
// declared in a .cpp file; without it the test would not link.
QTEST_MAIN(DailyReportTest)
#include "tst_dailyreport.moc"
