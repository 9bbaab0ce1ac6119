// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first check-in of the day right after the start, while the background
// check of every page is still under way, beside the same check-in once that
// check is over: each round starts the data folder as the program does
// (Startup::openData, which starts the check), saves a check-in at once
// through the real screen (the click on 保存 to its closing message), waits
// for the check of every page, and saves another. Also printed: how long
// the check of every page took after the start.
//
// Run: build/bench/bench_firstsave [stays ...]   (100,000 and 1,000,000
// unless others are named; the goal is judged at the largest)
#include "benchkit.h"
#include "house.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "store/clock.h"
#include "store/integrity/databasecheck.h"
#include "store/runstate.h"
#include "store/sql/table.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <cstdio>
#include <vector>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// Answers Yes and notes when the save's closing message came.
class Boxes : public MessageBackend {
public:
    QElapsedTimer *clock = nullptr;
    double closedAtMs = -1;
    bool show(BoxKind kind, QWidget *, const QString &title, const QString &text) override
    {
        if (kind == BoxKind::Notice && title == u"操作成功！")
            closedAtMs = double(clock->nsecsElapsed()) / 1e6;
        else if (kind == BoxKind::Notice)
            std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};

// One check-in through 登记 and 保存: the click on 保存 to the closing message.
double checkIn(Boxes &boxes)
{
    Screen *zsdj = Screen::openForm(QStringLiteral("zsdj"));
    settle();
    button(zsdj, QStringLiteral("登记"))->click();
    child<QLineEdit>(zsdj, QStringLiteral("姓名"))->setText(QStringLiteral("测试客人"));
    choose(child<QComboBox>(zsdj, QStringLiteral("房间号")), 0);
    QElapsedTimer clock;
    boxes.clock = &clock;
    boxes.closedAtMs = -1;
    clock.start();
    button(zsdj, QStringLiteral("保存"))->click();
    zsdj->closeScreen();
    settle();
    if (boxes.closedAtMs < 0)
        qFatal("the check-in was not saved");
    return boxes.closedAtMs;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shell::applyLook();
    auto owned = std::make_unique<Boxes>();
    Boxes &boxes = *owned;
    Messages::setBackend(std::move(owned));
    std::vector<qint64> sizes = argc > 1 ? sizesFrom(argc, argv) : std::vector<qint64>{100000, 1000000};
    constexpr int kRounds = 5;
    printLoad("the start");
    std::printf("\nthe first check-in after the start, beside one after the check of every page; median of %d starts, ms\n",
                kRounds);
    std::printf("%10s %14s %16s %14s %18s\n", "stays", "first save", "save, checked", "ratio", "page check after start");
    double goalMs = 0;
    for (qint64 stays : sizes) {
        QString folder;
        {
            Store &house = bench::openHouse({1000, stays});
            // The synthetic vouchers run through all four digits within a
            // day; yesterday's last registration restarts the sequence.
            house.table(Tables::stays)
                .insert(Row()
                            .set(QStringLiteral("凭证号码"), QStringLiteral("2026-12-19ZSD0001"))
                            .set(QStringLiteral("房间号"), QStringLiteral("1001"))
                            .set(QStringLiteral("是否结帐"), true));
            // As a day's start finds the house: every save of yesterday in the file.
            house.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            folder = house.dataFolder();
            Store::close();
        }
        std::vector<double> first, checked, pagesMs;
        for (int round = 0; round < kRounds; ++round) {
            RunState::instance().resetToStartup();
            RunState::instance().login(3, {true, true, true, true, false, false, false}, QStringLiteral("张三"));
            Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
            QElapsedTimer sinceStart;
            sinceStart.start();
            if (!Startup::openData(folder))
                qFatal("the data folder does not open");
            {
                Shell shell(Shell::Options{false});
                shell.setEndApplication([] {});
                shell.start();
                settle();
                first.push_back(checkIn(boxes));
                while (Store::current().watch().checkingPages())
                    QThread::msleep(5);
                pagesMs.push_back(double(sinceStart.nsecsElapsed()) / 1e6);
                checked.push_back(checkIn(boxes));
            }
            settle();
            Store::close();
        }
        const Paired p = paired(first, checked);
        std::printf("%10lld %14.2f %16.2f %14s %18.0f\n", stays, p.measured, p.reference, qPrintable(p.ratioText()),
                    median(pagesMs));
        std::fflush(stdout);
        goalMs = p.measured;
    }
    std::printf("\n");
    printLoad("the end");
    goal(QStringLiteral("first-save-wait-ms"), goalMs, 1000,
         QStringLiteral("at %1 stays: the first check-in's click on 保存 to its closing message right after the start, "
                        "while every page is checked")
             .arg(sizes.back()));
    return 0;
}
