// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// System initialisation ("清空所有数据") of a house of 1,000 rooms and
// 10,000 / 100,000 / 1,000,000 stays with their check-outs and ledger lines,
// through the real screen, beside the sqlite3 tool doing the same clearing on
// a copy of the same house (one transaction, then the checkpoint); and how
// responsive the screen stays meanwhile: the longest the event loop went
// without turning, measured by a timer of 10 ms. The clearing empties the
// house: each round clears a fresh copy through the screen, then another
// through the tool, so that the two take turns.
//
// Run: build/bench/bench_init [stays ...]   (the three sizes unless others
// are named)
#include "benchkit.h"
#include "house.h"

#include "shell/shell.h"
#include "store/runstate.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTimer>
#include <cstdio>
#include <map>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// Yes to the question; the notices are kept.
class AnswerYes : public MessageBackend {
public:
    bool show(BoxKind, QWidget *, const QString &, const QString &text) override
    {
        last = text;
        return true;
    }
    QString last;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto answers = std::make_unique<AnswerYes>();
    AnswerYes *boxes = answers.get();
    Messages::setBackend(std::move(answers));
    const std::vector<qint64> sizes = sizesFrom(argc, argv);

    printLoad("the start");
    constexpr int kRounds = 3;

    struct Figures {
        Paired clearing;
        double longestWait = 0; // the longest of any round
        int updates = 0;        // of the last round
    };
    std::map<qint64, Figures> figures;
    for (const qint64 stays : sizes) {
        Figures f;
        // Each round clears a fresh copy of the house through the screen,
        // then another through the tool: the clearing empties it.
        auto throughTheScreen = [&] {
            bench::openHouse({1000, stays});
            RunState::instance().resetToStartup();
            RunState::instance().login(1, {true, true, true, true, true, true, true}, QStringLiteral("管理员"));
            Shell shell(Shell::Options{false});
            shell.setEndApplication([] {});
            shell.start();
            settle();
            Screen *init = Screen::openForm(QStringLiteral("syscsh"));
            settle();
            button(init, QStringLiteral("开始"))->click();

            // The event loop's turns while the clearing works.
            QElapsedTimer sinceTick;
            double longest = 0;
            QTimer ticks;
            ticks.setInterval(10);
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
                sinceTick.restart();
            });
            int updates = 0;
            QTimer findWindow;
            findWindow.setInterval(1);
            QObject::connect(&findWindow, &QTimer::timeout, [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == u"progress" && w->isVisible())
                        if (auto *bar = w->findChild<QProgressBar *>(QStringLiteral("progressBar"));
                            bar && !bar->property("watched").toBool()) {
                            bar->setProperty("watched", true);
                            QObject::connect(bar, &QProgressBar::valueChanged, [&] { ++updates; });
                            sinceTick.start();
                            ticks.start();
                        }
            });
            findWindow.start();
            QElapsedTimer timer;
            timer.start();
            button(init, QStringLiteral("清空所有数据"))->click();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            ticks.stop();
            findWindow.stop();
            if (boxes->last != u"数据已清空！")
                std::fprintf(stderr, "the clearing ended with: %s\n", qPrintable(boxes->last));
            settle();
            f.longestWait = std::max(f.longestWait, longest);
            f.updates = updates;
            return ms;
        };
        auto throughTheTool = [&] {
            Store &store = bench::openHouse({1000, stays});
            const QString copy = store.dataFolder() + QStringLiteral("-tool");
            QDir(copy).removeRecursively();
            QDir().mkpath(copy);
            store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            QFile::copy(store.databasePath(), copy + QStringLiteral("/roommanage.sqlite"));
            Store::close();
            const QString quoted = QStringLiteral("'空闲'");
            const double ms = sqliteToolMs(copy + QStringLiteral("/roommanage.sqlite"),
                                           {{QStringLiteral("PRAGMA secure_delete = ON")},
                                            {QStringLiteral("BEGIN IMMEDIATE")},
                                            {QStringLiteral("DELETE FROM tabkfyd")},
                                            {QStringLiteral("DELETE FROM tabdjb")},
                                            {QStringLiteral("DELETE FROM tabtfd")},
                                            {QStringLiteral("UPDATE tabkfinfo SET \"房态\" = ") + quoted},
                                            {QStringLiteral("DELETE FROM tabgzmx")},
                                            {QStringLiteral("COMMIT")},
                                            {QStringLiteral("PRAGMA wal_checkpoint")}},
                                           1);
            QDir(copy).removeRecursively();
            return ms;
        };
        f.clearing = alternatePair(kRounds, throughTheScreen, throughTheTool);
        figures[stays] = f;
        Store::close();
    }

    std::printf("\nsystem initialisation (清空所有数据), 1,000 rooms; %d rounds, each a fresh house cleared through the screen "
                "then another through the tool: medians in ms, the ratio the median of the rounds' ratios "
                "(lowest-highest)\n\n| stays | screen ms | sqlite3 tool ms | ratio | longest wait of the event loop ms | "
                "progress updates |\n|---:|---:|---:|---:|---:|---:|\n",
                kRounds);
    for (const auto &[stays, f] : figures)
        std::printf("| %lld | %.0f | %.0f | %s | %.0f | %d |\n", stays, f.clearing.measured, f.clearing.reference,
                    qPrintable(f.clearing.ratioText()), f.longestWait, f.updates);
    std::printf("\n");
    printLoad("the end");
    return 0;
}
