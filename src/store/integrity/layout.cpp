// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/integrity/layout.h"

#include "store/sql/row.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/trail/trail.h"

#include <QDir>
#include <QSqlQuery>

namespace vestrolo {

namespace {

// Works out what the tables on disk lack against the schema, and carries it out. plan() reads the
// format number, then runs compare() on `main` and on `bakdb`, which adds statements in the order
// they must run or sets a refusal. A refusal empties the statements, so upToDate() is true for a
// refused plan as well, and a caller has to look at `refusal` itself. apply() runs the statements
// in one transaction.
bool storedAsText(const ColumnDef &column)
{
    return column.isText() || column.type == ColumnType::Date || column.type == ColumnType::DateTime;
}

QString columnSql(const ColumnDef &column)
{
    // The default is needed as well as NOT NULL: SQLite adds a NOT NULL column to an existing
    // table only with a default that is not null, and the old rows then read as '' or 0.
    return quoted(column.name)
           + (storedAsText(column) ? QStringLiteral(" TEXT NOT NULL DEFAULT ''") : QStringLiteral(" INTEGER NOT NULL DEFAULT 0"));
}

// SQLite's affinity of a declared type.
QString affinity(const QString &declared)
{
    // The order of the tests is SQLite's own and matters, as the first match wins. "VARCHAR(20)"
    // gives TEXT, while "DATETIME" matches none and ends as NUMERIC, which compare() refuses for a
    // date column that needs TEXT.
    const QString type = declared.toUpper();
    if (type.contains(QStringLiteral("INT")))
        return QStringLiteral("INTEGER");
    if (type.contains(QStringLiteral("CHAR")) || type.contains(QStringLiteral("CLOB")) || type.contains(QStringLiteral("TEXT")))
        return QStringLiteral("TEXT");
    if (type.isEmpty() || type.contains(QStringLiteral("BLOB")))
        return QStringLiteral("BLOB");
    if (type.contains(QStringLiteral("REAL")) || type.contains(QStringLiteral("FLOA")) || type.contains(QStringLiteral("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

// Ends each refusal, and holds true because plan() only reads.
const QString kNothingWritten = QStringLiteral("程序没有改动任何数据，将要结束。");

// The tables of one database file and what they need.
void compare(Store &store, const QString &schema, const std::vector<const TableDef *> &tables, Layout::Plan &plan)
{
    // A refusal returns at once and leaves the statements gathered so far in the plan; plan()
    // clears them.
    for (const TableDef *def : tables) {
        QString kind;
        {
            QSqlQuery q =
                store.exec(QStringLiteral("SELECT type FROM %1.sqlite_master WHERE name = ?").arg(quoted(schema)), {def->name});
            if (q.next())
                kind = q.value(0).toString();
        }
        if (kind.isEmpty()) {
            // The index loop below runs for a new table too. It finds none of its indexes and puts
            // their statements after this one, so the table exists by the time they run.
            plan.statements << Layout::createTableSql(*def, schema);
            plan.changes << QStringLiteral("建立表 %1").arg(def->name);
            if (def->name == Tables::ownUnit)
                plan.ownUnitRowNeeded = true;
        } else if (kind != u"table") {
            // Tables, indexes and views share one set of names in SQLite, so a view of this name
            // would make CREATE TABLE fail.
            plan.refusal =
                QStringLiteral("数据库中的 %1 不是数据表，本程序不能使用这个数据库。").arg(def->name) + kNothingWritten;
            return;
        } else {
            QStringList present;
            QSqlQuery info = store.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(schema), quoted(def->name)));
            while (info.next()) {
                const QString name = info.value(1).toString();
                const QString declared = info.value(2).toString();
                present << name;
                const ColumnDef *column = def->column(name);
                if (!column) {
                    plan.refusal =
                        QStringLiteral("表 %1 有本程序不认识的列 %2，这个数据库可能是较新版本的程序建立的。").arg(def->name, name)
                        + kNothingWritten;
                    return;
                }
                const QString needed = storedAsText(*column) ? QStringLiteral("TEXT") : QStringLiteral("INTEGER");
                // Affinities are compared rather than the declared words, so a column declared
                // "VARCHAR(20)" passes where TEXT is needed.
                if (affinity(declared) != needed) {
                    plan.refusal = QStringLiteral("表 %1 的列 %2 的类型是 %3，本程序需要 %4，不能自动更新。")
                                       .arg(def->name, name, declared.isEmpty() ? QStringLiteral("（未定）") : declared, needed)
                                   + kNothingWritten;
                    return;
                }
            }
            for (const ColumnDef &column : def->columns) {
                if (present.contains(column.name))
                    continue;
                // SQLite puts an added column last, so the order on disk can differ from the order
                // in `def`.
                plan.statements << QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3")
                                       .arg(quoted(schema), quoted(def->name), columnSql(column));
                plan.changes << QStringLiteral("表 %1 加上列 %2").arg(def->name, column.name);
            }
        }
        for (const std::vector<IndexDef> *indexes : {&def->indexTags, &def->extraIndexes}) {
            for (const IndexDef &index : *indexes) {
                // Only the name is looked up, so an index whose columns change in the schema needs
                // a new name to be built again.
                QSqlQuery q = store.exec(
                    QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'index' AND name = ?").arg(quoted(schema)),
                    {index.name});
                q.next();
                if (q.value(0).toInt() == 0) {
                    plan.statements << Layout::createIndexSql(*def, index, schema);
                    plan.changes << QStringLiteral("表 %1 建立索引 %2").arg(def->name, index.name);
                }
            }
        }
    }
}

} // namespace

QString Layout::createTableSql(const TableDef &table, const QString &schema)
{
    QStringList columns;
    for (const ColumnDef &c : table.columns)
        columns << columnSql(c);
    return QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(quoted(schema), quoted(table.name), columns.join(QStringLiteral(", ")));
}

QString Layout::createIndexSql(const TableDef &table, const IndexDef &index, const QString &schema)
{
    QStringList columns;
    for (const QString &c : index.columns)
        columns << quoted(c);
    // In SQLite the schema stands before the index's name; the table after ON is looked for in
    // that same schema and takes no prefix.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)")
        .arg(quoted(schema), quoted(index.name), quoted(table.name), columns.join(u','));
}

Layout::Plan Layout::plan(Store &store)
{
    Plan plan;
    {
        QSqlQuery version = store.exec(QStringLiteral("PRAGMA main.user_version"));
        version.next();
        const int found = version.value(0).toInt();
        // A file whose number was never set reads 0, which is below kVersion 1 and gets the
        // statement; 1 adds nothing, and 2 is refused before any table is looked at.
        if (found > kVersion) {
            plan.refusal = QStringLiteral("数据库 %1 是较新版本的程序建立的（格式 %2），本程序只能使用格式 %3 及以前的数据库。")
                               .arg(QDir::toNativeSeparators(store.databasePath()))
                               .arg(found)
                               .arg(kVersion)
                           + kNothingWritten;
            return plan;
        }
        if (found < kVersion)
            plan.statements << QStringLiteral("PRAGMA main.user_version = %1").arg(kVersion);
    }
    // The pointers are used after this loop, so the definitions have to live on in Schema.
    std::vector<const TableDef *> main;
    for (const TableDef &def : Schema::tables())
        main.push_back(&def);
    compare(store, QStringLiteral("main"), main, plan);
    // Skipped after a refusal, so that its text is not replaced by one about the second file.
    if (plan.refusal.isEmpty())
        compare(store, QStringLiteral("bakdb"), {&Schema::bak(), &Schema::backupInfo()}, plan);
    if (!plan.refusal.isEmpty())
        plan.statements.clear();
    return plan;
}

void Layout::apply(Store &store, const Plan &plan)
{
    if (plan.upToDate())
        return;
    Transaction transaction(store);
    // The format number is kept in the database file and set within the transaction, so it changes
    // together with the tables.
    for (const QString &statement : plan.statements)
        store.exec(statement);
    // The tables' first row is the layout's, not a write to record.
    if (plan.ownUnitRowNeeded) {
        Trail::Unrecorded layout;
        // Comes after the statements, since one of them creates this table.
        store.table(Tables::ownUnit).insert(Row());
    }
    transaction.commit();
}

} // namespace vestrolo
