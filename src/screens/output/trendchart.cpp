// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/output/trendchart.h"

#include "store/runstate.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace vestrolo {

namespace TrendChart {

namespace {
// A round top for the revenue axis: 1, 2 or 5 times a power of ten.
double roundedUp(double value)
{
    // The logarithm below needs a positive value; an empty trend or days without revenue get an
    // axis up to 100.
    if (value <= 0)
        return 100;
    // The power of ten at or below the value: 3400 gives 1000, and the steps then try 1000 and
    // 2000 before settling on 5000. For 7200 the last step returns 10000.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (value <= step * power)
            return step * power;
    // Reached only if floating-point rounding leaves the power a step too small.
    return 10 * power;
}
} // namespace

// The chart has no parent yet, so the caller takes it over. Bars, line and day labels share one
// scale on which day i stands at x = i.
QChart *make(const std::vector<DailyReport::DayPoint> &trend, const QFont &font)
{
    auto *chart = new QChart;
    chart->setObjectName(QStringLiteral("trendChart"));
    // picture() renders right after building; an animation would be caught at its start.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(QStringLiteral("近%1天出租率与客房收入").arg(trend.size()));
    QFont titleFont = font;
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);

    auto *revenue = new QBarSet(QStringLiteral("客房收入（元）"));
    revenue->setColor(QColor(0x5b, 0x8d, 0xc9));
    auto *rate = new QLineSeries;
    rate->setName(QStringLiteral("出租率（%）"));
    QPen ratePen(QColor(0xd9, 0x53, 0x3b));
    ratePen.setWidthF(2);
    rate->setPen(ratePen);
    QStringList days;
    double highest = 0;
    // One pass fills the bar set, the line and the labels, which keeps their indexes in step.
    for (size_t i = 0; i < trend.size(); ++i) {
        const double money = double(trend[i].roomRevenue.hundredths()) / 100.0;
        *revenue << money;
        highest = std::max(highest, money);
        // A day without an occupancy figure is drawn as 0, so the line has a point for every day.
        rate->append(double(i), trend[i].occupancy ? double(trend[i].occupancy->hundredths()) / 100.0 : 0.0);
        days << trend[i].day.toString(QStringLiteral("MM.dd"));
    }
    auto *bars = new QBarSeries;
    bars->append(revenue);
    chart->addSeries(bars);
    chart->addSeries(rate);

    // A label on each bar's value: a bar category axis hides the labels of
    // the first and the last day, whose text reaches past the plot's edge.
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a day of room on each side, as bars are centred on whole numbers: 10 days run from -0.5
    // to 9.5, and the outer bars stay whole.
    x->setRange(-0.5, double(trend.size()) - 0.5);
    for (int i = 0; i < days.size(); ++i)
        x->append(days[i], i);
    x->setLabelsFont(font);
    x->setLabelsAngle(-90);
    x->setTruncateLabels(false);
    auto *money = new QValueAxis;
    money->setRange(0, roundedUp(highest));
    money->setLabelFormat(QStringLiteral("%.0f"));
    money->setLabelsFont(font);
    money->setTitleText(QStringLiteral("元"));
    money->setTitleFont(font);
    auto *percent = new QValueAxis;
    percent->setRange(0, 100);
    // A printf format, where the doubled sign prints one percent sign: 50 reads "50%".
    percent->setLabelFormat(QStringLiteral("%.0f%%"));
    percent->setLabelsFont(font);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(money, Qt::AlignLeft);
    chart->addAxis(percent, Qt::AlignRight);
    // A series can be attached only to an axis of the chart it is already in, so this follows
    // addSeries() and addAxis().
    bars->attachAxis(x);
    bars->attachAxis(money);
    rate->attachAxis(x);
    rate->attachAxis(percent);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(font);
    return chart;
}

QImage picture(const std::vector<DailyReport::DayPoint> &trend, const QSize &pixels, const QFont &font)
{
    // Laid out at a screen's size and drawn three times as fine.
    const QSizeF logical(pixels.width() / 3.0, pixels.height() / 3.0);
    QGraphicsScene scene;
    QChart *chart = make(trend, font);
    chart->setTitle({}); // the page heads the picture with it
    // The scene takes ownership and deletes the chart when this method returns.
    scene.addItem(chart);
    // No view is there to size the chart, so it is given the whole logical area here.
    chart->setGeometry(QRectF(QPointF(0, 0), logical));
    QImage image(pixels, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the page white has to be filled in before
    // drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), QRectF(QPointF(0, 0), logical));
    return image;
}

} // namespace TrendChart

} // namespace vestrolo
