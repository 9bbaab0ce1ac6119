// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The credit units screen: DW numbers, fax and contact stored as typed, the
// full name at most 50 characters, an update of every column, the prefix
// search, and ledger lines that keep a unit's old name.
#include "shell/mainwindow.h"
#include "testhost.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Title of the question boxes. The window itself is titled 挂帐单位管理, so the two must not be merged.
const QString kTitle = u"挂帐单位管理系统"_qs;
// A column name serves three purposes in these tests: the key in a Row, the object name of the box
// showing it, and, for the number and the two names, the caption in the search field list.
const QString kKey = u"单位编号"_qs;
const QString kFullName = u"单位全称"_qs;
const QString kShortName = u"简称"_qs;
const QString kAddress = u"地址"_qs;
} // namespace

// Works the credit units screen through its buttons and checks both sides of every change: what
// the screen then shows and what the table then holds. Answers to questions are queued before the
// button that raises them is pressed, since the questions come up while the click is being
// handled.
class CreditUnitInfoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set by open(), or by screenNamed() in the menu test. The helpers below look everything up
    // through it, so they must not be called earlier.
    Screen *screen = nullptr;

    // The telephone number is the same for every unit, and postal code, fax and contact are left
    // unset. A later comparison can thus tell a kept value from an empty one.
    void addUnit(const QString &key, const QString &fullName, const QString &shortName = {}, const QString &address = {})
    {
        host->insert(Tables::creditUnits, Row()
                                              .set(kKey, key)
                                              .set(kFullName, fullName)
                                              .set(kShortName, shortName)
                                              .set(kAddress, address)
                                              .set(u"电话"_qs, u"5551234"_qs));
    }
    // Called after the units are added; the screen then starts on the first one as stored.
    void open() { screen = host->open(u"gzdwmanage"_qs); }
    QLineEdit *box(const QString &column) { return find<QLineEdit>(screen, column); }
    QString shown(const QString &column = kKey) { return box(column)->text(); }
    void press(const QString &caption) { click(button(screen, caption)); }
    QStringList listed() { return gridColumn(screen, u"list"_qs); }
    // Whole rows as text, so a column changed by accident is noticed too. The values come as
    // number, full name, short name, address, postal code, telephone, fax, contact and the
    // contact's telephone.
    QList<QStringList> stored()
    {
        QList<QStringList> rows;
        for (const Row &row : host->rows(Tables::creditUnits))
            rows << valuesOf(row, Tables::creditUnits);
        return rows;
    }
    void search(const QString &field, const QString &comparison, const QString &value)
    {
        choose(find<QComboBox>(screen, u"field"_qs), field);
        choose(find<QComboBox>(screen, u"comparison"_qs), comparison);
        // "All" needs no value, so the box is left alone for it.
        if (comparison != u"All")
            typeInto(find<QLineEdit>(screen, u"value"_qs), value);
        press(u"查询"_qs);
    }

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup()
    {
        // Fails a test in which the screen asked something the test had no answer for. It has to
        // come before the reset, because the messages belong to the host.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void openedFromItsMenuEntry()
    {
        addUnit(u"DW00001"_qs, u"北方机械厂"_qs, u"北机"_qs);
        host->loginAs(2);
        QMenu *pad = host->shell().window()->menuBar()->findChild<QMenu *>(u"基础信息设置"_qs);
        pad->popup(QPoint(0, 0));
        settle();
        pad->hide();
        QAction *entry = pad->findChild<QAction *>(u"gzdwmanage"_qs);
        // Compares the first six characters, which are the name of the entry, and leaves open what
        // the caption may add after them.
        QCOMPARE(entry->text().left(6), u"挂帐单位信息"_qs);
        entry->trigger();
        settle();
        screen = screenNamed(u"gzdwmanage"_qs);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), u"挂帐单位管理"_qs);
        QVERIFY(qobject_cast<QMdiSubWindow *>(screen->frame()));
        auto *pages = find<QTabWidget>(screen, u"pages"_qs);
        QCOMPARE(pages->tabText(0), u"挂帐单位基本信息"_qs);
        QCOMPARE(pages->tabText(1), u"挂帐单位信息列表"_qs);
        // The order of the search fields counts too, and the number is the one preset.
        QCOMPARE(items(find<QComboBox>(screen, u"field"_qs)), (QStringList{kKey, kShortName, kFullName}));
        QCOMPARE(find<QComboBox>(screen, u"field"_qs)->currentText(), kKey);
        QCOMPARE(find<QLineEdit>(screen, u"value"_qs)->maxLength(), 50);
        QCOMPARE(shown(kFullName), u"北方机械厂"_qs);
        QVERIFY(box(kShortName)->isReadOnly());
    }

    // Types blanks around nearly every value to show which boxes trim: fax and contact are stored
    // with theirs, the other columns without.
    void aNewUnitKeepsFaxAndContactAsTypedAndTrimsTheRest()
    {
        open();
        press(u"添加"_qs);
        // The table is empty, so numbering starts at DW00001. The number is proposed by the screen
        // and cannot be edited.
        QCOMPARE(shown(), u"DW00001"_qs);
        QVERIFY(box(kKey)->isReadOnly());
        QVERIFY(box(kShortName)->hasFocus());
        typeInto(box(kShortName), u" 北机 "_qs);
        // 60 characters go in and 50 stay. The box itself cuts the text, so the limit is visible
        // before saving.
        typeInto(box(kFullName), QString(60, u'长'));
        QCOMPARE(shown(kFullName), QString(50, u'长'));
        typeInto(box(u"邮政编码"_qs), u" 100081 "_qs);
        typeInto(box(u"电话"_qs), u" 010-6221 "_qs);
        typeInto(box(u"传真"_qs), u" 010-6222 "_qs);
        typeInto(box(u"联系人"_qs), u"  刘经理"_qs);
        typeInto(box(u"联系人电话"_qs), u"13900000000 "_qs);
        // Only the outer blanks go. The quotes and the blank inside the address have to reach the
        // table unchanged.
        typeInto(box(kAddress), u" 海淀区中关村'大街' 1号 "_qs);
        host->messages().yes();
        press(u"保存"_qs);
        // A new number brings one question; saving an existing one brings a second, as the test of
        // a modified address shows.
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        QCOMPARE(stored(),
                 (QList<QStringList>{{u"DW00001"_qs, QString(50, u'长'), u"北机"_qs, u"海淀区中关村'大街' 1号"_qs, u"100081"_qs,
                                      u"010-6221"_qs, u" 010-6222 "_qs, u"  刘经理"_qs, u"13900000000"_qs}}));
        QVERIFY(box(kShortName)->isReadOnly());
        // The next number follows the one just saved. Cancelling leaves DW00002 unused.
        press(u"添加"_qs);
        QCOMPARE(shown(), u"DW00002"_qs);
        press(u"取消"_qs);
    }

    // Changes two boxes of the second unit. The first row must come out as it went in, and the
    // second must keep the values that were not typed, such as its telephone number.
    void aModifiedAddressIsStoredWithTheOtherColumns()
    {
        addUnit(u"DW00001"_qs, u"北方机械厂"_qs, u"北机"_qs, u"北京"_qs);
        addUnit(u"DW00002"_qs, u"南方电子公司"_qs, u"南电"_qs, u"广州"_qs);
        open();
        // Moves off the first row, so that an update applied to the wrong row would show.
        press(u">"_qs);
        press(u"修改"_qs);
        QVERIFY(box(kKey)->isReadOnly());
        typeInto(box(kAddress), u"深圳市福田区"_qs);
        typeInto(box(u"联系人"_qs), u"陈科长"_qs);
        // Two answers, used in order: save, and then overwrite the unit that already exists.
        host->messages().answer({true, true});
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), question(kTitle, u"挂帐单位已经存在，要修改吗？"_qs),
                             notice(u"操作成功！"_qs, u"数据修改完毕"_qs)}));
        QCOMPARE(
            stored(),
            (QList<QStringList>{
                {u"DW00001"_qs, u"北方机械厂"_qs, u"北机"_qs, u"北京"_qs, {}, u"5551234"_qs, {}, {}, {}},
                {u"DW00002"_qs, u"南方电子公司"_qs, u"南电"_qs, u"深圳市福田区"_qs, {}, u"5551234"_qs, {}, u"陈科长"_qs, {}}}));
        // The page stays on the unit just modified and does not jump back to the first.
        QCOMPARE(shown(), u"DW00002"_qs);
        QCOMPARE(shown(kAddress), u"深圳市福田区"_qs);
    }

    // Prefix rules; results other than "All" in stored order.
    void theSearchFindsByPrefixInStoredOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        // Matches at the end of 南电 and at the start of 电力. DW00003 comes first because it was
        // stored first.
        QTest::newRow("like part of a short name")
            << kShortName << u"like"_qs << u"电"_qs << QStringList{u"DW00003"_qs, u"DW00001"_qs};
        // "=" is satisfied by the beginning of a value: 南方 finds both 南方电子公司 and 南方电力局.
        QTest::newRow("= beginning of a full name")
            << kFullName << u"="_qs << u"南方"_qs << QStringList{u"DW00003"_qs, u"DW00001"_qs};
        // The number typed is itself left out, and the others keep stored order, 3 before 2.
        QTest::newRow("> number") << kKey << u">"_qs << u"DW00001"_qs << QStringList{u"DW00003"_qs, u"DW00002"_qs};
        // The percent sign is an ordinary character. Taken as a wildcard it would find all three
        // units.
        QTest::newRow("like a percent sign") << kFullName << u"like"_qs << u"%"_qs << QStringList();
        // The one case sorted by number, which differs from the stored order 3, 1, 2.
        QTest::newRow("All by number") << kKey << u"All"_qs << QString()
                                       << QStringList{u"DW00001"_qs, u"DW00002"_qs, u"DW00003"_qs};
    }
    void theSearchFindsByPrefixInStoredOrder()
    {
        QFETCH(QString, field);
        QFETCH(QString, comparison);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        addUnit(u"DW00003"_qs, u"南方电子公司"_qs, u"南电"_qs);
        addUnit(u"DW00001"_qs, u"南方电力局"_qs, u"电力"_qs);
        addUnit(u"DW00002"_qs, u"北方机械厂"_qs, u"北机"_qs);
        open();
        search(field, comparison, value);
        QCOMPARE(listed(), found);
        // Without a result the screen gives a notice and keeps the unit it showed, here the first
        // one stored. With a result it stays silent and moves to the first row found.
        if (found.isEmpty()) {
            QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"挂帐单位不存在"_qs)});
            QCOMPARE(shown(), u"DW00003"_qs);
        } else {
            QCOMPARE(host->messages().boxes(), QList<Box>());
            QCOMPARE(shown(), found.front());
        }
    }

    // The ledger knows a unit by the full name written into its lines.
    void renamingOrDeletingAUnitLeavesItsLedgerLines()
    {
        addUnit(u"DW00001"_qs, u"北方机械厂"_qs, u"北机"_qs);
        host->insert(Tables::ledger, Row()
                                         .set(u"日期"_qs, QDate(2003, 7, 10))
                                         .set(u"挂帐单位"_qs, u"北方机械厂"_qs)
                                         .set(u"欠款金额"_qs, Fixed2::fromUnits(300))
                                         .set(u"余额累计"_qs, Fixed2::fromUnits(300))
                                         .set(u"是否结清"_qs, false));
        // Taken before the unit is touched, as the state the ledger has to keep through both the
        // renaming and the deletion.
        const QList<QStringList> ledger{valuesOf(host->rows(Tables::ledger).front(), Tables::ledger)};
        // Reads every line again, so a line added or removed is noticed as well as a changed one.
        auto ledgerNow = [this] {
            QList<QStringList> rows;
            for (const Row &row : host->rows(Tables::ledger))
                rows << valuesOf(row, Tables::ledger);
            return rows;
        };
        open();
        press(u"修改"_qs);
        typeInto(box(kFullName), u"北方重工集团"_qs);
        host->messages().answer({true, true});
        press(u"保存"_qs);
        // Column 1 is the full name. This proves the renaming took place; otherwise the unchanged
        // ledger would prove nothing.
        QCOMPARE(stored().front().at(1), u"北方重工集团"_qs);
        QCOMPARE(ledgerNow(), ledger);
        // Drops the boxes of the renaming, so the comparison below covers the deletion alone.
        host->messages().clear();
        host->messages().yes();
        press(u"删除"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要删除吗？"_qs), notice(u"操作成功！"_qs, u"删除完毕"_qs)}));
        QCOMPARE(stored(), QList<QStringList>());
        QCOMPARE(ledgerNow(), ledger);
        // The only unit is gone, so no number is left to show.
        QCOMPARE(shown(), QString());
    }
};

QTEST_MAIN(CreditUnitInfoTest)
#include "tst_creditunitinfo.moc"
