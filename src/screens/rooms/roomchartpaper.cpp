// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// fangtaitu — 房态图: what it prints
#include "house/roomchart.h"
#include "screens/rooms/chartview.h"
#include "screens/rooms/roomchart.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/tables/cleaning.h"
#include "widgets/output/paperdocument.h"

#include <QHash>

namespace vestrolo {

namespace {
QString dayText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

std::optional<PaperDocument> RoomChart::chartPaper() const
{
    const std::vector<House::ChartRoom> &rooms = m_chart->rooms();
    if (rooms.empty())
        return std::nullopt;
    const QDate first = m_chart->firstDay();
    const int count = m_chart->dayCount();
    PaperDocument doc;
    doc.name = QStringLiteral("房态图");
    doc.title = QStringLiteral("房态图 %1至%2").arg(dayText(first), dayText(first.addDays(count - 1)));
    PaperTable table;
    table.captions << QStringLiteral("房间");
    for (int d = 0; d < count; ++d)
        table.captions << first.addDays(d).toString(QStringLiteral("M/d"));
    for (const House::ChartRoom &room : rooms) {
        QStringList row{room.number};
        for (int d = 0; d < count; ++d) {
            const QDate day = first.addDays(d);
            const House::ChartBar *bar = m_chart->barAt(room.number, day);
            // A bar's name on its first day shown, a dash on the days after.
            row << (!bar ? QString() : (bar->from == day || d == 0) ? bar->name : QStringLiteral("—"));
        }
        table.rows.push_back(row);
    }
    doc.add().table = std::move(table);
    return doc;
}

std::optional<PaperDocument> RoomChart::cleaningList() const
{
    const QDate today = Clock::today();
    Store &store = Store::current();
    const House::ChartDays days = House::chartDays(store, today, 1, today);
    QHash<QString, QString> leaving;
    QHash<QString, QString> arriving;
    for (const House::ChartBar &bar : days.bars) {
        if (bar.kind == House::ChartBar::Kind::OpenStay && bar.dueToday)
            leaving[bar.room] = bar.name;
        else if (bar.kind == House::ChartBar::Kind::Held && bar.from == today)
            arriving[bar.room] = bar.name;
    }
    PaperTable table;
    table.captions = {QStringLiteral("房间号"), QStringLiteral("客房类型"), QStringLiteral("清洁状态"),
                      QStringLiteral("今日预离"), QStringLiteral("今日到达")};
    for (const House::ChartRoom &room : House::chartRooms(store)) {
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
