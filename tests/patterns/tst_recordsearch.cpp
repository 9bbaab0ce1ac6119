// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record maintenance screen's search and its list page, on the small
// member over the departments: what a search that finds nothing locks, where
// a search that finds rows puts the screen, and what the list shows before
// and after a search.
#include "departmentsrecords.h"
#include "testhost.h"

#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class RecordSearchTest : public QObject, RecordScreenDriver {
    Q_OBJECT

    void search(const QString &field, const QString &comparison, const QString &value)
    {
        choose(find<QComboBox>(screen, u"field"_qs), field);
        choose(find<QComboBox>(screen, u"comparison"_qs), comparison);
        if (comparison != u"All")
            typeInto(find<QLineEdit>(screen, u"value"_qs), value);
        press(u"查询"_qs);
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void searchThatFindsNothingLocksTheScreenUntilTheRecordPageIsShownAgain()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        addDepartment(u"BM00002"_qs, u"二"_qs);
        open();
        press(u">"_qs);
        search(kName, u"="_qs, u"无此部门"_qs);
        QCOMPARE(host->messages().boxes().last(), notice(u"信息窗口"_qs, u"部门不存在"_qs));
        QCOMPARE(shown(), u"BM00002"_qs);
        QCOMPARE(list()->model()->rowCount(), 0);
        QCOMPARE(enabled(), (QStringList{u"添加"_qs, u"退出"_qs, u"查询"_qs}));
        QVERIFY(chooseTab(pages(), 1));
        QVERIFY(chooseTab(pages(), 0));
        QCOMPARE(enabled(), browsing);
        host->messages().clear();
        press(u">"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"管理窗口"_qs, u"已经是最后一条记录"_qs)});
        QCOMPARE(shown(), u"BM00002"_qs);
        QCOMPARE(enabled(), (QStringList{u"添加"_qs, u"退出"_qs, u"查询"_qs}));
        chooseTab(pages(), 1);
        chooseTab(pages(), 0);
        press(u"<"_qs);
        press(u"|<"_qs); // off again after "<": nothing happens
        chooseTab(pages(), 1);
        chooseTab(pages(), 0);
        press(u"|<"_qs);
        QCOMPARE(host->messages().boxes().size(), 2);
        QCOMPARE(host->messages().boxes().last(), notice(u"信息窗口"_qs, u"已是第一个记录"_qs));
        QCOMPARE(shown(), u"BM00002"_qs);
        // A search that finds rows ends it.
        search(kName, u"All"_qs, {});
        QCOMPARE(enabled(), browsing);
        QCOMPARE(shown(), u"BM00001"_qs);
    }

    void searchPositionsOnTheFirstRowFoundAndOrdersByKey()
    {
        addDepartment(u"BM00003"_qs, u"客房二部"_qs);
        addDepartment(u"BM00001"_qs, u"销售部"_qs);
        addDepartment(u"BM00004"_qs, u"财务部"_qs);
        addDepartment(u"BM00002"_qs, u"客房部"_qs);
        open();
        search(kName, u"="_qs, u"客房"_qs);
        QCOMPARE(list()->model()->rowCount(), 2);
        QCOMPARE(list()->model()->index(0, 0).data().toString(), u"BM00003"_qs); // stored order
        QCOMPARE(list()->model()->headerData(1, Qt::Horizontal).toString(), kName);
        QCOMPARE(shown(), u"BM00003"_qs);
        QVERIFY(button(screen, u"|<"_qs)->hasFocus());
        QCOMPARE(enabled(), browsing);
        // From here on in key order, through the whole table.
        press(u">"_qs);
        QCOMPARE(shown(), u"BM00004"_qs);
        press(u"|<"_qs);
        QCOMPARE(shown(), u"BM00001"_qs);
        // Started from the list page, the list stays and so does navigation.
        chooseTab(pages(), 1);
        search(kName, u"like"_qs, u"部"_qs);
        QCOMPARE(pages()->currentIndex(), 1);
        QCOMPARE(list()->model()->rowCount(), 4);
        QVERIFY(button(screen, u">"_qs)->isEnabled());
        QVERIFY(!button(screen, u"修改"_qs)->isEnabled());
    }

    void allOnAnEmptyTableShowsEmptyBoxesWithoutANotice()
    {
        open();
        search(kKey, u"All"_qs, {});
        QCOMPARE(host->messages().boxes().size(), 0);
        QCOMPARE(shown(), QString());
        QCOMPARE(list()->model()->rowCount(), 0);
        QCOMPARE(enabled(), browsing);
    }

    void theListPageLocksEditingAndTheGroupGivesEachButtonItsOwnStateBack()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        addDepartment(u"BM00002"_qs, u"二"_qs);
        open();
        QCOMPARE(list()->model()->rowCount(), 2); // the whole table from the start
        press(u"|<"_qs);
        chooseTab(pages(), 1);
        QCOMPARE(enabled(), (QStringList{u"退出"_qs, u"查询"_qs}));
        chooseTab(pages(), 0);
        QCOMPARE(enabled(), (QStringList{u">"_qs, u">|"_qs, u"添加"_qs, u"修改"_qs, u"删除"_qs, u"退出"_qs, u"查询"_qs}));
        // Choosing a row of the list changes nothing on the record page.
        chooseTab(pages(), 1);
        list()->selectRow(1);
        chooseTab(pages(), 0);
        QCOMPARE(shown(), u"BM00001"_qs);
    }

    void theListPageShowsTheTableAsItStandsUntilASearch()
    {
        open(); // on an empty table
        auto addHere = [this](const QString &name) {
            press(u"添加"_qs);
            typeInto(box(kName), name);
            host->messages().yes();
            press(u"保存"_qs);
        };
        addHere(u"一"_qs);
        addHere(u"二"_qs);
        addDepartment(u"BM00003"_qs, u"别处"_qs); // saved in another window
        QVERIFY(chooseTab(pages(), 1));
        QCOMPARE(gridColumn(screen, u"list"_qs), (QStringList{u"BM00001"_qs, u"BM00002"_qs, u"BM00003"_qs}));
        // Changed elsewhere while the list is shown: there when the window
        // is the active one again.
        host->table(Tables::departments).remove(Condition::whole(host->table(Tables::departments).def(), kKey, u"BM00002"_qs));
        Screen *other = host->open(u"fixture"_qs);
        bringToFront(screen);
        QCOMPARE(gridColumn(screen, u"list"_qs), (QStringList{u"BM00001"_qs, u"BM00003"_qs}));
        other->closeScreen();
        // After a search the list is its result, whatever is saved later.
        search(kKey, u"="_qs, u"BM00001"_qs);
        addDepartment(u"BM00004"_qs, u"后来"_qs);
        QVERIFY(chooseTab(pages(), 0));
        QVERIFY(chooseTab(pages(), 1));
        QCOMPARE(gridColumn(screen, u"list"_qs), QStringList{u"BM00001"_qs});
        // A deletion shows the whole table again, and the next time the list is
        // shown it is the table as it then stands.
        QVERIFY(chooseTab(pages(), 0));
        host->messages().yes();
        press(u"删除"_qs);
        addDepartment(u"BM00005"_qs, u"最后"_qs);
        QVERIFY(chooseTab(pages(), 1));
        QCOMPARE(gridColumn(screen, u"list"_qs), (QStringList{u"BM00003"_qs, u"BM00004"_qs, u"BM00005"_qs}));
    }
};

QTEST_MAIN(RecordSearchTest)
#include "tst_recordsearch.moc"
