// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/dailyreport.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <vector>

class QChart;

namespace vestrolo {

// The chart of the last days of business: the room revenue as bars against
// the left axis (元) and the occupancy rate as a line against the right axis
// (%), one day after the other.
namespace TrendChart {
QChart *make(const std::vector<DailyReport::DayPoint> &trend, const QFont &font);
// The chart drawn into a picture of that many pixels, for paper.
QImage picture(const std::vector<DailyReport::DayPoint> &trend, const QSize &pixels, const QFont &font);
} // namespace TrendChart

} // namespace vestrolo
