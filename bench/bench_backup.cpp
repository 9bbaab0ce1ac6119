// Backup to a folder and restore from it through the real screens, at
// growing numbers of stays, beside what SQLite alone needs to copy the same
// database (VACUUM INTO). Each run also prints the size of the backup file
// and the peak memory of the process.
#include "benchkit.h"
#include "house.h"
#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/table.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <sys/resource.h>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// Answers Yes and reports any box but the end of a backup or a restore.
class AnswerYes : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *, const QString &title, const QString &text) override
    {
        if (kind != BoxKind::Plain)
            std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};

double runScreen(const QString &form, const QString &path)
{
    Screen *screen = Screen::openForm(form);
    settle();
    screen->findChild<QLineEdit *>(QStringLiteral("path"))->setText(path);
    QPushButton *start = nullptr;
    for (QPushButton *b : screen->findChildren<QPushButton *>())
        if (b->text().startsWith(QStringLiteral("开始")))
            start = b;
    QElapsedTimer timer;
    timer.start();
    start->click();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    screen->closeScreen();
    settle();
    return ms;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Messages::setBackend(std::make_unique<AnswerYes>());
    const QString cache = QStringLiteral("/tmp/vestrolo-bench-maintenance");
    std::printf("backup to a folder and restore from it, 1,000 rooms\n");
    std::printf("%10s %12s %12s %12s %12s %12s %10s\n", "stays", "database MB", "backup ms", "VACUUM INTO", "file MB",
                "restore ms", "peak MB");
    for (const qint64 stays : {qint64(10000), qint64(100000), qint64(1000000)}) {
        Store &store = bench::openHouse({1000, stays}, cache);
        store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const double databaseMb = double(QFileInfo(store.databasePath()).size()) / 1e6;
        const QString folder = cache + QStringLiteral("/backup-") + QString::number(stays);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);

        const QString copy = folder + QStringLiteral("/vacuum.sqlite");
        QElapsedTimer timer;
        timer.start();
        store.exec(QStringLiteral("VACUUM INTO ?"), {copy});
        const double vacuumMs = double(timer.nsecsElapsed()) / 1e6;
        QFile::remove(copy);

        RunState::instance().resetToStartup();
        RunState::instance().login(1, {true, true, true, true, true, true, true}, QStringLiteral("管理员"));
        Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
        double backupMs = 0, restoreMs = 0, fileMb = 0;
        {
            Shell shell(Shell::Options{false});
            shell.setEndApplication([] {});
            shell.start();
            settle();
            backupMs = runScreen(QStringLiteral("databasebak"), folder + u'/');
            const QString name = store.table(Tables::backupCatalogue).texts(QStringLiteral("diskinfo")).value(0);
            fileMb = double(QFileInfo(folder + u'/' + name + QStringLiteral(".sqlite")).size()) / 1e6;
            store.table(Tables::stays).remove(Condition::raw(QStringLiteral("rowid % 2 = 0")));
            restoreMs = runScreen(QStringLiteral("databasebackup"), folder + u'/');
        }
        if (store.table(Tables::stays).count() != stays)
            std::fprintf(stderr, "the restore did not give the stays back\n");
        std::printf("%10lld %12.1f %12.0f %12.0f %12.1f %12.0f %10.0f\n", stays, databaseMb, backupMs, vacuumMs, fileMb,
                    restoreMs, peakMegabytes());
        std::fflush(stdout);
        QDir(folder).removeRecursively();
        Store::close();
    }
    return 0;
}
