// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The database: creation, table access, numbered keys, exact amounts,
// durability of multi-row saves, password hashes.
#include "house/numberedkey.h"
#include "store/fixed2.h"
#include "store/password.h"
#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "testhost.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Checks the store layer by writing through Table and Transaction and reading back through tables,
// result sets or plain SQL. Most tests build their own TestHost, which opens the store that
// Store::current() then returns; the static helpers ask that same store, so they work only while
// it is open. The backend may be SQLite or PostgreSQL, and where the two differ the tests branch
// on onServer(). Key numbering, amounts and password hashes are also tested as plain functions,
// without a database.
class StoreTest : public QObject {
    Q_OBJECT

private:
    // Asks the store that is open now, so it must not be called before a TestHost or Store::open()
    // has made one.
    static bool onServer() { return Store::current().backend() == Backend::Postgres; }
    // The columns of a table as the database holds them, in their order.
    static QStringList columnsOf(const QString &schema, const QString &table)
    {
        Store &store = Store::current();
        QSqlQuery q =
            onServer() && schema == u"main"
                ? store.exec(u"SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                             u"AND table_name = ? ORDER BY ordinal_position"_qs,
                             {table})
                : store.execFor(Schema::table(table), u"SELECT name FROM pragma_table_info(?, ?)"_qs, {table, schema});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // The table's columns, and on the server the column of the stored order.
    static QStringList storedColumns(const TableDef &def)
    {
        return onServer() ? def.columnNames() << u"rowid"_qs : def.columnNames();
    }
    // Returns the given names that exist as indexes, in the database's sorted order and not in the
    // order of the argument. A caller comparing the result with its own list must therefore write
    // that list sorted; a missing index shows as a shorter list.
    static QStringList indexesAmong(const QStringList &names)
    {
        QSqlQuery q = Store::current().exec(
            onServer() ? u"SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() ORDER BY 1"_qs
                       : u"SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY 1"_qs);
        QStringList found;
        while (q.next())
            if (names.contains(q.value(0).toString()))
                found << q.value(0).toString();
        return found;
    }
    // A row with just the number and the state set; Table::insert fills the other columns with
    // empty values.
    static Row room(const QString &number, const QString &status = QStringLiteral("空闲"))
    {
        Row r;
        r.set(QStringLiteral("房间号"), number).set(QStringLiteral("房态"), status);
        return r;
    }

private slots:
    // Compares the tables of a fresh database with lists written out here, and then with the
    // schema's own definitions. The written lists catch a change to the schema itself, which the
    // loop over Schema::tables() would accept.
    void createdDatabaseHasEveryTableWithItsColumnsInOrder()
    {
        TestHost host({.startShell = false});
        const QStringList stays{u"凭证号码"_qs, u"姓名"_qs,     u"证件名称"_qs, u"证件号码"_qs, u"详细地址"_qs, u"住宿原由"_qs,
                                u"房间号"_qs,   u"客房类型"_qs, u"联系电话"_qs, u"工作单位"_qs, u"房间价格"_qs, u"住宿日期"_qs,
                                u"住宿时间"_qs, u"预住天数"_qs, u"实际宿费"_qs, u"折扣"_qs,     u"应收宿费"_qs, u"预付金额"_qs,
                                u"提醒日期"_qs, u"退宿日期"_qs, u"备注"_qs,     u"是否结帐"_qs, u"日期"_qs,     u"时间"_qs,
                                u"结款方式"_qs, u"退宿时间"_qs, u"提醒时间"_qs, u"操作员"_qs};
        // Only the first 28 columns are fixed, so columns may be added at the end of the table;
        // one put in between or moved fails.
        QCOMPARE(columnsOf(u"main"_qs, u"tabdjb"_qs).mid(0, 28), stays);
        QCOMPARE(columnsOf(u"main"_qs, u"tabpurview"_qs).mid(0, 11),
                 (QStringList{u"操作员编号"_qs, u"操作员姓名"_qs, u"密码"_qs, u"权限级别"_qs, u"前台管理"_qs, u"客房管理"_qs,
                              u"查询统计"_qs, u"挂帐管理"_qs, u"基础信息设置"_qs, u"系统初始化"_qs, u"系统维护"_qs}));
        // On the server one column more: the stored order.
        const int extra = onServer() ? 1 : 0;
        // Here the whole width counts: 15 columns on SQLite and 16 on the server, so even a column
        // added at the end fails.
        QCOMPARE(columnsOf(u"main"_qs, u"tabgzmx"_qs).size(), 15 + extra);
        QCOMPARE(columnsOf(u"main"_qs, u"tabtfd"_qs).size(), 30 + extra);
        QCOMPARE(columnsOf(u"main"_qs, u"tabtfd"_qs).at(16), u"应收宿费"_qs);
        QCOMPARE(columnsOf(u"bakdb"_qs, u"bak"_qs), (QStringList{u"diskinfo"_qs, u"diskno"_qs}));
        int tables = 0;
        for (const TableDef &def : Schema::tables()) {
            // Compares names and order for each table of the schema, including those the lists
            // above leave out.
            QCOMPARE(columnsOf(u"main"_qs, def.name), storedColumns(def));
            // The house's own eleven, beside the program's tables.
            if (def.firstBackupVersion == 0)
                ++tables;
        }
        QCOMPARE(tables, 11);
        const QStringList tags{u"tabdjb_凭证号码"_qs, u"tabkfinfo_房间号"_qs, u"tabkfyd_证件号码"_qs, u"tabpurview_操作员姓名"_qs,
                               u"tabtfd_凭证号码"_qs};
        // The tags are written in sorted order because indexesAmong() returns them so.
        QCOMPARE(indexesAmong(tags), tags);
        // A new database starts with one row for the house itself and with no operators.
        QCOMPARE(host.table(Tables::ownUnit).count(), 1);
        QCOMPARE(host.table(Tables::purview).count(), 0);
    }

    // Opening an existing database must keep its rows, add what the schema has gained and not
    // repeat the first filling.
    void laterStartsOpenWhatIsThere()
    {
        TestHost host({.startShell = false});
        Store::current().table(Tables::rooms).insert(room(u"101"_qs));
        // A database made before an index joined the schema gets it.
        Store::current().exec(u"DROP INDEX \"tabgzmx_是否结清\""_qs);
        host.reopen();
        QCOMPARE(Store::current().table(Tables::rooms).count(), 1);
        QCOMPARE(indexesAmong({u"tabgzmx_是否结清"_qs}), QStringList{u"tabgzmx_是否结清"_qs});
        // Still one row: the second start did not insert the house's row again.
        QCOMPARE(Store::current().table(Tables::ownUnit).count(), 1);
        if (onServer())
            return; // the server keeps its own journal
        QSqlQuery mode = Store::current().exec(u"PRAGMA journal_mode"_qs);
        mode.next();
        QCOMPARE(mode.value(0).toString(), u"wal"_qs);
        QSqlQuery sync = Store::current().exec(u"PRAGMA synchronous"_qs);
        sync.next();
        // In WAL mode FULL syncs the log at each commit; with NORMAL the last commits could be
        // lost when the power fails.
        QCOMPARE(sync.value(0).toInt(), 2); // FULL
    }

    // Goes further than finding the index by name: the query planner must choose it for a search
    // by name.
    void aDatabaseMadeBeforeAnIndexGetsItAtTheNextStart()
    {
        TestHost host({.startShell = false});
        // The row is there before the index is dropped, so the index made again has to cover
        // existing data.
        Store::current().table(Tables::checkouts).insert(Row().set(u"凭证号码"_qs, u"T1"_qs).set(u"姓名"_qs, u"张三"_qs));
        Store::current().exec(u"DROP INDEX \"tabtfd_姓名\""_qs);
        host.reopen();
        if (onServer()) {
            // Without statistics a small table is read whole; barred from
            // that, the planner takes the index made again.
            Store::current().exec(u"SET enable_seqscan = off"_qs);
            // PostgreSQL returns the plan as one row per line, so the lines are joined before the
            // index name is looked for.
            QSqlQuery plan = Store::current().exec(u"EXPLAIN SELECT rowid FROM tabtfd WHERE \"姓名\" = '张三'"_qs);
            QString text;
            while (plan.next())
                text += plan.value(0).toString();
            QVERIFY2(text.contains(u"tabtfd_姓名"_qs), qPrintable(text));
            // The setting lasts for the session and would steer later statements on this
            // connection.
            Store::current().exec(u"RESET enable_seqscan"_qs);
        } else {
            QSqlQuery plan =
                Store::current().exec(u"EXPLAIN QUERY PLAN SELECT rowid FROM tabtfd WHERE \"姓名\" = ?"_qs, {u"张三"_qs});
            QVERIFY(plan.next());
            // Column 3 of EXPLAIN QUERY PLAN is the detail text, which names the index used.
            QVERIFY2(plan.value(3).toString().contains(u"tabtfd_姓名"_qs), qPrintable(plan.value(3).toString()));
        }
        QCOMPARE(Store::current().table(Tables::checkouts).count(), 1);
    }

    // Uses no TestHost, because the opening itself is what has to fail.
    void aFolderThatCannotBeWrittenIsRefusedCleanly()
    {
        QTemporaryDir dir;
        QFile blocker(dir.path() + u"/database"_qs);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        try {
            Store::open(dir.path() + u"/database"_qs);
            QFAIL("opened a data folder that is a file");
        } catch (const StoreError &error) {
            QVERIFY(error.message().contains(u"数据目录"_qs));
        }
        // A failed open must not leave a half-opened store as the current one.
        QVERIFY(!Store::isOpen());
        // The blocking file is still the only entry, so the attempt left nothing beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{u"database"_qs});
    }

    // A key matches as a whole, except that trailing blanks in the stored value do not count. A
    // tab is not such a blank.
    void findByKeyMatchesTheWholeKeyOnly()
    {
        TestHost host({.startShell = false});
        Table rooms = host.table(Tables::rooms);
        rooms.insert(room(u"101"_qs));
        rooms.insert(room(u"10"_qs));
        rooms.insert(room(u"102  "_qs)); // stored with trailing blanks
        rooms.insert(room(u"10\t"_qs));
        QCOMPARE(rooms.findByKey(u"房间号"_qs, u"10"_qs)->text(u"房间号"_qs), u"10"_qs);
        // "1" begins each of the four stored keys and still finds none of them.
        QVERIFY(!rooms.findByKey(u"房间号"_qs, u"1"_qs));
        // The blanks are ignored for the match only; the value comes back as it was stored.
        QCOMPARE(rooms.findByKey(u"房间号"_qs, u"102"_qs)->text(u"房间号"_qs), u"102  "_qs);
        QVERIFY(!rooms.findByKey(u"房间号"_qs, u"103"_qs));
        // One row and not two: "10" matches, "10" followed by a tab does not.
        QCOMPARE(rooms.count(Condition::whole(rooms.def(), u"房间号"_qs, u"10"_qs)), 1);
    }

    // Stores values that hold quotes, LIKE wildcards and a whole SQL statement, and expects each
    // back unchanged.
    void typedValuesAreDataNeverQueryText()
    {
        TestHost host({.startShell = false});
        Table types = host.table(Tables::roomTypes);
        const QStringList odd{u"O'Brien"_qs, u"100%"_qs, u"a_b"_qs, u"say \"hi\""_qs, u"x'); DROP TABLE tabkflx; --"_qs};
        for (const QString &name : odd) {
            Row r;
            r.set(u"类型编号"_qs, name).set(u"客房类型"_qs, name);
            types.insert(r);
        }
        for (const QString &name : odd)
            QCOMPARE(types.findByKey(u"类型编号"_qs, name)->text(u"客房类型"_qs), name);
        // Taken as a LIKE pattern, "a%" would find "a_b"; as a plain value it finds nothing, just
        // as "100" does not find "100%".
        QVERIFY(!types.findByKey(u"类型编号"_qs, u"100"_qs));
        QVERIFY(!types.findByKey(u"类型编号"_qs, u"a%"_qs));
        // All five rows are there, so the table also outlived the value that spells out a DROP
        // TABLE.
        QCOMPARE(types.count(), 5);
    }

    // Columns left out of an insert read back as empty text, a null date, false or zero, so
    // readers need no special case for them. The second half changes the same row by its key.
    void insertFillsLeftOutColumnsWithEmptyValues()
    {
        TestHost host({.startShell = false});
        Table stays = host.table(Tables::stays);
        Row r;
        // 12050 hundredths are 120.50.
        r.set(u"凭证号码"_qs, u"2003-07-17ZSD0001"_qs).set(u"房间价格"_qs, Fixed2::fromHundredths(12050));
        stays.insert(r);
        const Row back = *stays.findByKey(u"凭证号码"_qs, u"2003-07-17ZSD0001"_qs);
        QCOMPARE(back.fixed(u"房间价格"_qs), Fixed2::fromHundredths(12050));
        QCOMPARE(back.text(u"姓名"_qs), QString());
        QVERIFY(back.date(u"住宿日期"_qs).isNull());
        QCOMPARE(back.logical(u"是否结帐"_qs), false);
        QCOMPARE(back.fixed(u"折扣"_qs), Fixed2());

        Row changes;
        changes.set(u"是否结帐"_qs, true).set(u"住宿日期"_qs, QDate(2003, 7, 17));
        QCOMPARE(stays.updateByKey(u"凭证号码"_qs, u"2003-07-17ZSD000"_qs, changes), 0); // a prefix changes nothing
        QCOMPARE(stays.updateByKey(u"凭证号码"_qs, u"2003-07-17ZSD0001"_qs, changes), 1);
        const Row updated = *stays.findByKey(u"凭证号码"_qs, u"2003-07-17ZSD0001"_qs);
        QCOMPARE(updated.logical(u"是否结帐"_qs), true);
        QCOMPARE(updated.date(u"住宿日期"_qs), QDate(2003, 7, 17));
        // A column the table does not have raises an error; the value is not silently dropped.
        QVERIFY_THROWS_EXCEPTION(StoreError, stays.insert(Row().set(u"没有的列"_qs, u"x"_qs)));
    }

    void deletedRowsAreGoneAndEmptyingRemovesAll()
    {
        TestHost host({.startShell = false});
        Table rooms = host.table(Tables::rooms);
        for (const char16_t *n : {u"101", u"102", u"103"})
            rooms.insert(room(QString::fromUtf16(n)));
        // remove() returns the number of rows it deleted, here the single match.
        QCOMPARE(rooms.remove(Condition::whole(rooms.def(), u"房间号"_qs, u"102"_qs)), 1);
        QCOMPARE(rooms.texts(u"房间号"_qs), (QStringList{u"101"_qs, u"103"_qs}));
        rooms.empty();
        QCOMPARE(rooms.count(), 0);
    }

    // Each row gives the highest key in use and the key that should follow. Five digits end at
    // 99999, after which there is no next key; the "used up" row writes that as an empty string.
    void numberedKeys_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("highest");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << u"BM"_qs << QString() << u"BM00001"_qs;
        QTest::newRow("carry") << u"BM"_qs << u"BM00009"_qs << u"BM00010"_qs;
        QTest::newRow("three letters") << u"CZY"_qs << u"CZY00012"_qs << u"CZY00013"_qs;
        QTest::newRow("last number") << u"YG"_qs << u"YG99998"_qs << u"YG99999"_qs;
        QTest::newRow("used up") << u"YG"_qs << u"YG99999"_qs << QString();
    }
    void numberedKeys()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, highest);
        QFETCH(QString, next);
        const std::optional<QString> proposed = NumberedKey::after(prefix, highest);
        // value_or() turns "no key left" into the empty string that the data uses for it.
        QCOMPARE(proposed.value_or(QString()), next);
    }

    void numberedKeyFollowsTheHighestKeyOfTheTable()
    {
        TestHost host({.startShell = false});
        Table departments = host.table(Tables::departments);
        // Reads the table anew at each call, so the calls below see the inserts and the delete
        // made in between.
        auto propose = [&] { return NumberedKey::propose(departments, u"部门编号"_qs, u"BM"_qs).value_or(QString()); };
        QCOMPARE(propose(), u"BM00001"_qs);
        for (const char16_t *key : {u"BM00001", u"BM00003", u"BM00009"})
            departments.insert(Row().set(u"部门编号"_qs, QString::fromUtf16(key)));
        QCOMPARE(propose(), u"BM00010"_qs); // gaps are not reused
        departments.insert(Row().set(u"部门编号"_qs, u"BM00010"_qs));
        departments.remove(Condition::whole(departments.def(), u"部门编号"_qs, u"BM00010"_qs));
        QCOMPARE(propose(), u"BM00010"_qs); // a deleted highest key is given out again
        QVERIFY(!NumberedKey::exhaustedMessage(u"BM"_qs).isEmpty());
    }

    // percentOfA is b percent of a, rounded to two decimals. For 120.33 and 2.5 the product is
    // 300.825, giving 300.83, and the percentage is 3.00825, giving 3.01. The negative row shows
    // that halves move away from zero: -0.025 becomes -0.03.
    void amountsAreExact_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("percentOfA");
        QTest::newRow("price x days") << u"120"_qs << u"3"_qs << u"360.00"_qs << u"3.60"_qs;
        QTest::newRow("half days") << u"120.33"_qs << u"2.5"_qs << u"300.83"_qs << u"3.01"_qs; // 300.825 away from zero
        QTest::newRow("discount") << u"360"_qs << u"80"_qs << u"28800.00"_qs << u"288.00"_qs;
        QTest::newRow("binary drift") << u"0.1"_qs << u"3"_qs << u"0.30"_qs << u"0.00"_qs;
        QTest::newRow("negative half") << u"-0.05"_qs << u"0.5"_qs << u"-0.03"_qs << u"-0.00"_qs;
    }
    void amountsAreExact()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, product);
        QFETCH(QString, percentOfA);
        // The optional is dereferenced unchecked, so each a and b in the data must be text that
        // parse() accepts.
        const Fixed2 x = *Fixed2::parse(a);
        const Fixed2 y = *Fixed2::parse(b);
        QCOMPARE(x.times(y).toString(), product);
        // A tiny negative percentage rounds to zero, and its sign is of no interest, so "-0.00"
        // and "0.00" count as equal. The product above is compared without this allowance.
        QCOMPARE(x.percent(y).toString().replace(u"-0.00"_qs, u"0.00"_qs), QString(percentOfA).replace(u"-0.00"_qs, u"0.00"_qs));
    }

    // Blanks around a number are accepted, but a third decimal or a stray letter makes parse()
    // return nothing; it neither rounds nor cuts off.
    void fixedTextIsReadStrictly()
    {
        QCOMPARE(Fixed2::parse(u"360"_qs)->toString(), u"360.00"_qs);
        QCOMPARE(Fixed2::parse(u" 2.5 "_qs)->toString(), u"2.50"_qs);
        QCOMPARE(Fixed2::parse(u""_qs)->toString(), u"0.00"_qs);
        QVERIFY(!Fixed2::parse(u"1.234"_qs));
        QVERIFY(!Fixed2::parse(u"12a"_qs));
        // The short form drops trailing zeros of the decimals.
        QCOMPARE(Fixed2::parse(u"37.50"_qs)->toShortString(), u"37.5"_qs);
        QCOMPARE(Fixed2::fromUnits(25).dividedToWhole(Fixed2::fromUnits(10)).value(), 3); // 2.5 rounds to 3
        // Dividing by zero gives no value, so callers have to check the result.
        QVERIFY(!Fixed2::fromUnits(25).dividedToWhole(Fixed2()));
    }

    // A save that writes to two tables must take effect whole or not at all.
    void aSaveInterruptedHalfWayLeavesNothingBehind()
    {
        TestHost host({.startShell = false});
        Table rooms = host.table(Tables::rooms);
        Table stays = host.table(Tables::stays);
        rooms.insert(room(u"101"_qs));
        // The second write of the save fails.
        host.refuse(Tables::rooms, u"UPDATE"_qs, u"disk full"_qs);
        try {
            // The transaction lives inside the try block, so the exception destroys it uncommitted
            // and the writes are undone before the counts below are read.
            Transaction save;
            // This write succeeds within the transaction; the refused update on the next line
            // throws, and commit() is not reached.
            stays.insert(Row().set(u"凭证号码"_qs, u"2003-07-17ZSD0001"_qs).set(u"房间号"_qs, u"101"_qs));
            rooms.updateByKey(u"房间号"_qs, u"101"_qs, Row().set(u"房态"_qs, u"入住"_qs));
            save.commit();
            QFAIL("the save went through");
        } catch (const StoreError &) {
        }
        QCOMPARE(stays.count(), 0);
        QCOMPARE(rooms.findByKey(u"房间号"_qs, u"101"_qs)->text(u"房态"_qs), u"空闲"_qs);
        host.stopRefusing(Tables::rooms);
        {
            // A new transaction can begin and commit, which shows that the failed one did not stay
            // open.
            Transaction save;
            stays.insert(Row().set(u"凭证号码"_qs, u"2003-07-17ZSD0001"_qs));
            save.commit();
        }
        QCOMPARE(stays.count(), 1);
    }

    // query() gives a copy of what matched at that moment, while view() shows the table itself.
    // Both are read here after one row is deleted and another changed.
    void resultSetKeepsItsOrderAndReadsByPage()
    {
        TestHost host({.startShell = false});
        Table rooms = host.table(Tables::rooms);
        {
            Transaction t;
            // Inserting from 300 down to 1 makes the stored order the reverse of the numbers, so a
            // test of one order cannot pass by following the other.
            for (int i = 300; i > 0; --i)
                rooms.insert(room(QString::number(i)));
            t.commit();
        }
        auto result = rooms.query(Condition::raw(u"\"房间号\" LIKE '1%'"_qs), Order::by(u"房间号"_qs));
        // Room numbers are text and sort as text: "1", "10", "100", and so on. The matches are 1 +
        // 10 + 100 = 111.
        QCOMPARE(result->size(), 111); // 1, 10-19, 100-199
        QCOMPARE(result->row(0).text(u"房间号"_qs), u"1"_qs);
        QCOMPARE(result->row(1).text(u"房间号"_qs), u"10"_qs);
        // A page that runs past the end is cut short: from place 109 only rows 109 and 110 are
        // left.
        QCOMPARE(result->rows(109, 10).size(), size_t(2));
        // Taken before the delete, so it still has a place for room 10, which reads as empty
        // afterwards.
        auto itself = rooms.view(Order::by(u"房间号"_qs));
        rooms.remove(Condition::whole(rooms.def(), u"房间号"_qs, u"10"_qs));
        rooms.updateByKey(u"房间号"_qs, u"1"_qs, Row().set(u"房态"_qs, u"维修"_qs));
        QCOMPARE(result->size(), 111);                          // the set keeps what it found
        QCOMPARE(result->row(1).text(u"房间号"_qs), u"10"_qs);  // a copy: a row deleted since stays
        QCOMPARE(result->row(0).text(u"房态"_qs), u"空闲"_qs);  // and keeps the values it had
        QCOMPARE(itself->row(1).text(u"房间号"_qs), QString()); // the table itself: a deleted row shows empty
        QCOMPARE(itself->row(0).text(u"房态"_qs), u"维修"_qs);  // and a changed one as it stands
        auto stored = rooms.query(Condition::all());
        QCOMPARE(stored->row(0).text(u"房间号"_qs), u"300"_qs); // stored order
        // 300 rows less the deleted one; asking for 400 returns what there is.
        QCOMPARE(stored->rows(0, 400).size(), size_t(299));
        // Room 1 was inserted last and keeps its place although it was updated.
        QCOMPARE(stored->row(298).text(u"房间号"_qs), u"1"_qs);
    }

    // A small result copies its rows and lets the WAL be checkpointed at
    // once; a large one holds its snapshot, and with it the frames written
    // since, until it goes.
    void onlyALargeResultHoldsTheWal()
    {
        TestHost host({.startShell = false});
        if (host.onServer())
            QSKIP("the WAL is SQLite's");
        Table rooms = host.table(Tables::rooms);
        {
            Transaction t;
            for (int i = 0; i < 1500; ++i)
                rooms.insert(room(QString::number(1000 + i)));
            t.commit();
        }
        // Frames in the WAL, and those a checkpoint could copy back.
        auto checkpoint = [] {
            QSqlQuery q = Store::current().exec(u"PRAGMA wal_checkpoint(PASSIVE)"_qs);
            q.next();
            return std::pair{q.value(1).toInt(), q.value(2).toInt()};
        };
        int n = 0;
        // Writes a new number each time, so each save changes the row and adds frames to the log.
        auto save = [&] { rooms.updateByKey(u"房间号"_qs, u"1000"_qs, Row().set(u"备注"_qs, QString::number(++n))); };
        // Taken before the save: if it held a snapshot, the checkpoint that follows could not copy
        // all frames.
        auto small = rooms.query(Condition::whole(rooms.def(), u"房间号"_qs, u"1001"_qs));
        save();
        auto [log, copied] = checkpoint();
        QCOMPARE(copied, log);
        // Queried after the first save and before the second, so its snapshot has the remark "1"
        // while the table goes on to "2".
        auto large = rooms.query(Condition::all());
        QCOMPARE(large->size(), 1500);
        save();
        std::tie(log, copied) = checkpoint();
        QVERIFY(copied < log);
        QCOMPARE(large->row(0).text(u"备注"_qs), u"1"_qs); // as at its query
        QCOMPARE(small->row(0).text(u"房间号"_qs), u"1001"_qs);
        // Letting the result go ends its read, and the next checkpoint can copy the remaining
        // frames.
        large.reset();
        std::tie(log, copied) = checkpoint();
        QCOMPARE(copied, log);
    }

    // Places beyond 32 bits (a rowid given by another program) are kept as
    // they are.
    void farPlacesAreKept()
    {
        TestHost host({.startShell = false});
        Table rooms = host.table(Tables::rooms);
        rooms.insert(room(u"101"_qs));
        // 8589934592 is 2 to the power 33, which a 32-bit place would cut to 0. Plain SQL is used
        // so that the rowid can be chosen.
        Store::current().exec(u"INSERT INTO tabkfinfo (rowid, \"房间号\", \"房态\") VALUES (8589934592, '102', '空闲')"_qs);
        rooms.insert(room(u"103"_qs));
        auto result = rooms.query(Condition::all(), Order::by(u"房间号"_qs));
        QCOMPARE(result->size(), 3);
        std::vector<qint64> places;
        for (const QString &number : {u"101"_qs, u"102"_qs, u"103"_qs})
            places.push_back(rooms.findByKey(u"房间号"_qs, number)->rowId());
        QCOMPARE(places[1], qint64(8589934592));
        // The result is ordered by room number, the same order in which the places were collected.
        QCOMPARE(result->rowIds(0, 3), places);
        QCOMPARE(result->row(2).text(u"房间号"_qs), u"103"_qs);
        // Where room 103 was placed relative to 102 depends on how the database gives out rowids,
        // so the places are sorted and 102's position is looked up, not assumed.
        std::sort(places.begin(), places.end());
        const auto itself = rooms.view();
        QCOMPARE(itself->rowIds(0, 3), places); // stored order
        QCOMPARE(
            itself->row(qint64(std::find(places.begin(), places.end(), qint64(8589934592)) - places.begin())).text(u"房间号"_qs),
            u"102"_qs);
    }

    // The table itself in stored order takes in rows added at its end
    // without finding the others again, and finds them again when rows went.
    void tableItselfTakesInWhatIsAdded()
    {
        TestHost host({.startShell = false});
        Table rooms = host.table(Tables::rooms);
        auto itself = rooms.view();
        QCOMPARE(itself->size(), 0);
        rooms.insert(room(u"101"_qs));
        // The view learns of new rows only through refresh(), whose return value tells what kind
        // of change it found.
        QCOMPARE(itself->refresh(), ResultSet::Change::Appended);
        QCOMPARE(itself->size(), 1);
        QCOMPARE(itself->refresh(), ResultSet::Change::None);
        rooms.insert(room(u"102"_qs));
        rooms.insert(room(u"103"_qs));
        // Two rows added since the last refresh are reported as one change.
        QCOMPARE(itself->refresh(), ResultSet::Change::Appended);
        QCOMPARE(itself->row(2).text(u"房间号"_qs), u"103"_qs);
        rooms.remove(Condition::whole(rooms.def(), u"房间号"_qs, u"101"_qs));
        // A deletion shifts the rows behind it, so the list is made anew: room 102 moves from
        // index 1 to 0.
        QCOMPARE(itself->refresh(), ResultSet::Change::Renewed);
        QCOMPARE(itself->size(), 2);
        QCOMPARE(itself->row(0).text(u"房间号"_qs), u"102"_qs);
        // Rows with gaps between their places are listed all the same.
        rooms.insert(room(u"104"_qs));
        rooms.remove(Condition::whole(rooms.def(), u"房间号"_qs, u"103"_qs));
        // Rooms 102 and 104 remain with a hole where 103 was; the index counts rows, so 104 is at
        // 1.
        auto gapped = rooms.view();
        QCOMPARE(gapped->size(), 2);
        QCOMPARE(gapped->row(1).text(u"房间号"_qs), u"104"_qs);
        auto copy = rooms.query(Condition::all());
        rooms.empty();
        QCOMPARE(copy->row(1).text(u"房间号"_qs), u"104"_qs);
        QCOMPARE(gapped->refresh(), ResultSet::Change::Renewed);
        QCOMPARE(gapped->size(), 0);
        // A copy does not follow its table, so even after the table was emptied there is nothing
        // to refresh.
        QCOMPARE(copy->refresh(), ResultSet::Change::None);
    }

    // A hash is compared through verify() and not by equality, since hashing the same password
    // twice gives different texts.
    void passwordsAreSaltedHashes()
    {
        const QString first = Password::hash(u"秘密 1"_qs);
        const QString second = Password::hash(u"秘密 1"_qs);
        QVERIFY(first != second); // a fresh salt each time
        // The prefix names the algorithm. The encoded text also carries the salt and the cost
        // settings, so verify() needs only this string and the typed password.
        QVERIFY(first.startsWith(u"$argon2id$"_qs));
        QVERIFY(!first.contains(u"秘密"_qs));
        QVERIFY(Password::verify(first, u"  秘密 1 "_qs)); // typed passwords are trimmed
        QVERIFY(!Password::verify(first, u"秘密"_qs));
        QVERIFY(Password::verify(Password::hash(QString()), QString()));
        QVERIFY(!Password::verify(QString(), QString())); // no stored hash matches nothing
        // A hash made just now already has the current settings; otherwise it would be due for
        // renewal at once.
        QVERIFY(!Password::needsRehash(first));
        // A password of 5000 characters can be hashed and verified like a short one.
        const QString longOne(5000, u'密');
        QVERIFY(Password::verify(Password::hash(longOne), longOne));
    }
};

// Supplies main(), which runs the private slots as tests and feeds a slot from the one of the same
// name ending in _data. The moc file is included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(StoreTest)
#include "tst_store.moc"
