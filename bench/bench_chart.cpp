// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The booking chart: opening it to its first paint at 31 days, a scroll by a
// week (one query), each in turns with the sqlite3 tool running the chart's
// query on the same file; at 1,000 rooms and at 60.
#include "benchkit.h"
#include "house.h"
#include "house/roomchart.h"
#include "screens/rooms/chartview.h"
#include "screens/rooms/roomchart.h"
#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <cstdio>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {
// Keeps the run going unattended: a box is answered at once instead of waiting for a click, and
// its text goes to stderr, apart from the table on stdout.
class AnswerYes : public MessageBackend {
public:
    bool show(BoxKind, QWidget *, const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};
} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication is built, since Qt picks its platform plugin there;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shell::applyLook();
    Messages::setBackend(std::make_unique<AnswerYes>());
    const std::vector<qint64> sizes = sizesFrom(argc, argv);
    constexpr int kRounds = 9;
    printLoad("the start");
    std::printf("\n%10s %6s  %-34s %10s %10s  %s\n", "stays", "rooms", "action", "chart ms", "tool ms", "ratio");
    // Overwritten at each size, so after the loops they hold the medians of the last size only.
    double open1000 = 0, scroll1000 = 0, open60 = 0;
    for (qint64 stays : sizes) {
        for (int rooms : {1000, 60}) {
            Store &store = openHouse({rooms, stays});
            RunState::instance().resetToStartup();
            RunState::instance().login(3, {true, true, true, true, false, false, false}, QStringLiteral("张三"));
            const QDate today(2026, 12, 20);
            // The fixed day is the same `today` the tool's query is built from, so chart and tool
            // do not drift apart when the run passes midnight.
            Clock::setFixed(QDateTime(today, QTime(10, 0)));
            Shell shell(Shell::Options{false});
            shell.setEndApplication([] {});
            shell.start();
            settle();
            const House::ChartQuery query = House::chartQuery(today, 31);
            const std::vector<ToolStatement> tool{{query.sql, query.values}};
            // Null only before the first opening; later rounds close the chart of the round
            // before. The one from the last round stays open for the scrolling below.
            RoomChart *chart = nullptr;
            const Paired opening = alternatePair(
                kRounds,
                [&] {
                    // Closing the old chart and settling stay in the first function, apart from
                    // the opening that is measured in the second.
                    return onceMs(
                        [&] {
                            if (chart)
                                chart->closeScreen();
                            settle();
                        },
                        [&] {
                            chart = qobject_cast<RoomChart *>(Screen::openForm(QStringLiteral("fangtaitu")));
                            auto *count = child<QComboBox>(chart, QStringLiteral("dayCount"));
                            count->setCurrentIndex(1);
                            // setCurrentIndex() does not emit activated(), which Qt keeps for a
                            // user's choice, so it is emitted by hand to act as a clerk picking
                            // the entry.
                            emit count->activated(1);
                            // repaint() paints before it returns, where update() would only queue
                            // the paint and leave it out of the time.
                            chart->frame()->repaint();
                        });
                },
                [&] { return sqliteToolMs(store.databasePath(), tool, 1, true); });
            std::printf("%10lld %6d  %-34s %10.2f %10.2f  %s\n", stays, rooms, "open at 31 days, to its first paint",
                        opening.measured, opening.reference, qPrintable(opening.ratioText()));
            // The span after one Page Down: 31 days from 27 December 2026 instead of 20 December.
            const House::ChartQuery week = House::chartQuery(today.addDays(7), 31);
            const Paired scrolling = alternatePair(
                kRounds,
                [&] {
                    // Nothing is prepared: the chart is not moved back between rounds, so each key
                    // press scrolls on from where the last one left it.
                    return onceMs([] {},
                                  [&] {
                                      QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                                      // sendEvent() delivers the key directly and returns once it
                                      // is handled, so the event may live on the stack and the
                                      // work falls inside the measured time.
                                      QCoreApplication::sendEvent(chart->chart(), &key);
                                      chart->frame()->repaint();
                                  });
                },
                [&] { return sqliteToolMs(store.databasePath(), {{week.sql, week.values}}, 1, true); });
            std::printf("%10lld %6d  %-34s %10.2f %10.2f  %s\n", stays, rooms, "scroll by a week, to its paint",
                        scrolling.measured, scrolling.reference, qPrintable(scrolling.ratioText()));
            // The chart left open by the rounds is closed and settled while its store is still
            // open; Store::close() comes after.
            chart->closeScreen();
            settle();
            if (rooms == 1000) {
                open1000 = opening.measured;
                scroll1000 = scrolling.measured;
            } else {
                // Only the opening is kept for 60 rooms; its scrolling is printed in the table but
                // has no goal.
                open60 = opening.measured;
            }
            Store::close();
        }
    }
    std::printf("\n");
    printLoad("the end");
    // Names the size the kept figures belong to, the last one given and not the largest: with
    // 1000000 10000 as arguments the goals are judged at 10000 stays.
    const QString at = QStringLiteral(" (at %1 stays)").arg(sizes.back());
    goal(QStringLiteral("chart-open-1000x31-ms"), open1000, 100,
         QStringLiteral("the chart of 1,000 rooms from its opening to its first paint at 31 days") + at);
    goal(QStringLiteral("chart-scroll-week-ms"), scroll1000, 30,
         QStringLiteral("Page Down in the chart of 1,000 rooms to its paint: one query") + at);
    goal(QStringLiteral("chart-open-60x31-ms"), open60, 20,
         QStringLiteral("the chart of 60 rooms from its opening to its first paint at 31 days") + at);
    return 0;
}
