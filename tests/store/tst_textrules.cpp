// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The comparison rules of the condition search: prefix and whole-value rules
// over the stored value at its column's full width, the typed text only ever
// bound.
#include "store/sql/storeerror.h"
#include "store/textrules.h"
#include "testhost.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Puts values into a test database, turns a typed text and a rule into a condition with
// searchCondition, runs it and compares the values that come back, in stored order. One test holds
// hand-picked cases, another draws random values and checks the queries against a plain C++
// reading of the same rules. The last two check that the typed text stays out of the SQL and that
// unsuitable column names are refused. The tests start from the rows init() stores, so a change
// there moves the expected lists.
Q_DECLARE_METATYPE(vestrolo::Comparison)
Q_DECLARE_METATYPE(vestrolo::RuleSet)

class TextRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Each value becomes a row of its own with just this column set, so two calls on one table
    // make two separate groups of rows.
    void add(const QString &table, const QString &column, const QStringList &values)
    {
        for (const QString &v : values)
            host->insert(table, Row().set(column, v));
    }
    // The values of the rows found, in stored order.
    QStringList found(const QString &table, const QString &column, Comparison comparison, RuleSet rules, const QString &typed)
    {
        Table t = host->table(table);
        return t.texts(column, searchCondition(t.def(), column, comparison, rules, typed));
    }

private slots:
    // Qt Test runs this before each data row too, so every case finds the same rows in the same
    // order.
    void init()
    {
        host = std::make_unique<TestHost>(TestHost::Options{.startShell = false});
        add(Tables::rooms, u"房间号"_qs,
            {u"101"_qs, u"102"_qs, u"103"_qs, u"104"_qs, u"105"_qs, u"106"_qs, u"107"_qs, u"108"_qs, u"109"_qs, u"110"_qs,
             u"201"_qs});
        add(Tables::employees, u"员工编号"_qs, {u"YG00001"_qs, u"YG00002"_qs, u"YG00003"_qs, u"YG00004"_qs, u"YG00005"_qs});
        // Some names are near misses of each other: "a_b" and "axb" are told apart only if an
        // underscore is no wildcard, "ABC" and "abc" only if case counts.
        add(Tables::stays, u"姓名"_qs,
            {u"张三"_qs, u"张三丰"_qs, u"张"_qs, u"李四"_qs, u"张三a"_qs, u"张三1"_qs, u"100%"_qs, u"1000"_qs, u"O'Brien"_qs,
             u"a_b"_qs, u"axb"_qs, u"ABC"_qs, u"abc"_qs});
        // Remarks of room types are stored as typed, blanks included.
        add(Tables::roomTypes, u"备注"_qs, {u"ab  "_qs, u"ab"_qs, u" ab"_qs, u"abc"_qs});
        // Status is four characters wide: a longer typed text is compared
        // over those four.
        add(Tables::rooms, u"房态"_qs, {u"维修"_qs, u"空闲"_qs, u"abcd"_qs});
    }
    void cleanup() { host.reset(); }

    void findsWhatTheRulesSay_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<RuleSet>("rules");
        QTest::addColumn<Comparison>("comparison");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");

        const QString rooms = Tables::rooms, number = u"房间号"_qs;
        const QStringList first10{u"101"_qs, u"102"_qs, u"103"_qs, u"104"_qs, u"105"_qs,
                                  u"106"_qs, u"107"_qs, u"108"_qs, u"109"_qs, u"110"_qs};
        auto P = RuleSet::Prefix;
        auto W = RuleSet::WholeValue;
        QTest::newRow("prefix = 1") << rooms << number << P << Comparison::Equal << u"1"_qs << first10;
        // Only as many characters as were typed are compared: "101" counts as "1", which equals
        // the typed text and so is not greater, while "201" counts as "2".
        QTest::newRow("prefix > 1") << rooms << number << P << Comparison::Greater << u"1"_qs << QStringList{u"201"_qs};
        QTest::newRow("prefix < 2") << rooms << number << P << Comparison::Less << u"2"_qs << first10;
        QTest::newRow("prefix > 105") << rooms << number << P << Comparison::Greater << u"105"_qs
                                      << QStringList{u"106"_qs, u"107"_qs, u"108"_qs, u"109"_qs, u"110"_qs, u"201"_qs};
        QTest::newRow("prefix < 105") << rooms << number << P << Comparison::Less << u"105"_qs
                                      << QStringList{u"101"_qs, u"102"_qs, u"103"_qs, u"104"_qs};
        // The typed blanks go first, leaving "10"; the first two characters of "110" are "11", so
        // mid(0, 9) leaves it out.
        QTest::newRow("prefix = 10, blanks do not count")
            << rooms << number << P << Comparison::Equal << u" 10 "_qs << first10.mid(0, 9);
        QTest::newRow("prefix like 0") << rooms << number << P << Comparison::Like << u"0"_qs << first10 + QStringList{u"201"_qs};

        const QString staff = Tables::employees, id = u"员工编号"_qs;
        // The whole-value order compares with "YG00003*". The stored value is padded with blanks
        // and a blank sorts before "*", so "less" takes in the equal value and "greater" in the
        // next case leaves it out.
        QTest::newRow("whole < YG00003") << staff << id << W << Comparison::Less << u"YG00003"_qs
                                         << QStringList{u"YG00001"_qs, u"YG00002"_qs, u"YG00003"_qs};
        QTest::newRow("whole > YG00003") << staff << id << W << Comparison::Greater << u"YG00003"_qs
                                         << QStringList{u"YG00004"_qs, u"YG00005"_qs};
        QTest::newRow("whole = YG0000") << staff << id << W << Comparison::Equal << u"YG0000"_qs << QStringList{};
        QTest::newRow("whole = YG00003") << staff << id << W << Comparison::Equal << u"YG00003"_qs << QStringList{u"YG00003"_qs};
        QTest::newRow("prefix = YG0000") << staff << id << P << Comparison::Equal << u"YG0000"_qs
                                         << QStringList{u"YG00001"_qs, u"YG00002"_qs, u"YG00003"_qs, u"YG00004"_qs,
                                                        u"YG00005"_qs};

        const QString stays = Tables::stays, name = u"姓名"_qs;
        QTest::newRow("prefix = whole name") << stays << name << P << Comparison::Equal << u"张三"_qs
                                             << QStringList{u"张三"_qs, u"张三丰"_qs, u"张三a"_qs, u"张三1"_qs};
        QTest::newRow("whole = whole name") << stays << name << W << Comparison::Equal << u"张三"_qs << QStringList{u"张三"_qs};
        // Equal sorts before the typed text followed by "*"; a letter, a
        // digit or a Chinese character after it sorts after.
        QTest::newRow("whole > name") << stays << name << W << Comparison::Greater << u"张三"_qs
                                      << QStringList{u"张三丰"_qs, u"李四"_qs, u"张三a"_qs, u"张三1"_qs};
        QTest::newRow("whole < name") << stays << name << W << Comparison::Less << u"张三"_qs
                                      << QStringList{u"张三"_qs, u"张"_qs,  u"100%"_qs, u"1000"_qs, u"O'Brien"_qs,
                                                     u"a_b"_qs,  u"axb"_qs, u"ABC"_qs,  u"abc"_qs};
        QTest::newRow("prefix > name: neither equal nor longer")
            << stays << name << P << Comparison::Greater << u"张三"_qs << QStringList{u"李四"_qs};
        // Like looks for the text anywhere in the value, so the rule set makes no difference and
        // no "*" is added.
        QTest::newRow("like surname") << stays << name << W << Comparison::Like << u"三"_qs
                                      << QStringList{u"张三"_qs, u"张三丰"_qs, u"张三a"_qs, u"张三1"_qs};
        QTest::newRow("percent is a character") << stays << name << P << Comparison::Like << u"%"_qs << QStringList{u"100%"_qs};
        QTest::newRow("underscore is a character") << stays << name << P << Comparison::Like << u"_"_qs << QStringList{u"a_b"_qs};
        QTest::newRow("apostrophe is a character")
            << stays << name << P << Comparison::Equal << u"O'"_qs << QStringList{u"O'Brien"_qs};
        QTest::newRow("case counts: like") << stays << name << P << Comparison::Like << u"b"_qs
                                           << QStringList{u"a_b"_qs, u"axb"_qs, u"abc"_qs};
        QTest::newRow("case counts: =") << stays << name << P << Comparison::Equal << u"A"_qs << QStringList{u"ABC"_qs};
        QTest::newRow("capitals sort before small letters")
            << stays << name << P << Comparison::Less << u"a"_qs << QStringList{u"100%"_qs, u"1000"_qs, u"O'Brien"_qs, u"ABC"_qs};

        const QString types = Tables::roomTypes, remark = u"备注"_qs;
        QTest::newRow("stored blanks: whole =")
            << types << remark << W << Comparison::Equal << u"ab"_qs << QStringList{u"ab  "_qs, u"ab"_qs};
        QTest::newRow("stored blanks: whole <")
            << types << remark << W << Comparison::Less << u"ab"_qs << QStringList{u"ab  "_qs, u"ab"_qs, u" ab"_qs};
        QTest::newRow("leading blank: prefix =")
            << types << remark << P << Comparison::Equal << u"ab"_qs << QStringList{u"ab  "_qs, u"ab"_qs, u"abc"_qs};

        const QString status = u"房态"_qs;
        QTest::newRow("typed longer than the column")
            << rooms << status << P << Comparison::Equal << u"abcdef"_qs << QStringList{u"abcd"_qs};
        // The typed text is cut to "维修ab", and the stored 维修 followed by two blanks sorts before
        // it.
        QTest::newRow("typed longer, <") << rooms << status << P << Comparison::Less << u"维修abc"_qs
                                         << QStringList{u"维修"_qs, u"空闲"_qs, u"abcd"_qs};
    }
    void findsWhatTheRulesSay()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(RuleSet, rules);
        QFETCH(Comparison, comparison);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QStringList got = found(table, column, comparison, rules, typed);
        // A null QString equals an empty one, so rows left empty in this column drop out. They can
        // turn up in a "less" result, where blanks sort low.
        got.removeAll(QString()); // rows of the other fixtures in the same table
        QCOMPARE(got, expected);
    }

    // The rules read literally, on random values around the column's width
    // (also stored values longer than it), against what the queries find.
    void agreesWithTheRulesReadLiterally()
    {
        // The expected lists are built from the random values alone, so the rows init() put here
        // must go.
        host->table(Tables::rooms).empty();
        const QString column = u"房态"_qs;
        const int width = Schema::width(Tables::rooms, column);
        // Three of the seven characters are blanks, and "*" is the sign the whole-value rules
        // append, so ties at the padding and at the appended sign come up often.
        const QString alphabet = u"   *ab张"_qs;
        // A fixed seed gives the same values on each run, so a failure can be repeated.
        QRandomGenerator random(20030717);
        auto randomText = [&](int most) {
            QString text;
            // bounded() leaves out its upper limit, hence the + 1: lengths run from 0 to most.
            for (int i = int(random.bounded(most + 1)); i > 0; --i)
                text += alphabet[random.bounded(int(alphabet.size()))];
            return text;
        };
        QStringList stored;
        for (int i = 0; i < 150; ++i)
            stored << randomText(width + 2);
        add(Tables::rooms, column, stored);

        // The rules without any SQL. With width 4, value "ab", typed "ab" and whole-value Less, s
        // is "ab" and two blanks, text is "ab*" and n is 3; "ab " sorts before "ab*", so the value
        // is found.
        auto literally = [&](const QString &value, Comparison c, RuleSet rules, const QString &typed) {
            const QString t = typed.trimmed();
            if (c == Comparison::Like)
                return value.contains(t);
            // Whole-value equality has a branch of its own because with "*" appended "ab" would
            // not equal "ab". Trailing blanks of the stored value do not count, leading ones do,
            // and nothing is cut to the width.
            if (c == Comparison::Equal && rules == RuleSet::WholeValue) {
                QString v = value;
                while (v.endsWith(u' '))
                    v.chop(1);
                return v == t;
            }
            // leftJustified() pads a short value but does not cut a long one, so a value beyond
            // the width keeps its full length here.
            const QString s = value.leftJustified(width, u' ');
            const QString text = rules == RuleSet::WholeValue ? t + u'*' : t;
            const qsizetype n = std::min(s.size(), text.size());
            const int order = QString::compare(s.left(n), text.left(n));
            return c == Comparison::Equal ? order == 0 : c == Comparison::Greater ? order > 0 : order < 0;
        };
        for (int i = 0; i < 200; ++i) {
            QString typed = randomText(width + 2).trimmed();
            // An empty text would compare zero characters under the prefix rules, and every value
            // would count as equal.
            if (typed.isEmpty())
                typed = u"a"_qs;
            for (RuleSet rules : {RuleSet::Prefix, RuleSet::WholeValue})
                for (Comparison c : {Comparison::Like, Comparison::Equal, Comparison::Greater, Comparison::Less}) {
                    QStringList expected;
                    for (const QString &value : stored)
                        if (literally(value, c, rules, typed))
                            expected << value;
                    // Nothing is filtered here, so duplicates and empty values must come back too,
                    // each at its stored place.
                    QCOMPARE(found(Tables::rooms, column, c, rules, typed), expected);
                }
        }
    }

    void typedTextNeverBecomesQueryText()
    {
        // The apostrophe and bracket would close a quoted value if the text were pasted into the
        // SQL, and the rest would empty the table of the stays.
        const QString hostile = u"x'); DELETE FROM tabdjb; --"_qs;
        Table stays = host->table(Tables::stays);
        const qint64 before = stays.count();
        for (RuleSet rules : {RuleSet::Prefix, RuleSet::WholeValue})
            for (Comparison c : {Comparison::Like, Comparison::Equal, Comparison::Greater, Comparison::Less}) {
                const Condition condition = searchCondition(stays.def(), u"姓名"_qs, c, rules, hostile);
                QVERIFY(!condition.sql.contains(u"DELETE"_qs));
                stays.query(condition);
            }
        QCOMPARE(stays.count(), before);
    }

    void onlyTextColumnsOfTheTableCanBeSearched()
    {
        const TableDef &rooms = host->table(Tables::rooms).def();
        // A typed text can be bound as a value, but a column name cannot: it has to stand in the
        // SQL itself. So a name that is no text column of the table definition must end in a
        // StoreError.
        QVERIFY_THROWS_EXCEPTION(StoreError, searchCondition(rooms, u"价格"_qs, Comparison::Equal, RuleSet::Prefix, u"1"_qs));
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 searchCondition(rooms, u"\"房间号\" OR 1=1 --"_qs, Comparison::Equal, RuleSet::Prefix, u"1"_qs));
    }
};

QTEST_MAIN(TextRulesTest)
#include "tst_textrules.moc"
