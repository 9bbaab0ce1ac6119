// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A result grid whose pages the database refuses to read (a failing disk, a
// server gone): the rows it could not read show nothing, the clerk is told
// once, and the rows are read again when next needed, so that they appear
// once the database answers. The grids show the tables themselves, whose
// rows are read page by page as they are shown.
#include "papertest.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "widgets/resultgrid.h"

#include <QScrollBar>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// What the clerk is told of a read that failed on the disk, on either database.
const Box kUnread = notice(u"操作失败！"_qs, u"读写磁盘时出错。数据没有读出来，已保存的数据没有改变。请检查磁盘后再试。"_qs);
} // namespace

class ResultGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Rooms 1001, 1002, ...: a grid of them spans a page of 200 rows and more.
    QStringList addRooms(int count)
    {
        QStringList numbers;
        Transaction transaction;
        Table rooms = host->table(Tables::rooms);
        for (int i = 0; i < count; ++i) {
            numbers << QString::number(1001 + i);
            rooms.insert(Row().set(u"房间号"_qs, numbers.back()).set(u"房间类型"_qs, u"标准间"_qs));
        }
        transaction.commit();
        return numbers;
    }
    // The grid scrolled to its last rows and painted there, as the clerk
    // drags the scroll bar down.
    static void scrollDown(ResultGrid *grid)
    {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        grid->viewport()->repaint();
        settle();
    }

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup() { host.reset(); }

    // The list page of 客房信息 shows the rooms table; the first of its three
    // pages has been read when the table is refused.
    void aRefusedPageIsToldOnceAndReadAgainOnceTheDatabaseAnswers()
    {
        const QStringList rooms = addRooms(450);
        Screen *screen = host->open(u"kfmanage"_qs);
        QVERIFY(chooseTab(find<QTabWidget>(screen, u"pages"_qs), 1));
        auto *list = find<ResultGrid>(screen, u"list"_qs);
        QCOMPARE(list->model()->index(0, 0).data().toString(), u"1001"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>());

        host->refuse(Tables::rooms, u"SELECT"_qs, u"disk I/O error"_qs);
        const QStringList whileRefused = rooms.mid(0, 200) + QStringList(250, QString());
        QCOMPARE(gridColumn(screen, u"list"_qs), whileRefused);
        settle();
        QCOMPARE(host->messages().boxes(), QList<Box>{kUnread});
        QVERIFY(host->messages().last().details.contains(u"disk I/O error"_qs));
        // Read again at every paint and scroll, and not told again.
        scrollDown(list);
        QCOMPARE(gridColumn(screen, u"list"_qs), whileRefused);
        scrollDown(list);
        QCOMPARE(host->messages().boxes(), QList<Box>{kUnread});

        host->stopRefusing(Tables::rooms);
        QCOMPARE(gridColumn(screen, u"list"_qs), rooms);
        settle();
        QCOMPARE(host->messages().boxes(), QList<Box>{kUnread});

        // Once it has answered, a refusal is told again; after a refresh the
        // grid has no rows of before to show in their place.
        list->refresh();
        host->refuse(Tables::rooms, u"SELECT"_qs, u"disk I/O error"_qs);
        scrollDown(list);
        QCOMPARE(gridColumn(screen, u"list"_qs), QStringList(450, QString()));
        settle();
        QCOMPARE(host->messages().boxes(), (QList<Box>{kUnread, kUnread}));
        host->stopRefusing(Tables::rooms);
        scrollDown(list);
        QCOMPARE(gridColumn(screen, u"list"_qs).mid(430), rooms.mid(430));
        QCOMPARE(host->messages().boxes(), (QList<Box>{kUnread, kUnread}));
    }

    // The registration card of a stay whose row cannot be read is refused
    // with the database's trouble, not made from empty values.
    void aRowThatCannotBeReadIsNotPrinted()
    {
        {
            Transaction transaction;
            for (int i = 1; i <= 250; ++i)
                host->insert(Tables::stays,
                             Row()
                                 .set(u"凭证号码"_qs, u"2003-07-17ZSD"_qs + QString::number(i).rightJustified(4, u'0'))
                                 .set(u"姓名"_qs, u"客人"_qs + QString::number(i))
                                 .set(u"房间号"_qs, u"101"_qs));
            transaction.commit();
        }
        Screen *screen = host->open(u"zsquery"_qs);
        auto *grid = find<ResultGrid>(screen, u"grid"_qs);
        QCOMPARE(grid->model()->rowCount(), 250);
        host->refuse(Tables::stays, u"SELECT"_qs, u"disk I/O error"_qs);
        scrollDown(grid);
        QCOMPARE(host->messages().boxes(), QList<Box>{kUnread});

        const QPoint lastRow = grid->visualRect(grid->model()->index(249, 0)).center();
        QVERIFY(chooseFrom(rightClick(grid->viewport(), lastRow), u"打印预览登记单..."_qs));
        QCOMPARE(host->messages().boxes(), (QList<Box>{kUnread, kUnread}));
        QVERIFY(host->output().previews().isEmpty());

        host->stopRefusing(Tables::stays);
        QVERIFY(chooseFrom(rightClick(grid->viewport(), lastRow), u"打印预览登记单..."_qs));
        QVERIFY(compact(pdfText(host->output().lastPreview())).contains(u"凭证号码2003-07-17ZSD0250"_qs));
        QCOMPARE(host->messages().boxes().size(), 2);
    }
};

QTEST_MAIN(ResultGridTest)
#include "tst_resultgrid.moc"
