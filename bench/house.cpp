// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house.h"

#include "store/sql/schema.h"
#include "store/sql/table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace vestrolo::bench {

namespace {

// Fills a hotel database with synthetic rows and opens a fresh working copy of it for each caller.
// openHouse looks for a cached database of the wanted size, has build create it through bulkInsert
// when there is none, and copies it to a work folder. Every value is computed from a row number,
// so the same size gives the same rows. Stays, check-outs and ledger lines derive guest, room,
// date and voucher from the same stay index, so a change to one formula has to be carried through
// all three.
const QString kSurnames =
    QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔"
                   "钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
// The lengths of both strings enter the arithmetic of guestName, so adding a character changes
// which number gives which name.
const QString kGiven =
    QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉萍红梅鑫波斌宇浩凯健俊帆帅旭宁龙林欣佳琳");

// Inserts rows with one prepared statement; `fill` gives the stored values
// of row i in column order.
void bulkInsert(Store &store, const TableDef &table, qint64 count, const std::function<void(qint64, QVariantList &)> &fill)
{
    // One mark for each column of the table, so fill has to append exactly that many values in the
    // table's order.
    QStringList marks;
    for (size_t i = 0; i < table.columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(store.connection());
    insert.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table.qualifiedName(), marks.join(u',')));
    QVariantList values;
    store.exec(QStringLiteral("BEGIN"));
    for (qint64 i = 0; i < count; ++i) {
        values.clear();
        fill(i, values);
        for (int c = 0; c < values.size(); ++c) {
            const QVariant &value = values[c];
            // A null text would bind as NULL; columns hold '' for empty text.
            const bool nullText = value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull();
            insert.bindValue(c, nullText ? QVariant(QStringLiteral("")) : value);
        }
        if (!insert.exec())
            qFatal("insert into %s failed", qPrintable(table.name));
        // Ends a transaction after each 50,000 rows (i = 49999, 99999 and so on) to bound its
        // size. A new one begins even if no row is left, so the final COMMIT always has a
        // transaction to close.
        if (i % 50000 == 49999) {
            store.exec(QStringLiteral("COMMIT"));
            store.exec(QStringLiteral("BEGIN"));
        }
    }
    store.exec(QStringLiteral("COMMIT"));
}

QString roomNumber(int i) { return QString::number(1001 + i); }
// Of every 20 rooms 8 are occupied, 1 is under repair and 11 are free. The repair room never takes
// an occupied one's place, as 19 % 5 is 4.
QString statusOf(int room)
{
    return room % 20 == 19 ? QStringLiteral("维修") : room % 5 < 2 ? QStringLiteral("入住") : QStringLiteral("空闲");
}

// Puts 370 stays on each day while the serial runs on from 1 to 9999. Index 370 gives
// 2000-01-02ZSD0371. Index 9999 starts again at 0001, but by then the date is 2000-01-28, so no
// voucher repeats.
QString voucher(qint64 i)
{
    const QDate day = QDate(2000, 1, 1).addDays(i / 370);
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("ZSD")
           + QStringLiteral("%1").arg(i % 9999 + 1, 4, 10, QLatin1Char('0'));
}

// Each list of values below follows the column order of its table, since the INSERT names no
// columns; a change to the schema has to be repeated here.
void build(Store &store, const HouseSize &size)
{
    const QString kinds[] = {QStringLiteral("折扣"), QStringLiteral("招待"), QStringLiteral("挂帐")};
    const QString types[] = {QStringLiteral("标准间"), QStringLiteral("单人间"), QStringLiteral("豪华间"),
                             QStringLiteral("套房")};
    // Types and prices are both picked by room index modulo 4, so a stay carries the type and
    // price of its room.
    const qint64 prices[] = {12000, 9000, 26000, 48000};

    bulkInsert(store, Schema::table(Tables::roomTypes), 4, [&](qint64 i, QVariantList &v) {
        v << QStringLiteral("LX%1").arg(i + 1, 5, 10, QLatin1Char('0')) << types[i] << prices[i] << QString();
    });
    bulkInsert(store, Schema::table(Tables::rooms), size.rooms, [&](qint64 i, QVariantList &v) {
        v << roomNumber(int(i)) << types[i % 4] << prices[i % 4] << statusOf(int(i)) << QStringLiteral("空调 电视") << QString()
          << QString() << QString();
    });
    // Open stays first belong to the occupied rooms; every later stay is settled.
    std::vector<int> occupied;
    for (int r = 0; r < size.rooms; ++r)
        if (statusOf(r) == u"入住")
            occupied.push_back(r);
    // Limited by the number of stays: 1000 rooms have 400 occupied ones, but with only 100 stays
    // just 100 are open and none is settled.
    const qint64 open = std::min<qint64>(qint64(occupied.size()), size.stays);
    // The open stays are the last ones. With 1000 rooms and 10000 stays, indexes 9600 to 9999 go
    // through the occupied list, one room each, so 9602 gets room index 5; before that stay 1234
    // simply gets 234.
    auto roomOfStay = [&](qint64 i) {
        return i >= size.stays - open ? occupied[size_t(i - (size.stays - open))] : int(i % size.rooms);
    };
    // The same day formula as in voucher, so that the date inside a voucher is the day its stay
    // starts.
    auto stayDate = [](qint64 i) { return QDate(2000, 1, 1).addDays(i / 370); };

    bulkInsert(store, Schema::table(Tables::stays), size.stays, [&](qint64 i, QVariantList &v) {
        const int room = roomOfStay(i);
        const qint64 price = prices[room % 4];
        const QString day = stayDate(i).toString(QStringLiteral("yyyy-MM-dd"));
        const bool settled = i < size.stays - open;
        // The number after 3301 is padded to 14 digits, 18 in all: stay 1 gets 3301 followed by
        // 00000000007919. Every tenth stay gets the last of the kinds, which the ledger lines
        // below rely on.
        v << voucher(i) << guestName(i) << QStringLiteral("身份证")
          << QStringLiteral("3301%1").arg(i * 7919 % 100000000000000LL, 14, 10, QLatin1Char('0'))
          << QStringLiteral("杭州市西湖区") << QStringLiteral("出差") << roomNumber(room) << types[room % 4]
          << QStringLiteral("1380000%1").arg(i % 10000, 4, 10, QLatin1Char('0')) << QStringLiteral("某某公司") << price << day
          << QStringLiteral("14:00:00") << 200 << price * 2 << 10000 << price * 2 << 50000
          << stayDate(i).addDays(1).toString(QStringLiteral("yyyy-MM-dd"))
          << stayDate(i).addDays(2).toString(QStringLiteral("yyyy-MM-dd")) << QString() << (settled ? 1 : 0) << day
          << QStringLiteral("14:00:00") << kinds[i % 10 == 0 ? 2 : 0] << QStringLiteral("12:00:00") << QStringLiteral("12:00:00")
          << QStringLiteral("张三");
    });
    const qint64 settledStays = size.stays - open;
    // Indexes 0 to settledStays - 1 are exactly the settled stays, so row i here repeats the
    // guest, room and price of stay i, and its number is that stay's voucher with a T in front.
    bulkInsert(store, Schema::table(Tables::checkouts), settledStays, [&](qint64 i, QVariantList &v) {
        const int room = roomOfStay(i);
        const qint64 price = prices[room % 4];
        const QString day = stayDate(i).toString(QStringLiteral("yyyy-MM-dd"));
        v << QString(u'T' + voucher(i)) << guestName(i) << QStringLiteral("身份证")
          << QStringLiteral("3301%1").arg(i * 7919 % 100000000000000LL, 14, 10, QLatin1Char('0'))
          << QStringLiteral("杭州市西湖区") << QStringLiteral("某某公司") << QStringLiteral("出差") << roomNumber(room)
          << types[room % 4] << price << day << QStringLiteral("14:00:00") << 200 << price * 2 << kinds[i % 10 == 0 ? 2 : 0]
          << 10000 << price * 2 << 0 << 0 << 0 << 0 << 0 << price * 2 << 50000 << 50000 - price * 2
          << stayDate(i).addDays(2).toString(QStringLiteral("yyyy-MM-dd")) << QStringLiteral("11:30:00") << QString()
          << QStringLiteral("13800000000") << QStringLiteral("张三");
    });
    // Rounded up because index 0 counts too: 9600 settled stays give 960 lines and 9601 give 961.
    // Line n belongs to stay n * 10, matching the i % 10 == 0 test above.
    const qint64 ledgerLines = (settledStays + 9) / 10;
    bulkInsert(store, Schema::table(Tables::ledger), ledgerLines, [&](qint64 n, QVariantList &v) {
        const qint64 i = n * 10;
        const qint64 price = prices[roomOfStay(i) % 4];
        // The difference uses the same 50000 that the stay and check-out rows carry, so it may be
        // negative: a price of 12000 gives -26000, one of 48000 gives 46000.
        v << stayDate(i).addDays(2).toString(QStringLiteral("yyyy-MM-dd")) << QStringLiteral("协作单位%1").arg(n % 50 + 1)
          << QStringLiteral("住宿时间:00.01.01 住宿天数:2.00") << price * 2 << price * 2 - 50000 << 0 << price * 2 - 50000
          << guestName(i) << QStringLiteral("身份证") << QStringLiteral("330100000000000000") << voucher(i)
          << QStringLiteral("11:30:00") << QStringLiteral("标准间") << price << 0;
    });
}

} // namespace

QString cacheRoot()
{
    const QString named = qEnvironmentVariable("VESTROLO_BENCH_CACHE");
    // A variable that is set but empty counts as not set.
    return named.isEmpty() ? QStringLiteral("/tmp/vestrolo-bench") : named;
}

// Reads n like a number with mixed digits: the surname changes fastest, then the first given
// character, then the second. n = 0 takes the first surname and the first given character twice,
// and n = 1 moves only the surname on. n must not be negative.
QString guestName(qint64 n)
{
    const qint64 s = n % kSurnames.size();
    const qint64 g1 = (n / kSurnames.size()) % kGiven.size();
    // Taken modulo one more than there are characters; the extra value stands for a name with no
    // second given character.
    const qint64 g2 = (n / (kSurnames.size() * kGiven.size())) % (kGiven.size() + 1);
    QString name = kSurnames.at(s) + kGiven.at(g1);
    if (g2 < kGiven.size())
        name += kGiven.at(g2);
    return name;
}

Store &openHouse(const HouseSize &size, const QString &cacheFolder)
{
    // The folder name carries only the two counts, so after a change to build an existing cache
    // has to be deleted before the new rows appear.
    const QString cached = QStringLiteral("%1/house-%2-%3").arg(cacheFolder).arg(size.rooms).arg(size.stays);
    const QString work = cached + QStringLiteral("-work");
    if (!QFile::exists(cached + QStringLiteral("/roommanage.sqlite"))) {
        std::fprintf(stderr, "building a house of %d rooms and %lld stays ...\n", size.rooms, size.stays);
        // Clears whatever else an earlier build left in the folder, so the new database starts
        // from nothing.
        QDir(cached).removeRecursively();
        Store &store = Store::open(cached);
        build(store, size);
        // Moves the write-ahead log into the database file, because only the two .sqlite files are
        // copied below and rows still in the log would be lost.
        store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Store::close();
    }
    // A store left open by an earlier call may be using the work folder that is removed next. The
    // reference that call returned must not be used any more.
    Store::close();
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    // QFile::copy does not overwrite an existing file, which is why the work folder is emptied
    // first.
    for (const QString &name : {QStringLiteral("roommanage.sqlite"), QStringLiteral("bak.sqlite")})
        QFile::copy(cached + u'/' + name, work + u'/' + name);
    // Without statistics, as an installation has them (the application
    // never gathers any): the plans measured are those a house gets.
    Store &store = Store::open(work);
    store.exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    return store;
}

// Takes the minimum because other load on the machine can only make a run slower. With repeat at 0
// the starting value 1e18 comes back.
double fastestMs(const std::function<void()> &work, int repeat)
{
    double best = 1e18;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace vestrolo::bench
