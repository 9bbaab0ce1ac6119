// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/restorechecks.h"

#include "store/fixed2.h"
#include "store/sql/dialect.h"
#include "store/sql/sqlitelink.h"
#include "store/sql/statement.h"
#include "store/sql/storeerror.h"
#include "store/tables/checkouts.h"
#include "store/tables/creditunits.h"
#include "store/tables/departments.h"
#include "store/tables/employees.h"
#include "store/tables/purview.h"
#include "store/tables/rooms.h"
#include "store/tables/roomtypes.h"
#include "store/tables/stays.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <sqlite3.h>

namespace vestrolo {

namespace {

// --- the rules of a column ------------------------------------------------------

enum class Extra { None, ValueSet, Voucher };

// One column's check, built once by ruleOf before the pass and then applied to that column's value
// in each row, so no table or column name is compared while rows are read.
struct Rule {
    ColumnType type = ColumnType::Text;
    int width = 0;
    Extra extra = Extra::None;
    std::vector<std::string> values; // ValueSet: the values besides ''
    bool checkOut = false;           // Voucher: "T" in front
    QString what;                    // what a value breaking the extra rule is not
};

// Type and width come from the column's definition. Rooms' status, the settlement kinds and the
// vouchers of stays and check-outs get an extra rule, chosen by the names of table and column;
// other columns keep Extra::None.
Rule ruleOf(const TableDef &table, const ColumnDef &column)
{
    Rule rule;
    rule.type = column.type;
    rule.width = column.width;
    // The column holds one of the values or '', or else its value is
    // "不是“空闲”“入住”“维修”之一".
    auto set = [&](const QStringList &values) {
        rule.extra = Extra::ValueSet;
        QString named;
        for (const QString &v : values) {
            // Kept as UTF-8, so that problemOf can compare them byte for byte with the text SQLite
            // hands over.
            rule.values.push_back(v.toStdString());
            named += u'“' + v + u'”';
        }
        rule.what = QStringLiteral("不是%1之一").arg(named);
    };
    auto is = [&](const QString &tableName, const QString &columnName) {
        // Both names must match, so a column of the same name in another table does not get the
        // rule.
        return table.name == tableName && column.name == columnName;
    };
    if (is(Rooms::table, Rooms::status))
        set(RoomState::all());
    else if (is(Stays::table, Stays::kind) || is(Checkouts::table, Checkouts::kind))
        set(SettlementKind::all());
    else if (is(Stays::table, Stays::voucher) || is(Checkouts::table, Checkouts::voucher)) {
        rule.extra = Extra::Voucher;
        // A check-out's voucher has the form T2003-05-01ZSD0001, a stay's the same without the T.
        rule.checkOut = table.name == Checkouts::table;
        rule.what =
            QStringLiteral("不是凭证号码（%1日期加ZSD和四位序号）").arg(rule.checkOut ? QStringLiteral("T加") : QString());
    }
    return rule;
}

// The keys that no two rows share.
QString uniqueColumn(const TableDef &table)
{
    if (table.name == Stays::table)
        return Stays::voucher;
    if (table.name == Checkouts::table)
        return Checkouts::voucher;
    if (table.name == Rooms::table)
        return Rooms::number;
    if (table.name == Purview::table)
        return Purview::number;
    if (table.name == Employees::table)
        return Employees::number;
    if (table.name == RoomTypes::table)
        return RoomTypes::number;
    if (table.name == CreditUnits::table)
        return CreditUnits::number;
    if (table.name == Departments::table)
        return Departments::number;
    // An empty name means no such key: scan then leaves keyColumn at -1, and twiceKeyQuery gives
    // no SQL.
    return {};
}

// --- values as SQLite would judge them -------------------------------------------

bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
// The caller must have checked that the characters are digits, or the result is meaningless:
// "2003" gives 2003, "07" gives 7.
int number(const unsigned char *s, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + (s[i] - '0');
    return n;
}

// The shape hh:mm:ss with hours [0-2][0-9] and minutes, seconds [0-5][0-9].
bool clockShape(const unsigned char *s)
{
    // Hours up to 29 still fit this shape, so callers also test number(s, 2) < 24. Eight bytes
    // must be readable.
    return s[0] >= '0' && s[0] <= '2' && digit(s[1]) && s[2] == ':' && s[3] >= '0' && s[3] <= '5' && digit(s[4]) && s[5] == ':'
           && s[6] >= '0' && s[6] <= '5' && digit(s[7]);
}

// The shape yyyy-mm-dd.
bool dateShape(const unsigned char *s)
{
    return digit(s[0]) && digit(s[1]) && digit(s[2]) && digit(s[3]) && s[4] == '-' && digit(s[5]) && digit(s[6]) && s[7] == '-'
           && digit(s[8]) && digit(s[9]);
}

// A day that SQLite's date arithmetic gives back unchanged (it carries
// 2003-02-30 over to 2003-03-02): of the Gregorian calendar, years up to 9999.
bool realDay(const unsigned char *s, int firstYear)
{
    // Needs dateShape to have passed, since number() takes digits for granted. The month is tested
    // here, before it serves as an index into kDays.
    const int year = number(s, 4), month = number(s + 5, 2), day = number(s + 8, 2);
    if (year < firstYear || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000-02-29 is a day, as 2000 divides by 400; 1900-02-29 is not, as 1900 divides by 100 but
    // not by 400.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// SQLite's length() of a text: its characters up to the first NUL.
qint64 characters(const unsigned char *s, int bytes)
{
    qint64 count = 0;
    const unsigned char *end = s + bytes;
    while (s < end && *s) {
        ++count;
        // A byte from 0xc0 up starts a character of several bytes, and the continuation bytes
        // (10xxxxxx) after it are skipped with it. "价格" is six bytes and counts as 2.
        if (*s++ >= 0xc0)
            while (s < end && (*s & 0xc0) == 0x80)
                ++s;
    }
    return count;
}

// Only blanks are cut, no tabs or other white space. The result points into the bytes passed in
// and must not outlive them.
std::string_view trimmedRight(const unsigned char *s, int bytes)
{
    int n = bytes;
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return {reinterpret_cast<const char *>(s), size_t(n)};
}

// What is wrong with the value, or nothing.
QString problemOf(const Rule &rule, sqlite3_value *value)
{
    // The storage class of the value itself, not the declared type of its column: SQLite can hold
    // a text in a column declared as a number.
    const int type = sqlite3_value_type(value);
    auto textOf = [&](int &bytes) {
        // The text is asked for before its length, because sqlite3_value_text may convert the
        // value and so change the number of bytes.
        const auto *s = sqlite3_value_text(value);
        bytes = sqlite3_value_bytes(value);
        return s;
    };
    switch (rule.type) {
    case ColumnType::Text:
    case ColumnType::LongText: {
        // NULL is refused here as well, since its type is SQLITE_NULL.
        if (type != SQLITE_TEXT)
            return QStringLiteral("不是文字");
        int bytes = 0;
        const unsigned char *s = textOf(bytes);
        // The width counts characters, not bytes, and limits Text only; a LongText may have any
        // length.
        if (rule.type == ColumnType::Text && characters(s, bytes) > rule.width)
            return QStringLiteral("超过了 %1 个字").arg(rule.width);
        if (rule.extra == Extra::ValueSet) {
            const std::string_view v = trimmedRight(s, bytes);
            // Trailing blanks do not matter, and a value of blanks alone counts as ''.
            if (!v.empty() && std::find(rule.values.begin(), rule.values.end(), v) == rule.values.end())
                return rule.what;
        } else if (rule.extra == Extra::Voucher) {
            const int at = rule.checkOut ? 1 : 0;
            // 17 is 10 for the date, 3 for ZSD and 4 for the digits; 2003-05-01ZSD0001 fits, and a
            // check-out's T makes it 18. The length comes first so that no later test reads past
            // the end. Nothing is trimmed, so a trailing blank fails, which twiceKeyQuery relies
            // on when it uses the bare column as the key.
            const bool formed = bytes == at + 17 && (!rule.checkOut || s[0] == 'T') && dateShape(s + at)
                                && std::memcmp(s + at + 10, "ZSD", 3) == 0 && digit(s[at + 13]) && digit(s[at + 14])
                                && digit(s[at + 15]) && digit(s[at + 16]) && realDay(s + at, 0);
            if (!formed)
                return rule.what;
        }
        return {};
    }
    case ColumnType::Clock: {
        int bytes = 0;
        const unsigned char *s = type == SQLITE_TEXT ? textOf(bytes) : nullptr;
        // An empty text stands for no time and passes, while NULL does not. The length is tested
        // before clockShape reads eight bytes.
        if (!s || !(bytes == 0 || (bytes == 8 && clockShape(s) && number(s, 2) < 24)))
            return QStringLiteral("不是时间（时:分:秒）");
        return {};
    }
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number: {
        if (type != SQLITE_INTEGER)
            return QStringLiteral("不是数值");
        const qint64 v = sqlite3_value_int64(value);
        // The smallest qint64 is singled out first because negating it would overflow. The bound
        // holds for the stored integer, the same on both sides of zero.
        if (v == std::numeric_limits<qint64>::min() || (v < 0 ? -v : v) > Fixed2::kMostHundredths)
            return QStringLiteral("超出了数值的范围");
        return {};
    }
    case ColumnType::Integer:
        return type != SQLITE_INTEGER ? QStringLiteral("不是整数") : QString();
    case ColumnType::Logical: {
        // Whatever is not an integer becomes -1, which fails the test below like a 2 would.
        const qint64 v = type == SQLITE_INTEGER ? sqlite3_value_int64(value) : -1;
        return v != 0 && v != 1 ? QStringLiteral("不是逻辑值") : QString();
    }
    case ColumnType::Date: {
        int bytes = 0;
        const unsigned char *s = type == SQLITE_TEXT ? textOf(bytes) : nullptr;
        // An empty text passes as no date; otherwise the year must be at least 1, so 0000-01-01 is
        // refused.
        if (!s || !(bytes == 0 || (bytes == 10 && dateShape(s) && realDay(s, 1))))
            return QStringLiteral("不是日期");
        return {};
    }
    case ColumnType::DateTime: {
        int bytes = 0;
        const unsigned char *s = type == SQLITE_TEXT ? textOf(bytes) : nullptr;
        // 19 is 10 for the date, a blank, and 8 for the time, which therefore starts at byte 11.
        // 2003-05-01 23:59:59 passes, 2003-05-01 24:00:00 does not.
        if (!s
            || !(bytes == 0
                 || (bytes == 19 && dateShape(s) && s[10] == ' ' && clockShape(s + 11) && number(s + 11, 2) < 24
                     && realDay(s, 1))))
            return QStringLiteral("不是日期和时间");
        return {};
    }
    }
    return {};
}

// --- the pass over a table -------------------------------------------------------

struct Pass {
    // In the order of the table's columns: rules[i] judges values[i + 1] in valuesStep, where the
    // rowid comes first.
    std::vector<Rule> rules;
    int keyColumn = -1; // the unique key, read here for the voucher of stays and check-outs
    bool voucherKey = false;
    int levelColumn = -1; // 权限级别 of the operators
    // The rowid of the first bad value, or -1 while none is found; badColumn and badWhat mean
    // something only once it is set.
    qint64 badRow = -1;
    int badColumn = -1;
    QString badWhat;
    // Points to the findings on scan's stack, so the function must not run after scan has
    // returned.
    RestoreChecks::TableFindings *out = nullptr;
};

// SQLite calls this once for each row, with the rowid and then the columns in the table's order.
// Results gather in the Pass given as user data, not in an aggregate context, so one registration
// serves a single query.
void valuesStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto *pass = static_cast<Pass *>(sqlite3_user_data(context));
    // Once a bad value is known the later rows are not judged again, but the empty vouchers and
    // administrators below are still looked for in every row.
    if (pass->badRow < 0) {
        for (int i = 1; i < count; ++i) {
            if (QString what = problemOf(pass->rules[size_t(i - 1)], values[i]); !what.isEmpty()) {
                pass->badRow = sqlite3_value_int64(values[0]);
                pass->badColumn = i - 1;
                pass->badWhat = what;
                break;
            }
        }
    }
    if (pass->voucherKey) {
        sqlite3_value *key = values[pass->keyColumn + 1];
        const auto *s = sqlite3_value_text(key);
        // sqlite3_value_text gives null for an SQL NULL, which counts as empty here just like
        // blanks.
        const std::string_view k = s ? trimmedRight(s, sqlite3_value_bytes(key)) : std::string_view();
        if (k.empty() && pass->out->emptyVoucherRow < 0)
            pass->out->emptyVoucherRow = sqlite3_value_int64(values[0]);
    }
    if (pass->levelColumn >= 0) {
        sqlite3_value *level = values[pass->levelColumn + 1];
        const auto *s = sqlite3_value_text(level);
        // Compared as text without trailing blanks: "1" and "1  " count, "01" does not.
        if (s && trimmedRight(s, sqlite3_value_bytes(level)) == "1")
            ++pass->out->administrators;
    }
}

// An aggregate must have a final step; the real results are already in the Pass, so the query just
// gets NULL.
void valuesFinal(sqlite3_context *context) { sqlite3_result_null(context); }

// A longer literal is cut to its first 40 characters and an ellipsis, so one long text cannot
// swamp the message.
QString shownValue(const QString &quotedValue)
{
    return quotedValue.size() > 40 ? quotedValue.left(40) + QStringLiteral("…") : quotedValue;
}

} // namespace

// Builds the column rules, registers vestrolo_values with them, and runs one aggregate query that
// counts, sums and checks together. Only the place of a bad value is kept in the pass, so its
// content is fetched by a second query afterwards.
RestoreChecks::TableFindings RestoreChecks::scan(SqliteLink &db, const TableDef &table, const QString &from,
                                                 const QString &sumFunction, qint64 &rows, QVariant &sum,
                                                 const QStringList &alsoSums, QVariantList *alsoValues)
{
    TableFindings findings;
    Pass pass;
    pass.out = &findings;
    const QString key = uniqueColumn(table);
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef &c = table.columns[i];
        pass.rules.push_back(ruleOf(table, c));
        if (c.name == key)
            pass.keyColumn = int(i);
        if (table.name == Purview::table && c.name == Purview::level)
            pass.levelColumn = int(i);
    }
    pass.voucherKey = pass.keyColumn >= 0 && (key == Stays::voucher || key == Checkouts::voucher);

    // The rowid must lead the list, as valuesStep takes values[0] for the row's place.
    QStringList columns{QStringLiteral("rowid")};
    for (const ColumnDef &c : table.columns)
        columns << quoted(c.name);
    const QString list = columns.join(u',');
    // The -1 lets the function take any number of arguments, since tables differ in their number
    // of columns.
    if (sqlite3_create_function(db.handle(), "vestrolo_values", -1, SQLITE_UTF8, &pass, nullptr, valuesStep, valuesFinal)
        != SQLITE_OK)
        throw StoreError(QStringLiteral("数据库不能检查备份中的数据。"));
    // The connection outlives this call but pass does not. Declared after pass, this guard is
    // destroyed before it, also when a query throws, so SQLite never keeps a pointer to a dead
    // Pass.
    struct Unregister {
        sqlite3 *db;
        ~Unregister() { sqlite3_create_function(db, "vestrolo_values", -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr); }
    } unregister{db.handle()};
    {
        // The leading comma is added only when there are sums, as a bare one would break the
        // SELECT.
        const QString also = alsoSums.isEmpty() ? QString() : u',' + alsoSums.join(u',');
        Statement all(db.handle(), QStringLiteral("SELECT count(*), %1(%2), vestrolo_values(%2)%3 FROM %4")
                                       .arg(sumFunction, list, also, from));
        // An aggregate without GROUP BY gives exactly one row, even for an empty table, so the
        // result of step() need not be tested; count is then 0.
        all.step();
        rows = all.integer(0);
        sum = all.value(1);
        // Column 2 is the NULL from vestrolo_values, so the further sums start at 3.
        for (int i = 0; alsoValues && i < alsoSums.size(); ++i)
            *alsoValues << all.value(3 + i);
    }
    if (pass.badRow >= 0) {
        const ColumnDef &column = table.columns[size_t(pass.badColumn)];
        // quote() gives the value as an SQL literal, so a text shows in quotes and can be told
        // from a number, and NULL is spelled out.
        Statement shown(db.handle(), QStringLiteral("SELECT quote(%1) FROM %2 WHERE rowid = ?").arg(quoted(column.name), from));
        shown.bind(1, pass.badRow);
        const QString value = shown.step() ? shown.text(0) : QString();
        // The value from the backup is put in with the last arg(), so a "%1" inside it is not
        // taken for a placeholder.
        findings.badValue = QStringLiteral("备份中表 %1 第 %2 行的 %3 %4：%5。")
                                .arg(table.name)
                                .arg(pass.badRow)
                                .arg(column.name, pass.badWhat, shownValue(value));
    }
    return findings;
}

QString RestoreChecks::twiceKeyQuery(const TableDef &table, const QString &from, Backend backend)
{
    const QString column = uniqueColumn(table);
    if (column.isEmpty())
        return {};
    // A voucher that passed its check has no trailing blanks (it ends in
    // its number), so its own column is the key and the table's index on
    // it gives the keys in order without a sort. Bytes compare as SQLite's
    // BINARY does on the server too.
    const bool voucher = column == Stays::voucher || column == Checkouts::voucher;
    const QString key = backend == Backend::Postgres ? QStringLiteral("rtrim(%1, ' ') COLLATE \"C\"").arg(quoted(column))
                        : voucher                    ? quoted(column)
                                                     : QStringLiteral("rtrim(%1, ' ')").arg(quoted(column));
    // The trimming is done in the inner query so that WHERE and GROUP BY see the trimmed key; k <>
    // '' drops NULL keys too. With the keys '205', '101', '205' and '101 ' the result is 101.
    return QStringLiteral("SELECT k FROM (SELECT %1 AS k FROM %2) AS keys WHERE k <> '' GROUP BY k HAVING count(*) > 1 "
                          "ORDER BY k LIMIT 1")
        .arg(key, from);
}

QString RestoreChecks::twiceKey(SqliteLink &db, const TableDef &table, const QString &from)
{
    const QString sql = twiceKeyQuery(table, from, Backend::SQLite);
    if (sql.isEmpty())
        return {};
    Statement twice(db.handle(), sql);
    return twice.step() ? twice.text(0) : QString();
}

// One list for each table from the start, so a table without any part simply has an empty list.
RestoreChecks::Findings::Findings() : m_parts(Schema::tables().size()) {}

void RestoreChecks::Findings::add(const TableDef &table, TableFindings part)
{
    const std::vector<TableDef> &tables = Schema::tables();
    // The position comes from the table's address, so `table` must be an element of
    // Schema::tables() itself; a copy of it would give a meaningless index.
    m_parts[size_t(&table - tables.data())].push_back(std::move(part));
}

// Within a table, bad values come first, then shared keys, empty vouchers and the number of
// administrators. A table in one part uses the twiceKey found there. With several parts, a key may
// occur once in each, which no single part can show, so twiceAcrossParts is asked instead.
QString RestoreChecks::Findings::firstViolation(const std::function<QString(const TableDef &)> &twiceAcrossParts) const
{
    const std::vector<TableDef> &tables = Schema::tables();
    for (size_t t = 0; t < tables.size(); ++t) {
        const TableDef &table = tables[t];
        const std::vector<TableFindings> &parts = m_parts[t];
        for (const TableFindings &part : parts)
            if (!part.badValue.isEmpty())
                return part.badValue;
        // A key that two rows share, the smallest of them told.
        const QString twice = parts.size() > 1 ? twiceAcrossParts(table) : parts.empty() ? QString() : parts.front().twiceKey;
        if (!twice.isEmpty())
            return QStringLiteral("备份中表 %1 的 %2“%3”出现了不止一次。").arg(table.name, uniqueColumn(table), twice);
        for (const TableFindings &part : parts)
            if (part.emptyVoucherRow >= 0)
                return QStringLiteral("备份中表 %1 第 %2 行的凭证号码是空的。").arg(table.name).arg(part.emptyVoucherRow);
        // Added up over the parts, as one administrator on each of two disks makes 2 and must be
        // refused. None at all is accepted.
        qint64 administrators = 0;
        for (const TableFindings &part : parts)
            administrators += part.administrators;
        if (administrators > 1)
            return QStringLiteral("备份中有 %1 个系统管理员（权限级别 1），只能有一个。").arg(administrators);
    }
    return {};
}

} // namespace vestrolo
