// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The condition search as a query screen carries it: the three boxes and
// "查询", the completeness checks and where they put the focus, "All", the
// not-found notice, the orders, and the grid over the result cursor.
#include "screens/patterns/conditionsearch.h"
#include "store/sql/resultset.h"
#include "testhost.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

// A query screen: the search above a grid.
class QueryFixture : public Screen {
public:
    // The form name goes to Screen twice. The search and the grid are wired together before they
    // are laid out, so results already have a place to go when the first search runs.
    QueryFixture(const QString &form, const SearchSettings &settings) : Screen(form, form)
    {
        // Neither widget is given a parent here. Adding them to the layout installed on this
        // screen makes the screen their parent, so they are deleted with it.
        search = new ConditionSearch(settings);
        grid = new ResultGrid(Schema::table(settings.table), u"grid"_qs);
        search->showResultsIn(grid);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(search);
        layout->addWidget(grid);
    }
    // Public, so the tests can ask for the current result and the grid's models directly. The Qt
    // parent owns both widgets.
    ConditionSearch *search;
    ResultGrid *grid;
};

// Reservations: whole-value rules, every result by ID number.
SearchSettings reservations()
{
    SearchSettings s;
    s.table = Tables::reservations;
    s.fields = {u"姓名"_qs, u"证件号码"_qs};
    s.initialField = u"姓名"_qs;
    // "=" must match the complete name: 张 finds nothing, 张三 finds 张三 but not 张三丰.
    s.rules = RuleSet::WholeValue;
    // The guests are stored as 330103, 330101, 330104, 330102, so a list ordered by ID number
    // differs visibly from one in stored order.
    s.orderForAll = Order::by(u"证件号码"_qs);
    s.orderForOthers = Order::by(u"证件号码"_qs);
    s.valueLength = 20;
    s.notFound = u"无记录！"_qs;
    return s;
}

// Stays: prefix rules, no "All", no field chosen at first, stored order.
SearchSettings stays()
{
    // The first field, the rules and both orders are left at their defaults, and the tests on this
    // form depend on that: no field chosen, prefix matching, rows as stored.
    SearchSettings s;
    s.table = Tables::stays;
    s.fields = {u"姓名"_qs, u"证件号码"_qs};
    s.offersAll = false;
    s.valueLength = 20;
    s.notFound = u"无符合条件的记录！"_qs;
    s.heading = false;
    return s;
}

// Runs during static initialization, before main(). The && makes one flag cover both
// registrations, and init() checks it because nothing can be reported from here.
const bool registered = ScreenRegistry::instance().add(u"fixturereservations"_qs, [] {
    return new QueryFixture(u"fixturereservations"_qs, reservations());
}) && ScreenRegistry::instance().add(u"fixturestays"_qs, [] { return new QueryFixture(u"fixturestays"_qs, stays()); });

} // namespace

// Each test starts from a fresh host holding the same four guests, opens one of the two forms,
// drives it through its real boxes and button, and then reads the outcome from the grid, the focus
// and the recorded messages.
class ConditionSearchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set by open() and not owned. It refers to the screen opened last, and is stale once
    // cleanup() has dropped the host.
    QueryFixture *screen = nullptr;

    // The cast is unchecked, so only names registered above with a QueryFixture may be passed.
    void open(const QString &form) { screen = static_cast<QueryFixture *>(host->open(form)); }
    // The boxes are looked up again on each call, so after a second open() the same helpers reach
    // the new screen.
    QComboBox *field() { return find<QComboBox>(screen, u"field"_qs); }
    QComboBox *comparison() { return find<QComboBox>(screen, u"comparison"_qs); }
    QLineEdit *value() { return find<QLineEdit>(screen, u"value"_qs); }
    void guest(const QString &table, const QString &name, const QString &id)
    {
        // Rows go in one at a time, and the order of these calls is the stored order that the
        // tests on the stays form expect.
        host->insert(table, Row().set(u"姓名"_qs, name).set(u"证件号码"_qs, id));
    }
    // The names the grid shows, top to bottom.
    QStringList listed()
    {
        QStringList names;
        // The column is found by name in the result's own table, so the helper does not depend on
        // where the name stands.
        const int nameColumn = int(screen->grid->resultModel()->table().columnIndex(u"姓名"_qs));
        for (int r = 0; r < screen->grid->model()->rowCount(); ++r)
            names << screen->grid->model()->index(r, nameColumn).data().toString();
        return names;
    }
    // An empty field or comparison leaves that box as it was, so a later search in the same test
    // can build on the earlier choice. The value is typed each time, and an empty one clears what
    // was there.
    void search(const QString &fieldItem, const QString &comparisonItem, const QString &typed)
    {
        if (!fieldItem.isEmpty())
            choose(field(), fieldItem);
        if (!comparisonItem.isEmpty())
            choose(comparison(), comparisonItem);
        typeInto(value(), typed);
        click(button(screen, u"查询"_qs));
    }
    bool hasHeading()
    {
        for (QLabel *label : screen->findChildren<QLabel *>())
            if (label->text() == u"请输入查询条件：")
                return true;
        return false;
    }
    // The one notice expected for an incomplete search, whichever box is missing.
    const Box refused = notice(u"操作失败！"_qs, u"请输入查询条件！"_qs);

private slots:
    void init()
    {
        QVERIFY(registered);
        host = std::make_unique<TestHost>();
        // Both tables get the same guests, so differing results come from the settings. The last
        // name carries a quote and a percent sign to test that typed text is taken literally.
        for (const QString &table : {Tables::reservations, Tables::stays}) {
            guest(table, u"张三丰"_qs, u"330103"_qs);
            guest(table, u"李四"_qs, u"330101"_qs);
            guest(table, u"张三"_qs, u"330104"_qs);
            guest(table, u"O'Neil 100%"_qs, u"330102"_qs);
        }
    }
    void cleanup() { host.reset(); }

    void boxesAtOpeningAndAllClosingTheValueBox()
    {
        open(u"fixturereservations"_qs);
        QCOMPARE(field()->currentText(), u"姓名"_qs);
        QCOMPARE(items(comparison()), (QStringList{u"All"_qs, u"like"_qs, u"="_qs, u">"_qs, u"<"_qs}));
        QCOMPARE(comparison()->currentIndex(), -1);
        QVERIFY(value()->isEnabled());
        QVERIFY(hasHeading());
        // Something is typed first, so that choosing "All" can be seen to clear the box as well as
        // close it.
        typeInto(value(), u"张"_qs);
        choose(comparison(), u"All"_qs);
        QCOMPARE(value()->text(), QString());
        QVERIFY(!value()->isEnabled());
        choose(comparison(), u"like"_qs);
        QVERIFY(value()->isEnabled());
        // Thirty characters are typed and twenty stay, the valueLength of the settings.
        typeInto(value(), QString(30, u'长'));
        QCOMPARE(value()->text().size(), 20);

        open(u"fixturestays"_qs);
        QCOMPARE(field()->currentIndex(), -1);
        QCOMPARE(items(comparison()), (QStringList{u"like"_qs, u"="_qs, u">"_qs, u"<"_qs}));
        QVERIFY(!hasHeading());
    }

    void anIncompleteSearchIsRefusedWithTheFocusOnTheBoxToFill_data()
    {
        // The columns must keep the names and types that the QFETCH lines in the test function
        // use.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fieldItem");
        QTest::addColumn<QString>("comparisonItem");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no comparison") << u"fixturereservations"_qs << QString() << QString() << u"张"_qs << u"comparison"_qs;
        // Two blanks count as no value. On this form the focus goes to the box that is missing.
        QTest::newRow("no value") << u"fixturereservations"_qs << QString() << u"="_qs << u"  "_qs << u"value"_qs;
        // On the form without "All" the focus goes to the comparison box in these three cases,
        // even when the field or the value is what is missing.
        QTest::newRow("no field, no All") << u"fixturestays"_qs << QString() << u"="_qs << u"张"_qs << u"comparison"_qs;
        QTest::newRow("no comparison, no All") << u"fixturestays"_qs << u"姓名"_qs << QString() << u"张"_qs << u"comparison"_qs;
        QTest::newRow("no value, no All") << u"fixturestays"_qs << u"姓名"_qs << u"like"_qs << QString() << u"comparison"_qs;
    }
    void anIncompleteSearchIsRefusedWithTheFocusOnTheBoxToFill()
    {
        QFETCH(QString, form);
        QFETCH(QString, fieldItem);
        QFETCH(QString, comparisonItem);
        QFETCH(QString, typed);
        QFETCH(QString, focus);
        open(form);
        search(fieldItem, comparisonItem, typed);
        QCOMPARE(host->messages().boxes(), QList<Box>{refused});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // A refused search never reaches the store: there is no result object, which differs from
        // a result without rows.
        QVERIFY(!screen->search->result());
        QCOMPARE(screen->grid->model()->rowCount(), 0);
    }

    void allListsEveryRowInItsOrderAndNeverTells()
    {
        open(u"fixturereservations"_qs);
        search({}, u"All"_qs, {});
        QCOMPARE(listed(), (QStringList{u"李四"_qs, u"O'Neil 100%"_qs, u"张三丰"_qs, u"张三"_qs}));
        // The boxes still hold "All", so pressing the button again repeats the search on the
        // emptied table. It lists nothing and gives no not-found notice.
        host->table(Tables::reservations).empty();
        click(button(screen, u"查询"_qs));
        QCOMPARE(listed(), QStringList());
        QCOMPARE(host->messages().boxes().size(), 0);
    }

    void wholeValueRulesNeedTheWholeNameAndKeepTheirOrder()
    {
        open(u"fixturereservations"_qs);
        search({}, u"="_qs, u"张"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"无记录！"_qs)});
        QCOMPARE(listed(), QStringList());
        // Blanks around the typed value are dropped before comparing, otherwise no name would
        // match.
        search({}, u"="_qs, u" 张三 "_qs);
        QCOMPARE(listed(), QStringList{u"张三"_qs});
        // The expected lists place 张三 itself under "<" and not under ">". 张三丰 is longer with the
        // same beginning, so it comes after.
        search({}, u"<"_qs, u"张三"_qs);
        QCOMPARE(listed(), (QStringList{u"O'Neil 100%"_qs, u"张三"_qs}));
        search({}, u">"_qs, u"张三"_qs);
        QCOMPARE(listed(), (QStringList{u"李四"_qs, u"张三丰"_qs})); // 李 sorts after 张 by its code
        search(u"证件号码"_qs, u">"_qs, u"330102"_qs);
        QCOMPARE(listed(), (QStringList{u"张三丰"_qs, u"张三"_qs}));
        // The single notice is from the first search; the four that found rows added none.
        QCOMPARE(host->messages().boxes().size(), 1);
    }

    void prefixRulesListInStoredOrderAndTakeTypedTextLiterally()
    {
        open(u"fixturestays"_qs);
        // Here "=" compares only the beginning, so 张 finds both names, listed as stored.
        search(u"姓名"_qs, u"="_qs, u"张"_qs);
        QCOMPARE(listed(), (QStringList{u"张三丰"_qs, u"张三"_qs}));
        // As a wildcard "%" would list all four guests. Taken literally it finds the one name
        // containing it, which also shows that "like" looks beyond the beginning.
        search(u"姓名"_qs, u"like"_qs, u"%"_qs);
        QCOMPARE(listed(), QStringList{u"O'Neil 100%"_qs});
        search(u"姓名"_qs, u"="_qs, u"O'N"_qs);
        QCOMPARE(listed(), QStringList{u"O'Neil 100%"_qs});
        // No ID number contains an underscore, so a literal search finds nothing, where a wildcard
        // would have matched them all.
        search(u"证件号码"_qs, u"like"_qs, u"_"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"无符合条件的记录！"_qs)});
        QCOMPARE(listed(), QStringList());
        QCOMPARE(host->rows(Tables::stays).size(), size_t(4));
    }

    void theGridShowsEveryColumnUnderItsNameAndAStoppedSearchKeepsIt()
    {
        open(u"fixturestays"_qs);
        search(u"姓名"_qs, u"like"_qs, u"三"_qs);
        const TableDef &def = Schema::table(Tables::stays);
        QAbstractItemModel *model = screen->grid->model();
        QCOMPARE(model->columnCount(), int(def.columns.size()));
        for (int c = 0; c < model->columnCount(); ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), def.columns[size_t(c)].name);
        // Holding a share keeps the old result alive, so the comparison below cannot be fooled by
        // a new object at the same address.
        const std::shared_ptr<ResultSet> before = screen->search->result();
        // Clearing the value makes the next search incomplete. It is refused, and the earlier
        // result and its rows stay.
        typeInto(value(), QString());
        click(button(screen, u"查询"_qs));
        QCOMPARE(screen->search->result(), before);
        QCOMPARE(listed(), (QStringList{u"张三丰"_qs, u"张三"_qs}));
        // The boxes can be closed together; what they hold stays.
        screen->search->setInputsEnabled(false);
        QVERIFY(!field()->isEnabled() && !comparison()->isEnabled() && !value()->isEnabled());
        QCOMPARE(value()->text(), QString());
        QCOMPARE(comparison()->currentText(), u"like"_qs);
    }
};

QTEST_MAIN(ConditionSearchTest)
#include "tst_conditionsearch.moc"
