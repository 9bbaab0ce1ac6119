// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// fangtaiquery — 房态查看
#include "screens/rooms/roomstatus.h"

#include "house/roomboard.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/picture.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace vestrolo {

namespace {
// The pictures of the three statuses, in the order of RoomBoard::statuses().
constexpr const char16_t *kPictures[] = {u":/images/入住.bmp", u":/images/空闲大.bmp", u":/images/维修.bmp"};

// A status picture at a size, read and scaled once a run: every opening
// of the view gives a thousand rooms their icons.
QPixmap statusPicture(int status, int size)
{
    const QString path = QString::fromUtf16(kPictures[status]);
    const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(size).arg(qApp ? qApp->devicePixelRatio() : 1.0);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = sharpPicture(path, QSize(size, size));
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

WindowTraits statusTraits()
{
    WindowTraits traits;
    traits.closeBox = false;
    traits.fixedSize = false; // a large house is easier to see in a larger window
    return traits;
}

// The rooms, as large as a house usually needs when the window opens.
class RoomList : public QListWidget {
public:
    QSize sizeHint() const override { return {640, 400}; }
};

// A room as the view shows it: its status picture, its number beneath. The
// style's own drawing of an item measures and lays its text out three times
// for every item painted; a room number is one short line.
class RoomDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const bool selected = item.state.testFlag(QStyle::State_Selected);
        const QRect picture(item.rect.x() + (item.rect.width() - item.decorationSize.width()) / 2, item.rect.y() + kGap,
                            item.decorationSize.width(), item.decorationSize.height());
        item.icon.paint(painter, picture, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
        const QFontMetrics metrics(item.font);
        const int advance = metrics.horizontalAdvance(item.text);
        const int width = std::min(advance + 2 * kGap, item.rect.width());
        const QRect text(item.rect.x() + (item.rect.width() - width) / 2, picture.bottom() + 1 + kGap, width, metrics.height());
        if (selected)
            painter->fillRect(text, item.palette.brush(QPalette::Highlight));
        painter->setFont(item.font);
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                          advance + 2 * kGap <= item.rect.width()
                              ? item.text
                              : metrics.elidedText(item.text, Qt::ElideMiddle, item.rect.width() - 2 * kGap));
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.decorationSize.width() + 2 * kGap + 16,
                option.decorationSize.height() + 3 * kGap + option.fontMetrics.height()};
    }

private:
    static constexpr int kGap = 2;
};

QLineEdit *countBox(const QString &objectName)
{
    auto *box = new QLineEdit;
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(80);
    return box;
}
} // namespace

LodgingWindow::LodgingWindow()
{
    setObjectName(QStringLiteral("lodging"));
    setWindowTitle(QStringLiteral("住宿信息"));
    m_grid = new ResultGrid(Schema::table(Stays::table), QStringLiteral("stays"));
    m_grid->setMinimumSize(760, 200);
    m_name = new TextBox(Stays::table, Stays::name);
    auto *search = new QPushButton(QStringLiteral("查询"));
    auto *hideButton = new QPushButton(QStringLiteral("退出"));
    search->setAutoDefault(false);
    hideButton->setAutoDefault(false);
    auto *nameLabel = new QLabel(QStringLiteral("姓名："));
    nameLabel->setBuddy(m_name);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(nameLabel);
    bottom->addWidget(m_name);
    bottom->addWidget(search);
    bottom->addStretch();
    bottom->addWidget(hideButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(bottom);

    connect(search, &QPushButton::clicked, this, &LodgingWindow::searchName);
    connect(m_name, &QLineEdit::returnPressed, this, &LodgingWindow::searchName);
    connect(hideButton, &QPushButton::clicked, this, [this] {
        // Hidden, not released: the next room click shows it again.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->hide();
        else
            hide();
    });
}

void LodgingWindow::showRoom(const QString &roomNumber)
{
    m_lastListing = [this, roomNumber] {
        Table stays = Store::current().table(Stays::table);
        m_grid->setResultSet(stays.query(Condition::whole(stays.def(), Stays::room, roomNumber)
                                             && Condition::equals(stays.def(), Stays::settled, false),
                                         Order::by(Stays::room)));
        GridOutput::of(m_grid)->setConditions(QStringLiteral("房间号 %1，未结帐").arg(roomNumber));
    };
    guarded(this, m_lastListing);
}

void LodgingWindow::searchName()
{
    m_lastListing = [this, typed = m_name->text().trimmed()] {
        Table stays = Store::current().table(Stays::table);
        m_grid->setResultSet(stays.query(Condition::whole(stays.def(), Stays::name, typed), Order::by(Stays::name)));
        GridOutput::of(m_grid)->setConditions(QStringLiteral("姓名 %1").arg(typed));
    };
    guarded(this, m_lastListing);
}

void LodgingWindow::refresh()
{
    if (m_lastListing)
        m_lastListing();
}

void LodgingWindow::release() { m_releasing = true; }

void LodgingWindow::closeEvent(QCloseEvent *event)
{
    // No close box: only the status window's "退出" and the shutdown end it.
    if (!m_releasing) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

RoomStatus::RoomStatus() : Screen(QStringLiteral("fangtaiquery"), QStringLiteral("房态查看"), statusTraits())
{
    m_rooms = new RoomList;
    m_rooms->setObjectName(QStringLiteral("rooms"));
    m_rooms->setViewMode(QListView::IconMode);
    m_rooms->setIconSize(QSize(48, 48));
    m_rooms->setGridSize(QSize(76, 78));
    m_rooms->setMovement(QListView::Static);
    m_rooms->setResizeMode(QListView::Adjust);
    m_rooms->setSortingEnabled(false);
    m_rooms->setUniformItemSizes(true);
    m_rooms->setWordWrap(true);
    m_rooms->setItemDelegate(new RoomDelegate(m_rooms));
    // Room for about three rows of rooms at least; five or so when the
    // screen allows.
    m_rooms->setMinimumSize(640, 200);

    auto *legend = new QHBoxLayout;
    const QStringList statuses = RoomBoard::statuses();
    for (int i = 0; i < 3; ++i) {
        auto *picture = new QLabel;
        picture->setObjectName(QStringLiteral("legend") + statuses[i]);
        picture->setPixmap(statusPicture(i, 24));
        legend->addWidget(picture);
        legend->addWidget(new QLabel(statuses[i]));
        legend->addSpacing(16);
    }
    legend->addStretch();

    m_occupied = countBox(QStringLiteral("occupiedCount"));
    m_free = countBox(QStringLiteral("freeCount"));
    m_repair = countBox(QStringLiteral("repairCount"));
    m_rate = countBox(QStringLiteral("usageRate"));
    auto *counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("使用：")));
    counts->addWidget(m_occupied);
    counts->addSpacing(12);
    counts->addWidget(new QLabel(QStringLiteral("空闲：")));
    counts->addWidget(m_free);
    counts->addSpacing(12);
    counts->addWidget(new QLabel(QStringLiteral("维修：")));
    counts->addWidget(m_repair);
    counts->addSpacing(12);
    counts->addWidget(new QLabel(QStringLiteral("房间使用率：")));
    counts->addWidget(m_rate);
    counts->addWidget(new QLabel(QStringLiteral("%")));
    counts->addStretch();
    auto *exit = new QPushButton(QStringLiteral("退出"));
    exit->setAutoDefault(false);
    exit->setMinimumWidth(80);
    counts->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(legend);
    layout->addWidget(m_rooms, 1);
    layout->addLayout(counts);

    connect(m_rooms, &QListWidget::itemClicked, this, &RoomStatus::roomClicked);
    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);
    guarded(this, [this] { load(); });
    // What other desks check in and out shows without reopening the view.
    followOtherDesks({Tables::rooms, Stays::table}, [this] {
        reload();
        if (m_lodging && m_lodgingFrame && m_lodgingFrame->isVisible())
            m_lodging->refresh();
    });
}

RoomStatus::~RoomStatus()
{
    // The two windows are released together.
    if (m_lodging)
        m_lodging->release();
    if (m_lodgingFrame)
        delete m_lodgingFrame.data();
    else
        delete m_lodging.data();
}

QString RoomStatus::usageRate(qint64 occupied, qint64 total)
{
    const std::optional<Fixed2> rate = RoomBoard::usageRate(occupied, total);
    return rate ? rate->toShortString() : QString();
}

void RoomStatus::load()
{
    const RoomBoard::Board board = RoomBoard::read(Store::current());
    // The list is empty (just made, or cleared for a reload): it takes in
    // its items at once afterwards, instead of laying itself out anew for
    // each.
    QAbstractItemModel *items = m_rooms->model();
    const bool wasBlocked = items->blockSignals(true);
    const QList<QLineEdit *> countBoxes{m_occupied, m_free, m_repair};
    for (int i = 0; i < 3; ++i) {
        const QIcon icon(statusPicture(i, 48));
        for (const QString &room : board.groups[size_t(i)])
            m_rooms->addItem(new QListWidgetItem(icon, room));
        countBoxes[i]->setText(QString::number(board.groups[size_t(i)].size()));
    }
    items->blockSignals(wasBlocked);
    m_rooms->reset();
    m_rate->setText(usageRate(board.occupied(), board.total));
}

LodgingWindow *RoomStatus::lodging()
{
    // Made, hidden, the first time it is needed: a view opened only to see
    // the rooms never pays for its grid.
    if (!m_lodging && !m_lodgingMade) {
        m_lodging = new LodgingWindow;
        m_lodgingMade = true;
    }
    return m_lodging;
}

void RoomStatus::reload()
{
    // The same place in the list and the same room chosen, with the rooms'
    // statuses as they are now.
    const QString chosen = m_rooms->currentItem() ? m_rooms->currentItem()->text() : QString();
    const int scrolled = m_rooms->verticalScrollBar()->value();
    m_rooms->clear();
    load();
    if (!chosen.isEmpty())
        for (int i = 0; i < m_rooms->count(); ++i)
            if (m_rooms->item(i)->text() == chosen)
                m_rooms->setCurrentRow(i, QItemSelectionModel::NoUpdate);
    m_rooms->verticalScrollBar()->setValue(scrolled);
}

void RoomStatus::placeLodging()
{
    // The lodging window at the foot of the main window; the status window
    // above it, made shorter where the screen is too low for both, so that
    // the counts, the rate and both "退出" stay in sight.
    QWidget *area = m_lodgingFrame->parentWidget();
    QWidget *status = frame();
    if (!area || m_lodgingFrame == m_lodging || status == this)
        return;
    const QSize room = area->size();
    QRect lodging(QPoint(0, 0), m_lodgingFrame->size());
    lodging.moveTo(std::max(0, (room.width() - lodging.width()) / 2), std::max(0, room.height() - lodging.height()));
    QRect statusRect = status->geometry();
    if (statusRect.bottom() >= lodging.top()) {
        // Up as far as needed, then shorter.
        statusRect.moveBottom(lodging.top() - 1);
        if (statusRect.top() < 0)
            statusRect.moveTop(0);
        const int shortest = status->minimumSizeHint().height();
        if (statusRect.bottom() >= lodging.top())
            statusRect.setHeight(std::max(shortest, lodging.top()));
        if (statusRect.bottom() >= lodging.top()) {
            // Not even the shortest status window fits: the lodging window
            // gives way, down to its own least height.
            const int top = statusRect.bottom() + 1;
            lodging.setTop(std::min(top, std::max(0, room.height() - m_lodgingFrame->minimumSizeHint().height())));
        }
        status->setGeometry(statusRect);
    }
    m_lodgingFrame->setGeometry(lodging);
}

void RoomStatus::roomClicked(QListWidgetItem *item)
{
    if (!item || !lodging())
        return;
    if (!m_lodgingFrame) {
        WindowTraits traits;
        traits.closeBox = false;
        traits.maximizeBox = false;
        traits.stayOnTop = true;
        traits.fixedSize = false;
        traits.centred = false;
        m_lodgingFrame = present(m_lodging, traits);
        placeLodging();
    } else {
        if (m_lodgingFrame->isMinimized())
            m_lodgingFrame->showNormal();
        m_lodgingFrame->show();
        m_lodgingFrame->raise();
    }
    m_lodging->showRoom(item->text().trimmed());
}

VESTROLO_REGISTER_SCREEN("fangtaiquery", RoomStatus)

} // namespace vestrolo
