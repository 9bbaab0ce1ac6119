// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Durability under kill -9: a worker process saves check-ins and check-outs
// (each one transaction of the shape the desk screens write: the stay and
// its room, the check-out record, the stay settled and the room freed) and
// says which saves were acknowledged; another restores a backup again and
// again. The controller kills the worker at random moments, starts the
// program's store on the folder again and counts: saves acknowledged, saves
// lost (must be 0), integrity errors (0), restores half done (0), copies of
// backup files left in the data folder at the kill and after the next start
// (0).
//
//   build/bench/bench_durability [kills of saves] [kills of restores]
#include "store/backup/backupformat.h"
#include "store/backup/backupmedia.h"
#include "store/backup/backupwriter.h"
#include "store/backup/restorestaging.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/sql/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

#include <csignal>

using namespace vestrolo;

namespace {

const QString kFolder = QStringLiteral("/tmp/vestrolo-bench-durability");
QString data() { return kFolder + QStringLiteral("/database"); }
QString backups() { return kFolder + QStringLiteral("/bak/"); }

// --- the workers --------------------------------------------------------------

// Saves until killed, numbering from `first`; "ACK n" once a save is committed.
int saveWorker(qint64 first)
{
    Store &store = Store::open(data());
    Table stays = store.table(Tables::stays);
    Table rooms = store.table(Tables::rooms);
    Table checkouts = store.table(Tables::checkouts);
    for (qint64 n = first;; ++n) {
        const QString room = QString::number(100 + n % 50);
        const QString voucher = QStringLiteral("2003-07-17ZSD") + QString::number(n).rightJustified(4, u'0').right(4)
                                + QStringLiteral("-") + QString::number(n);
        {
            Transaction checkIn(store);
            stays.insert(Row()
                             .set(QStringLiteral("凭证号码"), voucher)
                             .set(QStringLiteral("房间号"), room)
                             .set(QStringLiteral("姓名"), QStringLiteral("住客%1").arg(n)));
            rooms.updateByKey(QStringLiteral("房间号"), room, Row().set(QStringLiteral("房态"), QStringLiteral("入住")));
            checkIn.commit();
        }
        std::printf("ACK %lld\n", n);
        std::fflush(stdout);
        if (n % 2 == 0) {
            Transaction checkOut(store);
            checkouts.insert(Row().set(QStringLiteral("凭证号码"), u'T' + voucher).set(QStringLiteral("房间号"), room));
            stays.updateByKey(QStringLiteral("凭证号码"), voucher, Row().set(QStringLiteral("是否结帐"), true));
            rooms.updateByKey(QStringLiteral("房间号"), room, Row().set(QStringLiteral("房态"), QStringLiteral("空闲")));
            checkOut.commit();
            std::printf("OUT %lld\n", n);
            std::fflush(stdout);
        }
    }
}

// Restores the last backup until killed; "RESTORED" after each.
int restoreWorker()
{
    Store &store = Store::open(data());
    std::vector<CatalogueEntry> entries;
    for (const Row &row : store.table(Tables::backupCatalogue).select())
        entries.push_back({row.text(QStringLiteral("diskinfo")).trimmed(), int(row.integer(QStringLiteral("diskno")))});
    const BackupTarget target = BackupTarget::fromTyped(backups());
    for (;;) {
        {
            RestoreStaging staging(store, entries);
            for (const CatalogueEntry &entry : entries)
                staging.add(target, entry);
            staging.replaceTables();
        }
        std::printf("RESTORED\n");
        std::fflush(stdout);
        // Something to take back next time.
        store.table(Tables::stays).remove(Condition::raw(QStringLiteral("rowid % 3 = 0")));
    }
}

// --- the controller -----------------------------------------------------------

struct Tally {
    int kills = 0;
    qint64 acknowledged = 0;
    qint64 checkOuts = 0;
    qint64 lost = 0;
    int integrityErrors = 0;
    int halfDone = 0;
    int copiesAtKill = 0;
    int copiesReadableByOthers = 0;
    int copiesAfterStart = 0;
    int restoresDone = 0;
};

int leftovers() { return int(QDir(data()).entryList({QStringLiteral("restore-*")}, QDir::Files).size()); }

// Copies of backup files that others than their owner may read.
int readableByOthers()
{
    int open = 0;
    for (const QFileInfo &copy : QDir(data()).entryInfoList({QStringLiteral("restore-*")}, QDir::Files))
        if (copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
            ++open;
    return open;
}

QProcess *startWorker(const QStringList &arguments)
{
    auto *worker = new QProcess;
    worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker->start(QCoreApplication::applicationFilePath(), arguments);
    worker->waitForStarted();
    return worker;
}

void kill9(QProcess *worker, int afterMs)
{
    QThread::msleep(ulong(afterMs));
    ::kill(pid_t(worker->processId()), SIGKILL);
    worker->waitForFinished();
}

// The folder as the next start finds it.
void checkAfter(Tally &tally, const std::function<void(Store &)> &more)
{
    tally.copiesAtKill += leftovers();
    tally.copiesReadableByOthers += readableByOthers();
    Store &store = Store::open(data());
    tally.copiesAfterStart += leftovers();
    QSqlQuery check = store.exec(QStringLiteral("PRAGMA integrity_check"));
    if (!check.next() || check.value(0).toString() != u"ok")
        ++tally.integrityErrors;
    more(store);
    Store::close();
}

void saves(int kills, Tally &tally)
{
    QSet<qint64> acknowledged;
    QSet<qint64> checkedOut;
    qint64 next = 1;
    auto *random = QRandomGenerator::global();
    for (int k = 0; k < kills; ++k) {
        QProcess *worker = startWorker({QStringLiteral("--save"), QString::number(next)});
        kill9(worker, 30 + int(random->bounded(250)));
        ++tally.kills;
        for (const QByteArray &line : worker->readAllStandardOutput().split('\n')) {
            if (line.startsWith("ACK "))
                acknowledged.insert(line.mid(4).toLongLong());
            else if (line.startsWith("OUT "))
                checkedOut.insert(line.mid(4).toLongLong());
        }
        delete worker;
        next = acknowledged.isEmpty() ? next : *std::max_element(acknowledged.begin(), acknowledged.end()) + 2;
        checkAfter(tally, [&](Store &store) {
            QSet<qint64> stored;
            QSet<qint64> settled;
            QSqlQuery q = store.exec(QStringLiteral("SELECT 凭证号码, 是否结帐 FROM tabdjb"));
            while (q.next()) {
                const qint64 n = q.value(0).toString().section(u'-', -1).toLongLong();
                stored.insert(n);
                if (q.value(1).toInt() != 0)
                    settled.insert(n);
            }
            QSqlQuery outs = store.exec(QStringLiteral("SELECT count(*) FROM tabtfd"));
            outs.next();
            tally.lost = 0;
            for (qint64 n : acknowledged)
                if (!stored.contains(n))
                    ++tally.lost;
            for (qint64 n : checkedOut)
                if (!settled.contains(n))
                    ++tally.lost;
            // A check-out is whole: its record exists exactly when its stay is settled.
            if (outs.value(0).toLongLong() != settled.size())
                ++tally.integrityErrors;
        });
    }
    tally.acknowledged = acknowledged.size();
    tally.checkOuts = checkedOut.size();
}

void restores(int kills, Tally &tally)
{
    // A house of 20,000 stays backed up once; every restore gives them back.
    QDir(kFolder).removeRecursively();
    QDir().mkpath(backups());
    qint64 all = 0;
    {
        Store &store = Store::open(data());
        Transaction fill(store);
        Table stays = store.table(Tables::stays);
        for (int i = 1; i <= 20000; ++i)
            stays.insert(
                Row()
                    .set(QStringLiteral("凭证号码"), QStringLiteral("2003-07-17ZSD%1").arg(i % 10000, 4, 10, QLatin1Char('0')))
                    .set(QStringLiteral("姓名"), QStringLiteral("住客%1").arg(i))
                    .set(QStringLiteral("详细地址"), QString(50, u'址')));
        fill.commit();
        // Unique vouchers: the sequence and a day for each ten thousand.
        store.exec(QStringLiteral("UPDATE tabdjb SET 凭证号码 = date('2003-07-17', '+' || (rowid / 10000) || ' days') || "
                                  "'ZSD' || substr('0000' || (rowid % 10000), -4)"));
        BackupWriter writer(store);
        const QString name = writer.newName(BackupTarget::fromTyped(backups()));
        writer.write(writer.plan(qint64(1) << 40), backups() + name + BackupFiles::extension(), name, 1);
        writer.record(backups());
        all = store.table(Tables::stays).count();
        Store::close();
    }
    auto *random = QRandomGenerator::global();
    for (int k = 0; k < kills; ++k) {
        // Between kills the stays are cut to two thirds, as the worker does after each restore.
        QProcess *worker = startWorker({QStringLiteral("--restore")});
        kill9(worker, 50 + int(random->bounded(1500)));
        ++tally.kills;
        tally.restoresDone += int(worker->readAllStandardOutput().count("RESTORED"));
        delete worker;
        checkAfter(tally, [&](Store &store) {
            const qint64 now = store.table(Tables::stays).count();
            // Either the whole backup or the rows before it: a count of the
            // cut is all - all/3 (or less, after several cuts).
            QSqlQuery q = store.exec(QStringLiteral("SELECT count(*) FROM tabdjb WHERE rowid % 3 = 0"));
            q.next();
            const bool whole = now == all;
            const bool before = q.value(0).toLongLong() == 0;
            if (!whole && !before)
                ++tally.halfDone;
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Clock::setFixed(QDateTime(QDate(2003, 7, 17), QTime(10, 0)));
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == u"--save")
        return saveWorker(arguments.value(2).toLongLong());
    if (arguments.value(1) == u"--restore")
        return restoreWorker();

    const int saveKills = arguments.value(1, QStringLiteral("250")).toInt();
    const int restoreKills = arguments.value(2, QStringLiteral("60")).toInt();
    QDir(kFolder).removeRecursively();
    {
        Store &store = Store::open(data());
        for (int r = 0; r < 50; ++r)
            store.table(Tables::rooms)
                .insert(Row()
                            .set(QStringLiteral("房间号"), QString::number(100 + r))
                            .set(QStringLiteral("房态"), QStringLiteral("空闲")));
        Store::close();
    }
    Tally saving;
    saves(saveKills, saving);
    Tally restoring;
    restores(restoreKills, restoring);

    std::printf("kill -9 during saves and restores\n");
    std::printf("%-10s %6s %12s %10s %6s %10s %10s %14s %14s %16s\n", "loop", "kills", "acknowledged", "check-outs", "lost",
                "integrity", "half done", "copies at kill", "others may read", "after next start");
    std::printf("%-10s %6d %12lld %10lld %6lld %10d %10s %14s %14s %16s\n", "saves", saving.kills, saving.acknowledged,
                saving.checkOuts, saving.lost, saving.integrityErrors, "-", "-", "-", "-");
    std::printf("%-10s %6d %12d %10s %6s %10d %10d %14d %14d %16d\n", "restores", restoring.kills, restoring.restoresDone, "-",
                "-", restoring.integrityErrors, restoring.halfDone, restoring.copiesAtKill, restoring.copiesReadableByOthers,
                restoring.copiesAfterStart);
    return 0;
}
