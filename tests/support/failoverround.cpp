// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "failoverround.h"

#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/sql/table.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vestrolo::test {

namespace {

// Plays a failover with real processes. run() starts the pair, makes the database and starts the
// given program once per desk; each of these processes enters runDesk(), saves under numbered
// vouchers and prints an ACK or FAIL line per save. run() gathers these lines through readDesk()
// while it kills the primary and promotes the standby, then ends the desks by creating a stop
// file. Last it compares the vouchers acknowledged with the rows the new primary holds.
const QString kDatabase = QStringLiteral("roommanage");
const QString kScript = QStringLiteral(VESTROLO_SOURCE_DIR "/scripts/pgcluster.sh");

// Returns the output lines without empty ones. A failed start, a run over 120 seconds or a nonzero
// exit gives an empty list and sets trouble; success leaves trouble as it was, so an earlier
// message survives later calls.
QStringList script(const QStringList &arguments, QString *trouble)
{
    QProcess bash;
    bash.start(QStringLiteral("bash"), QStringList{kScript} + arguments);
    if (!bash.waitForFinished(120000) || bash.exitCode() != 0) {
        *trouble = QStringLiteral("pgcluster.sh %1: %2").arg(arguments.join(u' '), QString::fromUtf8(bash.readAllStandardError()));
        return {};
    }
    return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A statement on the pair, through whichever of them takes writes: the
// first column of its rows, or nullopt when it failed.
std::optional<QStringList> onPair(const QString &connection, const QString &database, const QString &sql)
{
    const QString name = QStringLiteral("vestrolo-failover-check");
    std::optional<QStringList> values;
    {
        // The inner block destroys the query and the connection object before removeDatabase(),
        // which frees the fixed name for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setConnectOptions(connection + QStringLiteral(" dbname=") + database);
        QSqlQuery query(db);
        if (db.open() && query.exec(sql)) {
            // Set before reading any row, so a statement without rows, such as CREATE DATABASE,
            // gives an empty list and not nullopt.
            values.emplace();
            while (query.next())
                values->append(query.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

struct Desk {
    std::unique_ptr<QProcess> process;
    QSet<QString> acknowledged;
    int refused = 0;
    qint64 firstAfterPromotion = 0; // ms since the epoch, 0 until then
    QByteArray pending;
};

// Takes in what a desk has printed since the last call: "ACK D2-5 1000" records voucher D2-5 as
// saved at 1000 ms, "FAIL D2-5 0" counts one refusal. A line whose end has not arrived yet waits
// in pending.
void readDesk(Desk &desk, qint64 promotedAt)
{
    desk.pending += desk.process->readAllStandardOutput();
    qsizetype end;
    while ((end = desk.pending.indexOf('\n')) >= 0) {
        const QStringList words = QString::fromUtf8(desk.pending.left(end)).split(u' ');
        desk.pending.remove(0, end + 1);
        if (words.size() == 3 && words[0] == u"FAIL")
            ++desk.refused;
        if (words.size() != 3 || words[0] != u"ACK")
            continue;
        desk.acknowledged.insert(words[1]);
        const qint64 at = words[2].toLongLong();
        // The desk's own time stamp is compared, not the time of reading, so a line read late does
        // not distort the result. Only the first such save is kept.
        if (promotedAt > 0 && at >= promotedAt && desk.firstAfterPromotion == 0)
            desk.firstAfterPromotion = at;
    }
}

} // namespace

int FailoverRound::runDesk(const QStringList &arguments)
{
    if (arguments.value(0) != u"--failover-desk")
        return -1;
    // While the server is gone every save warns of the connection closed.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        // Critical and fatal messages still go to stderr; stdout carries nothing but the ACK and
        // FAIL lines.
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    const QString number = arguments.value(1);
    const QString connection = arguments.value(2);
    const QString stopFile = arguments.value(3);
    const QTemporaryDir folder;
    Store *opened = nullptr;
    // Up to 100 tries with 100 ms between them; a desk that still has no store exits with 1.
    for (int attempt = 0; !opened && attempt < 100; ++attempt) {
        try {
            opened = &Store::open(DatabaseLocation::server(connection, folder.path(), kDatabase));
        } catch (const StoreError &) {
            QThread::msleep(100);
        }
    }
    if (!opened)
        return 1;
    Store &store = *opened;
    Table stays = store.table(Tables::stays);
    Table checkouts = store.table(Tables::checkouts);
    // Each save writes two rows in one transaction, as a check-out writes
    // its record and settles the stay: both are there or neither.
    for (qint64 n = 1; !QFile::exists(stopFile); ++n) {
        // Desk 2 names its fifth save "D2-5". The number moves on after a refusal too, so a
        // voucher stands for one save only and can be looked up afterwards.
        const QString voucher = QStringLiteral("D%1-%2").arg(number).arg(n);
        try {
            store.retrying([&] {
                // The transaction is made inside the retried function, so each attempt begins one
                // of its own.
                Transaction save(store);
                stays.insert(Row().set(QStringLiteral("凭证号码"), voucher).set(QStringLiteral("房间号"), number));
                checkouts.insert(Row().set(QStringLiteral("凭证号码"), voucher).set(QStringLiteral("房间号"), number));
                save.commit();
            });
            // Printed only after the commit has returned; that is why an acknowledged voucher
            // missing later counts as lost.
            std::printf("ACK %s %lld\n", qPrintable(voucher), QDateTime::currentMSecsSinceEpoch());
        } catch (const StoreError &) {
            // The clerk is told the save did not go through and saves again.
            std::printf("FAIL %s 0\n", qPrintable(voucher));
            QThread::msleep(50);
        }
        // Output to a pipe is buffered in blocks, so without the flush run() would see the lines
        // late.
        std::fflush(stdout);
    }
    Store::close();
    return 0;
}

FailoverRound::Outcome FailoverRound::run(const QString &program, int desks)
{
    Outcome outcome;
    const QStringList pair = script({QStringLiteral("start-pair")}, &outcome.trouble);
    if (pair.size() != 3)
        return outcome;
    const QString &primary = pair[0], &standby = pair[1], &connection = pair[2];
    auto stopPair = [&] {
        QString ignored;
        script({QStringLiteral("stop"), primary}, &ignored);
        script({QStringLiteral("stop"), standby}, &ignored);
    };
    // The new database does not exist yet, so the statement goes through "postgres". PostgreSQL
    // needs template0 when encoding or locale may differ from the template's.
    if (!onPair(connection, QStringLiteral("postgres"),
                QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(kDatabase))) {
        outcome.trouble = QStringLiteral("the pair's database cannot be made");
        stopPair();
        return outcome;
    }
    const QTemporaryDir marks;
    const QString stopFile = marks.path() + QStringLiteral("/stop");
    std::vector<Desk> running(static_cast<size_t>(desks));
    for (int d = 0; d < desks; ++d) {
        running[size_t(d)].process = std::make_unique<QProcess>();
        running[size_t(d)].process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        running[size_t(d)].process->start(program, {QStringLiteral("--failover-desk"), QString::number(d + 1), connection, stopFile});
    }
    qint64 promotedAt = 0;
    // Reads every desk at least once, even with a short ms. It sees promotedAt by reference, so
    // calls after the promotion use the new value.
    auto readAll = [&](int ms) {
        QElapsedTimer waited;
        waited.start();
        do {
            for (Desk &desk : running) {
                desk.process->waitForReadyRead(20);
                readDesk(desk, promotedAt);
            }
        } while (waited.elapsed() < ms);
    };
    // Every desk saving before the primary goes.
    QElapsedTimer started;
    started.start();
    auto everyDesk = [&](const std::function<bool(const Desk &)> &done) {
        return std::all_of(running.begin(), running.end(), done);
    };
    // Goes on after 30 seconds even if a desk has fewer than 20 saves.
    while (started.elapsed() < 30000 && !everyDesk([](const Desk &d) { return d.acknowledged.size() >= 20; }))
        readAll(50);
    // Taken before the kill script runs, while promotedAt is taken after the promote script
    // returns, so the time since the kill includes both scripts.
    const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
    script({QStringLiteral("kill"), primary}, &outcome.trouble);
    readAll(300);
    script({QStringLiteral("promote"), standby}, &outcome.trouble);
    promotedAt = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer back;
    back.start();
    while (back.elapsed() < 20000 && !everyDesk([](const Desk &d) { return d.firstAfterPromotion > 0; }))
        readAll(50);
    readAll(300);
    QFile(stopFile).open(QIODevice::WriteOnly);
    for (Desk &desk : running) {
        if (!desk.process->waitForFinished(20000))
            desk.process->kill();
        // Read once more after the wait, or the lines printed since the last readAll() would be
        // missing from the counts.
        readDesk(desk, promotedAt);
    }
    // What the new primary holds.
    const std::optional<QStringList> stayRows = onPair(connection, kDatabase, QStringLiteral("SELECT \"凭证号码\" FROM tabdjb"));
    const std::optional<QStringList> checkoutRows = onPair(connection, kDatabase, QStringLiteral("SELECT \"凭证号码\" FROM tabtfd"));
    if (!stayRows || !checkoutRows)
        outcome.trouble = QStringLiteral("the new primary cannot be read");
    // If a table could not be read, its list is empty and the counts below mean nothing; trouble
    // says so.
    const QStringList stayList = stayRows.value_or(QStringList()), checkoutList = checkoutRows.value_or(QStringList());
    const QSet<QString> stays(stayList.begin(), stayList.end());
    const QSet<QString> checkouts(checkoutList.begin(), checkoutList.end());
    // Differences both ways: stays D1-1 and D1-2 against check-outs D1-2 and D1-3 give 1 + 1 = 2.
    outcome.halfWritten = int((stays - checkouts).size() + (checkouts - stays).size());
    for (const Desk &desk : running) {
        outcome.acknowledged += int(desk.acknowledged.size());
        outcome.refused += desk.refused;
        // A refused save whose rows are there after all is not counted.
        outcome.lost += int((desk.acknowledged - stays).size());
        if (desk.firstAfterPromotion > 0) {
            ++outcome.desksBack;
            // Promoted at 5000 ms and saving again at 7500 ms makes 2.5 seconds. Desks that never
            // came back are left out, so this figure needs desksBack beside it.
            outcome.slowestBackSeconds = std::max(outcome.slowestBackSeconds, (desk.firstAfterPromotion - promotedAt) / 1000.0);
            outcome.slowestSinceKillSeconds =
                std::max(outcome.slowestSinceKillSeconds, (desk.firstAfterPromotion - killedAt) / 1000.0);
        }
    }
    stopPair();
    return outcome;
}

} // namespace vestrolo::test
