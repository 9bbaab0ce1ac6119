// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// fangtaitu — 房态图: what it prints
#include "house/roomchart.h"
#include "screens/rooms/chartview.h"
#include "screens/rooms/roomchart.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/tables/cleaning.h"
#include "store/tables/rooms.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/output/paperdocument.h"

#include <QHash>

namespace vestrolo {

namespace {
// Turns the room chart into tables for paper and for files, and draws up the list of rooms to
// clean. chartTable() reads the days, rooms and bars from the chart view, so the printed page and
// the exported file both carry what is on the screen. cleaningList() goes to the store instead and
// works for today, whatever days the chart shows. Both paper methods return no document when there
// is no room to list.
const QString kTitle = QStringLiteral("房态图");
QString dayText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

PaperTable RoomChart::chartTable() const
{
    using K = House::ChartBar::Kind;
    const QDate first = m_chart->firstDay();
    const int count = m_chart->dayCount();
    PaperTable table;
    table.captions << QStringLiteral("房间号") << QStringLiteral("客房类型");
    for (int d = 0; d < count; ++d)
        table.captions << first.addDays(d).toString(QStringLiteral("M/d"));
    for (const House::ChartRoom &room : m_chart->rooms()) {
        QStringList row{room.number, room.type};
        // Each pass adds exactly one cell, whichever branch it takes, so a row keeps 2 + count
        // cells and stays under its captions.
        for (int d = 0; d < count; ++d) {
            const QDate day = first.addDays(d);
            const House::ChartBar *bar = m_chart->barAt(room.number, day);
            if (!bar) {
                // The repair status belongs to the room, not to a date, so it fills each day
                // without a bar; a bar takes precedence over it.
                row << (room.status == RoomState::repair ? RoomState::repair : QString());
                continue;
            }
            // A bar's name on its first day shown, with what it is unless a
            // guest stays; a dash on the days after.
            const QString kind = bar->kind == K::Held        ? QStringLiteral("（预定）")
                                 : bar->kind == K::EndedStay ? QStringLiteral("（已退宿）")
                                                             : QString();
            // A bar from the 3rd on a chart starting on the 5th shows its name on the 5th, through
            // d == 0, and dashes from the 6th.
            row << ((bar->from == day || d == 0) ? bar->name + kind : QStringLiteral("—"));
        }
        table.rows.push_back(row);
    }
    return table;
}

QString RoomChart::chartTitle() const
{
    const QDate first = m_chart->firstDay();
    // Both ends are counted: 14 days from 2027-03-01 end on 2027-03-14, hence the minus one.
    return QStringLiteral("房态图 %1至%2").arg(dayText(first), dayText(first.addDays(m_chart->dayCount() - 1)));
}

std::optional<PaperDocument> RoomChart::chartPaper() const
{
    if (m_chart->rooms().empty())
        return std::nullopt;
    PaperDocument doc;
    doc.name = QStringLiteral("房态图");
    doc.title = chartTitle();
    doc.landscape = true; // a column for every day shown
    doc.add().table = chartTable();
    return doc;
}

void RoomChart::exportChart()
{
    if (m_chart->rooms().empty()) {
        Messages::notice(this, kTitle, QStringLiteral("没有可导出的客房！"));
        return;
    }
    const PaperTable table = chartTable();
    exportToFile(this, kTitle, std::nullopt, [&](TableExport::Format format, const QString &path) {
        return TableExport::write(table, format, path, kTitle);
    });
}

std::optional<PaperDocument> RoomChart::cleaningList() const
{
    const QDate today = Clock::today();
    Store &store = Store::current();
    const House::ChartDays days = House::chartDays(store, today, 1, today);
    QHash<QString, QString> leaving;
    QHash<QString, QString> arriving;
    for (const House::ChartBar &bar : days.bars) {
        // A reservation counts as arriving only on its first day; if a room has several matching
        // bars, the last one read gives the name.
        if (bar.kind == House::ChartBar::Kind::OpenStay && bar.dueToday)
            leaving[bar.room] = bar.name;
        else if (bar.kind == House::ChartBar::Kind::Held && bar.from == today)
            arriving[bar.room] = bar.name;
    }
    PaperTable table;
    table.captions = {QStringLiteral("房间号"), QStringLiteral("客房类型"), QStringLiteral("清洁状态"),
                      QStringLiteral("今日预离"), QStringLiteral("今日到达")};
    for (const House::ChartRoom &room : House::chartRooms(store)) {
        // An arrival alone does not list a room, it only fills the last column. A room without a
        // cleaning mark gets in when its guest is due to leave today, and is then shown as clean.
        if (room.cleaning.isEmpty() && !leaving.contains(room.number))
            continue;
        table.rows.push_back({room.number, room.type, room.cleaning.isEmpty() ? CleanState::clean : room.cleaning,
                              leaving.value(room.number), arriving.value(room.number)});
    }
    if (table.rows.empty())
        return std::nullopt;
    PaperDocument doc;
    doc.name = QStringLiteral("打扫清单");
    doc.title = QStringLiteral("打扫清单 %1").arg(dayText(today));
    doc.add().table = std::move(table);
    return doc;
}

} // namespace vestrolo
