// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/fitting.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace vestrolo {

namespace {
// A view keeps room for a few rows at least.
constexpr int kShortestView = 120;
// The closest that rows of boxes are drawn.
constexpr int kTightSpacing = 1;
constexpr int kTightMargin = 3;

void shortenViews(QWidget *window, int excess)
{
    // Each view may give up all that is too much: the window then takes the
    // whole room, and the views share what is left of it.
    for (QAbstractScrollArea *view : window->findChildren<QAbstractScrollArea *>())
        if (view->minimumHeight() > kShortestView && view->minimumHeight() != view->maximumHeight())
            view->setMinimumHeight(std::max(kShortestView, view->minimumHeight() - excess));
}

void tighten(QLayout *layout)
{
    if (!layout)
        return;
    QMargins margins = layout->contentsMargins();
    margins.setTop(std::min(margins.top(), kTightMargin));
    margins.setBottom(std::min(margins.bottom(), kTightMargin));
    layout->setContentsMargins(margins);
    if (auto *grid = qobject_cast<QGridLayout *>(layout))
        grid->setVerticalSpacing(std::min(grid->verticalSpacing(), kTightSpacing));
    else if (auto *box = qobject_cast<QBoxLayout *>(layout);
             box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop))
        box->setSpacing(std::min(box->spacing(), kTightSpacing));
    for (int i = 0; i < layout->count(); ++i)
        if (QLayoutItem *item = layout->itemAt(i); item && item->layout())
            tighten(item->layout());
}

// Lets the layouts take in the new minimums and spacings at once.
void refresh(QWidget *window)
{
    for (QLayout *layout : window->findChildren<QLayout *>())
        layout->invalidate();
    for (QWidget *widget : window->findChildren<QWidget *>())
        widget->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->adjustSize();
}
} // namespace

void fitInto(QWidget *window, const QSize &room)
{
    const int excess = window->sizeHint().height() - room.height();
    if (excess <= 0)
        return;
    shortenViews(window, excess);
    refresh(window);
    if (window->minimumSizeHint().height() > room.height()) {
        for (QWidget *widget : window->findChildren<QWidget *>())
            tighten(widget->layout());
        tighten(window->layout());
        refresh(window);
    }
    window->resize(window->width(), std::clamp(room.height(), window->minimumSizeHint().height(), window->sizeHint().height()));
}

} // namespace vestrolo
