// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Finding a guest of the register: by a whole ID number and by the
// beginning of a name, as 客史档案 and 从客史填入 do (House::findGuests,
// the rows read and converted), beside the sqlite3 tool running the same
// query on the same file and, as the tool's whole milliseconds are too
// coarse for it, SQLite's C API stepping through the same query's rows, in
// turns. The register holds a guest for three
// stays in ten, so 300,000 guests beside 1,000,000 stays.
#include "benchkit.h"
#include "house.h"
#include "house/guests.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/guests.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <sqlite3.h>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

constexpr int kRounds = 7;

class Silent : public MessageBackend {
public:
    bool show(BoxKind, QWidget *, const QString &, const QString &) override { return false; }
};

// Three stays in ten give the register a guest, with the stay's name, ID and
// phone; the register is made again for each run from the house's copy.
qint64 fillRegister(Store &store)
{
    store.exec(QStringLiteral("DELETE FROM vestrolo_guests"));
    store.exec(QStringLiteral(
        "INSERT INTO vestrolo_guests (\"证件名称\", \"证件号码\", \"姓名\", \"性别\", \"民族\", \"出生日期\", \"住址\", \"国籍\", "
        "\"签证种类\", \"签证有效期\", \"联系电话\", \"工作单位\", \"备注\", \"黑名单\", \"黑名单原因\", \"最近日期\") "
        "SELECT \"证件名称\", \"证件号码\", \"姓名\", '', '', '', \"详细地址\", '', '', '', \"联系电话\", \"工作单位\", '', 0, '', "
        "\"住宿日期\" FROM tabdjb WHERE rowid % 10 < 3"));
    QSqlQuery count = store.exec(QStringLiteral("SELECT count(*) FROM vestrolo_guests"));
    count.next();
    return count.value(0).toLongLong();
}

// The query's rows stepped through by SQLite's C API, every column read, in ms.
double stepThroughMs(sqlite3 *db, const QString &query, const QVariantList &values)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray sql = query.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db));
    std::vector<QByteArray> bound;
    for (const QVariant &value : values)
        bound.push_back(value.toString().toUtf8());
    for (size_t i = 0; i < bound.size(); ++i)
        sqlite3_bind_text(statement, int(i) + 1, bound[i].constData(), int(bound[i].size()), SQLITE_STATIC);
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            bytes += sqlite3_column_bytes(statement, c);
    sqlite3_finalize(statement);
    if (bytes < 0)
        std::printf("?");
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Messages::setBackend(std::make_unique<Silent>());
    const std::vector<qint64> sizes = sizesFrom(argc, argv);
    printLoad("the start");
    std::vector<std::pair<QString, Paired>> goals;
    for (const qint64 stays : sizes) {
        Store &store = openHouse({1000, stays});
        const qint64 guests = fillRegister(store);
        // A guest of the register (stay 3 of every ten has one), and the
        // beginning of a name: its first two characters.
        QSqlQuery some = store.exec(QStringLiteral("SELECT \"证件号码\", \"姓名\" FROM vestrolo_guests WHERE rowid = ?"), {guests / 2});
        some.next();
        const QString number = some.value(0).toString().trimmed();
        const QString beginning = some.value(1).toString().trimmed().left(2);
        some.finish();

        std::printf("\nthe guest register, %lld guests beside %lld stays (%d rounds in turns; medians in ms; the ratio is "
                    "the median of the rounds' ratios, lowest-highest)\n\n",
                    guests, stays, kRounds);
        std::printf("| search | value | guests found | House::findGuests | sqlite3 tool | ratio | SQLite C API | ratio |\n"
                    "|---|---|---:|---:|---:|---:|---:|---:|\n");
        struct Case {
            const char *name;
            House::GuestSearch how;
            QString value;
        };
        for (const Case &c : {Case{"id", House::GuestSearch::IdNumber, number},
                              Case{"name-beginning", House::GuestSearch::NameBeginning, beginning}}) {
            size_t found = House::findGuests(store, c.how, c.value).size(); // once untimed: warm caches
            // The tool runs the query findGuests runs, with its values bound.
            QString sql;
            QVariantList values;
            const TableDef &def = Schema::table(Guests::table);
            if (c.how == House::GuestSearch::IdNumber) {
                const Condition whole = Condition::whole(def, Guests::idNumber, c.value);
                sql = whole.sql;
                values = whole.values;
            } else {
                sql = QStringLiteral("(\"姓名\" >= ? AND \"姓名\" < ?)");
                values = {c.value, QString(c.value + QChar(0xDBFF) + QChar(0xDFFF))};
            }
            const QString query = QStringLiteral("SELECT * FROM main.vestrolo_guests WHERE %1 ORDER BY \"姓名\"").arg(sql);
            const Paired p = alternatePair(
                kRounds, [&] { return onceMs([] {}, [&] { found = House::findGuests(store, c.how, c.value).size(); }); },
                [&] { return sqliteToolMs(store.databasePath(), {{query, values}}, 1, true); });
            const Paired api = alternatePair(
                kRounds, [&] { return onceMs([] {}, [&] { found = House::findGuests(store, c.how, c.value).size(); }); },
                [&] { return stepThroughMs(handleOf(store), query, values); });
            std::printf("| %s | %s | %zu | %.2f | %.2f | %s | %.3f | %s |\n", c.name, qPrintable(c.value), found, p.measured,
                        p.reference, qPrintable(p.ratioText()), api.reference, qPrintable(api.ratioText()));
            if (stays == 1000000)
                goals.push_back({QStringLiteral("guest-%1-ms").arg(QLatin1String(c.name)), api});
        }
        Store::close();
    }
    printLoad("the end");
    for (const auto &[name, p] : goals)
        goal(name, p.measured, 10,
             QStringLiteral("House::findGuests alone, the call to its rows converted; SQLite's C API on the same query: "
                            "%1 ms, ratio %2")
                 .arg(p.reference, 0, 'f', 3)
                 .arg(p.ratioText()));
    return 0;
}
