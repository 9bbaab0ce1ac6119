// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A query's result is a read-only copy: after another window checks a guest
// in, deletes a room or checks a guest out, the rows found still show the
// values they had when the query ran, also those read only when the grid is
// scrolled to them. The tables themselves, shown before the first query,
// show every row as it stands.
#include "querytest.h"
#include "store/sql/store.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class CopiedResultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    static ResultGrid *grid(Screen *screen, const QString &name = QStringLiteral("grid"))
    {
        return find<ResultGrid>(screen, name);
    }
    // The grid scrolled to its last row, as with the scroll bar, and the
    // texts of one column of the rows then in sight.
    static QStringList lastRowsShown(ResultGrid *g, const QString &column, int rows)
    {
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        settle();
        const int c = g->resultModel()->table().columnIndex(column);
        const int count = g->model()->rowCount();
        QStringList texts;
        for (int r = std::max(0, count - rows); r < count; ++r) {
            const QModelIndex index = g->model()->index(r, c);
            if (g->visualRect(index).intersects(g->viewport()->rect()))
                texts << index.data().toString();
        }
        return texts;
    }
    // A row far down a grid, read as the grid shows it once scrolled there.
    static QString cell(ResultGrid *g, int row, const QString &column)
    {
        const QModelIndex index = g->model()->index(row, g->resultModel()->table().columnIndex(column));
        g->scrollTo(index);
        settle();
        return index.data().toString();
    }

    // Rows in bulk: a house large enough that a result spans many pages.
    void rooms(int count)
    {
        Transaction t;
        Table table = host->table(Tables::rooms);
        for (int i = 0; i < count; ++i)
            table.insert(Row()
                             .set(u"房间号"_qs, QString::number(1001 + i))
                             .set(u"房间类型"_qs, u"标准间"_qs)
                             .set(u"价格"_qs, Fixed2::fromUnits(120))
                             .set(u"房态"_qs, u"空闲"_qs));
        t.commit();
    }
    void openStays(int count)
    {
        Transaction t;
        Table stays = host->table(Tables::stays);
        for (int i = 0; i < count; ++i)
            stays.insert(Row()
                             .set(u"凭证号码"_qs, QStringLiteral("2003-07-16ZSD%1").arg(i + 1, 4, 10, QLatin1Char('0')))
                             .set(u"姓名"_qs, QStringLiteral("客人%1").arg(i + 1))
                             .set(u"房间号"_qs, QString::number(1001 + i))
                             .set(u"客房类型"_qs, u"标准间"_qs)
                             .set(u"房间价格"_qs, Fixed2::fromUnits(120))
                             .set(u"住宿日期"_qs, QDate(2003, 7, 16))
                             .set(u"预住天数"_qs, Fixed2::fromUnits(1))
                             .set(u"折扣"_qs, Fixed2::fromUnits(100))
                             .set(u"预付金额"_qs, Fixed2::fromUnits(200))
                             .set(u"结款方式"_qs, u"折扣"_qs)
                             .set(u"是否结帐"_qs, false));
        t.commit();
        host->table(Tables::rooms).update(Condition::all(), Row().set(u"房态"_qs, u"入住"_qs));
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(2, u"张三"_qs);
        host->insert(
            Tables::roomTypes,
            Row().set(u"类型编号"_qs, u"LX00001"_qs).set(u"客房类型"_qs, u"标准间"_qs).set(u"价格"_qs, Fixed2::fromUnits(120)));
    }
    void cleanup() { host.reset(); }

    void freeRoomsFoundStayAsTheyWereWhenAnotherWindowChangesThem()
    {
        rooms(2400);
        Screen *query = host->open(u"kfquery"_qs);
        searchFor(query, u"房态"_qs, u"="_qs, u"空闲"_qs);
        QCOMPARE(grid(query)->model()->rowCount(), 2400);

        // Another window checks a guest into a room near the end of the list.
        Screen *checkin = host->open(u"zsdj"_qs);
        click(button(checkin, u"登记"_qs));
        typeInto(find<QLineEdit>(checkin, u"姓名"_qs), u"王小明"_qs);
        QVERIFY(choose(find<QComboBox>(checkin, u"房间号"_qs), u"3399"_qs));
        typeInto(find<QLineEdit>(checkin, u"预住天数"_qs), u"1"_qs);
        QVERIFY(choose(find<QComboBox>(checkin, u"结款方式"_qs), u"折扣"_qs));
        host->messages().yes();
        click(button(checkin, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        click(button(checkin, u"退出"_qs));

        // And another deletes the last room.
        Screen *records = host->open(u"kfmanage"_qs);
        searchFor(records, u"房间号"_qs, u"="_qs, u"3400"_qs);
        host->messages().yes();
        click(button(records, u"删除"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"删除完毕"_qs));
        click(button(records, u"退出"_qs));
        settle();
        QCOMPARE(host->table(Tables::rooms).findByKey(u"房间号"_qs, u"3399"_qs)->text(u"房态"_qs), u"入住"_qs);
        QVERIFY(!host->table(Tables::rooms).findByKey(u"房间号"_qs, u"3400"_qs));

        bringToFront(query);
        const QStringList numbers = lastRowsShown(grid(query), u"房间号"_qs, 60);
        QVERIFY(numbers.size() >= 2);
        QCOMPARE(numbers.mid(numbers.size() - 2), (QStringList{u"3399"_qs, u"3400"_qs}));
        QCOMPARE(cell(grid(query), 2398, u"房态"_qs), u"空闲"_qs);
        QCOMPARE(cell(grid(query), 2399, u"房态"_qs), u"空闲"_qs);
        QCOMPARE(cell(grid(query), 2399, u"价格"_qs), u"120.00"_qs);

        // A new query finds the rooms as they are now.
        searchFor(query, u"房态"_qs, u"="_qs, u"空闲"_qs);
        QCOMPARE(grid(query)->model()->rowCount(), 2398);
    }

    void openStaysListedStayOpenWhileTheTableItselfShowsTheCheckOut()
    {
        rooms(1500);
        openStays(1500);
        Screen *lodging = host->open(u"zsquery"_qs);
        // Until the first query the grid is the registrations table itself.
        Screen *listed = host->open(u"zsquery"_qs);
        const QList<QRadioButton *> options = find<QGroupBox>(listed, u"options"_qs)->findChildren<QRadioButton *>();
        click(options.at(1)); // 未结帐
        click(find<QPushButton>(listed, u"query"_qs));
        QCOMPARE(grid(listed)->model()->rowCount(), 1500);

        // Another window checks the guest of the last stay out.
        host->setNow(QDateTime(QDate(2003, 7, 17), QTime(11, 0)));
        Screen *checkout = host->open(u"tsjz"_qs);
        click(button(checkout, u"结帐"_qs));
        QVERIFY(choose(find<QComboBox>(checkout, u"stays"_qs), u"2003-07-16ZSD1500"_qs));
        host->messages().yes();
        click(button(checkout, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        click(button(checkout, u"退出"_qs));
        settle();
        QVERIFY(host->table(Tables::stays).findByKey(u"凭证号码"_qs, u"2003-07-16ZSD1500"_qs)->logical(u"是否结帐"_qs));

        bringToFront(listed);
        QCOMPARE(cell(grid(listed), 1499, u"凭证号码"_qs), u"2003-07-16ZSD1500"_qs);
        QCOMPARE(cell(grid(listed), 1499, u"是否结帐"_qs), u"否"_qs);
        bringToFront(lodging);
        QCOMPARE(cell(grid(lodging), 1499, u"凭证号码"_qs), u"2003-07-16ZSD1500"_qs);
        QCOMPARE(cell(grid(lodging), 1499, u"是否结帐"_qs), u"是"_qs);
    }
};

QTEST_MAIN(CopiedResultsTest)
#include "tst_copiedresults.moc"
