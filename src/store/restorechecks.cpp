/*
 * Looks through the rows of a backup for the first thing the program could not work with, and
 * describes it in one sentence for the clerk. For each table of the schema, the rules for single
 * values are turned into one SQL query, so that SQLite does the scanning and only the first bad
 * row comes back. After that come the rules that span rows, such as keys that may not repeat. An
 * empty answer means that no rule was broken. The checks only read.
 */
#include "store/restorechecks.h"

#include "store/fixed2.h"
#include "store/store.h"

#include <QSqlQuery>

namespace vestrolo {

namespace {

// A GLOB pattern that fixes only where the digits stand, as in "2003-05-17ZSD0001"; whether the
// date exists is tested separately in extraRule().
const QString kVoucherForm = QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]ZSD[0-9][0-9][0-9][0-9]");

// Makes an SQL string by doubling the single quotes inside, so that a quote in the text does not
// end it.
QString literal(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

// The empty string is put into every set, so a value not filled in passes. Trailing blanks do not
// matter either.
QString inSet(const QString &c, const QStringList &values)
{
    QStringList literals{QStringLiteral("''")};
    for (const QString &v : values)
        literals << literal(v);
    return QStringLiteral("rtrim(%1) IN (%2)").arg(c, literals.join(u','));
}

// The values a column admits beyond its kind: the value sets the screens
// rely on, and the form of the voucher numbers.
QString extraRule(const TableDef &table, const ColumnDef &column, QString *what)
{
    const QString c = quoted(column.name);
    if (table.name == Tables::rooms && column.name == u"房态") {
        *what = QStringLiteral("不是“空闲”“入住”“维修”之一");
        return inSet(c, {QStringLiteral("空闲"), QStringLiteral("入住"), QStringLiteral("维修")});
    }
    if ((table.name == Tables::stays || table.name == Tables::checkouts) && column.name == u"结款方式") {
        *what = QStringLiteral("不是“折扣”“招待”“挂帐”之一");
        return inSet(c, {QStringLiteral("折扣"), QStringLiteral("招待"), QStringLiteral("挂帐")});
    }
    if (column.name == u"凭证号码" && (table.name == Tables::stays || table.name == Tables::checkouts)) {
        const QString prefix = table.name == Tables::checkouts ? QStringLiteral("T") : QString();
        // substr() counts from 1. Without a prefix the date starts at 1; in "T2003-05-17ZSD0001"
        // it starts at 2.
        const QString datePart = QStringLiteral("substr(%1, %2, 10)").arg(c).arg(prefix.size() + 1);
        *what = QStringLiteral("不是凭证号码（%1日期加ZSD和四位序号）").arg(prefix.isEmpty() ? QString() : QStringLiteral("T加"));
        // The pattern alone would let "2003-13-40ZSD0001" through. date() gives NULL for it, and
        // IS turns that into false; with "=" the result would be NULL, and the NOT put before this
        // rule would then miss the row.
        return QStringLiteral("(%1 GLOB %2 AND date(%3, '+0 days') IS %3)").arg(c, literal(prefix + kVoucherForm), datePart);
    }
    return {};
}

// SQL giving what is wrong with the column's value (NULL when nothing). A
// date is real when SQLite's date arithmetic gives it back unchanged
// ('2003-02-30' comes back as '2003-03-02').
QString problemSql(const TableDef &table, const ColumnDef &column)
{
    const QString c = quoted(column.name);
    QStringList cases;
    // The first WHEN that holds decides, so each column's type test is added first and the later
    // tests meet only values of that type. A NULL fails the type test as well, since its typeof is
    // 'null'.
    auto add = [&](const QString &wrong, const QString &what) { cases << QStringLiteral("WHEN %1 THEN %2").arg(wrong, literal(what)); };
    const QString most = QString::number(Fixed2::kMostHundredths);
    switch (column.type) {
    case ColumnType::Text:
    case ColumnType::LongText:
        add(QStringLiteral("typeof(%1) <> 'text'").arg(c), QStringLiteral("不是文字"));
        // LongText has no width to keep to.
        if (column.type == ColumnType::Text)
            add(QStringLiteral("length(%1) > %2").arg(c).arg(column.width), QStringLiteral("超过了 %1 个字").arg(column.width));
        break;
    case ColumnType::Clock:
        // The pattern admits hours up to 29; the text comparison with '24' cuts off the rest:
        // "23:59:59" sorts before it, "24:00:00" after it.
        add(QStringLiteral("typeof(%1) <> 'text' OR NOT (%1 = '' OR (%1 GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]' AND %1 < '24'))").arg(c),
            QStringLiteral("不是时间（时:分:秒）"));
        break;
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
        add(QStringLiteral("typeof(%1) <> 'integer'").arg(c), QStringLiteral("不是数值"));
        add(QStringLiteral("abs(%1) > %2").arg(c, most), QStringLiteral("超出了数值的范围"));
        break;
    case ColumnType::Integer:
        add(QStringLiteral("typeof(%1) <> 'integer'").arg(c), QStringLiteral("不是整数"));
        break;
    case ColumnType::Logical:
        add(QStringLiteral("typeof(%1) <> 'integer' OR %1 NOT IN (0, 1)").arg(c), QStringLiteral("不是逻辑值"));
        break;
    case ColumnType::Date:
        // The comparison with '0001' refuses the year 0000. An empty text is allowed and stands
        // for no date.
        add(QStringLiteral("typeof(%1) <> 'text' OR NOT (%1 = '' OR (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
                           "AND %1 >= '0001' AND date(%1, '+0 days') IS %1))")
                .arg(c),
            QStringLiteral("不是日期"));
        break;
    case ColumnType::DateTime:
        add(QStringLiteral("typeof(%1) <> 'text' OR NOT (%1 = '' OR (%1 GLOB "
                           "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]' "
                           "AND %1 >= '0001' AND datetime(%1, '+0 days') IS %1))")
                .arg(c),
            QStringLiteral("不是日期和时间"));
        break;
    }
    QString what;
    const QString extra = extraRule(table, column, &what);
    // extraRule() states what a good value looks like, so it is negated to find the bad ones.
    if (!extra.isEmpty())
        add(QStringLiteral("NOT %1").arg(extra), what);
    // There is no ELSE: a value that passes every test gives NULL, which badValue() relies on.
    return QStringLiteral("CASE %1 END").arg(cases.join(u' '));
}

QString shownValue(const QString &quotedValue)
{
    return quotedValue.size() > 40 ? quotedValue.left(40) + QStringLiteral("…") : quotedValue;
}

// Every value of every row against its column.
QString badValue(Store &store, const TableDef &table, const QString &from)
{
    QStringList problems;
    QStringList values;
    for (const ColumnDef &column : table.columns) {
        problems << problemSql(table, column);
        values << QStringLiteral("quote(%1)").arg(quoted(column.name));
    }
    // coalesce() gives the first problem that is not NULL, so the WHERE keeps just the rows with
    // at least one bad value.
    QSqlQuery q = store.exec(QStringLiteral("SELECT rowid, %1, %2 FROM %3 WHERE coalesce(%1) IS NOT NULL LIMIT 1")
                                 .arg(problems.join(u','), values.join(u','), from));
    if (!q.next())
        return {};
    // The result holds the rowid, then n problems, then n values. With three columns, the second
    // one (i = 1) has its problem at index 2 and its value at index 5.
    const int n = int(table.columns.size());
    for (int i = 0; i < n; ++i) {
        if (q.value(1 + i).isNull())
            continue;
        return QStringLiteral("备份中表 %1 第 %2 行的 %3 %4：%5。")
            .arg(table.name)
            .arg(q.value(0).toLongLong())
            .arg(table.columns[size_t(i)].name, q.value(1 + i).toString(), shownValue(q.value(1 + n + i).toString()));
    }
    return {};
}

// The keys that no two rows share.
QStringList uniqueColumns(const TableDef &table)
{
    if (table.name == Tables::stays || table.name == Tables::checkouts)
        return {QStringLiteral("凭证号码")};
    if (table.name == Tables::rooms)
        return {QStringLiteral("房间号")};
    if (table.name == Tables::purview)
        return {QStringLiteral("操作员编号")};
    if (table.name == Tables::employees)
        return {QStringLiteral("员工编号")};
    if (table.name == Tables::roomTypes)
        return {QStringLiteral("类型编号")};
    if (table.name == Tables::creditUnits)
        return {QStringLiteral("单位编号")};
    if (table.name == Tables::departments)
        return {QStringLiteral("部门编号")};
    return {};
}

// Checks what a single value cannot show: repeated keys, missing voucher numbers and the number of
// administrators.
QString brokenRule(Store &store, const TableDef &table, const QString &from)
{
    for (const QString &column : uniqueColumns(table)) {
        const QString c = quoted(column);
        // Keys are compared without trailing blanks, so "101" and "101 " count as the same. Empty
        // keys are left out and do not count as repeats.
        QSqlQuery q = store.exec(QStringLiteral("SELECT rtrim(%1) AS k FROM %2 WHERE k <> '' GROUP BY k HAVING count(*) > 1 LIMIT 1")
                                     .arg(c, from));
        if (q.next())
            return QStringLiteral("备份中表 %1 的 %2“%3”出现了不止一次。").arg(table.name, column, q.value(0).toString());
    }
    if (table.name == Tables::stays || table.name == Tables::checkouts) {
        QSqlQuery q = store.exec(QStringLiteral("SELECT rowid FROM %1 WHERE rtrim(\"凭证号码\") = '' LIMIT 1").arg(from));
        if (q.next())
            return QStringLiteral("备份中表 %1 第 %2 行的凭证号码是空的。").arg(table.name).arg(q.value(0).toLongLong());
    }
    if (table.name == Tables::purview) {
        QSqlQuery q = store.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE rtrim(\"权限级别\") = '1'").arg(from));
        // count(*) gives one row even for an empty table, so the result of next() is not tested.
        q.next();
        if (q.value(0).toLongLong() > 1)
            return QStringLiteral("备份中有 %1 个系统管理员（权限级别 1），只能有一个。").arg(q.value(0).toLongLong());
    }
    return {};
}

} // namespace

// `staged` names the source to read for each table; it must offer a rowid, which the queries
// select. Values are checked before keys, so the key checks meet columns already known to hold the
// right type.
QString RestoreChecks::firstViolation(Store &store, const std::function<QString(const TableDef &)> &staged)
{
    for (const TableDef &table : Schema::tables()) {
        const QString from = staged(table);
        if (QString why = badValue(store, table, from); !why.isEmpty())
            return why;
        if (QString why = brokenRule(store, table, from); !why.isEmpty())
            return why;
    }
    return {};
}

} // namespace vestrolo
