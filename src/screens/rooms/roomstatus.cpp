// fangtaiquery — 房态查看
#include "screens/rooms/roomstatus.h"

#include "store/store.h"
#include "store/table.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/outputactions.h"
#include "widgets/picture.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
QString col(const char16_t *name) { return QString::fromUtf16(name); }

// The three statuses in the order the view lists them, with their pictures.
struct Status {
    const char16_t *word;
    const char16_t *picture;
    const char16_t *countName;
};
constexpr Status kStatuses[] = {
    {u"入住", u":/images/入住.bmp", u"occupiedCount"},
    {u"空闲", u":/images/空闲大.bmp", u"freeCount"},
    {u"维修", u":/images/维修.bmp", u"repairCount"},
};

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
    m_grid = new ResultGrid(Schema::table(Tables::stays), QStringLiteral("stays"));
    m_grid->setMinimumSize(760, 200);
    m_name = new TextBox(Tables::stays, col(u"姓名"));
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
        Table stays = Store::current().table(Tables::stays);
        const QString room = col(u"房间号");
        m_grid->setResultSet(stays.query(Condition::whole(stays.def(), room, roomNumber)
                                             && Condition::equals(stays.def(), col(u"是否结帐"), false),
                                         Order::by(room)));
        GridOutput::of(m_grid)->setConditions(QStringLiteral("房间号 %1，未结帐").arg(roomNumber));
    };
    guarded(this, m_lastListing);
}

void LodgingWindow::searchName()
{
    m_lastListing = [this, typed = m_name->text().trimmed()] {
        Table stays = Store::current().table(Tables::stays);
        const QString name = col(u"姓名");
        m_grid->setResultSet(stays.query(Condition::whole(stays.def(), name, typed), Order::by(name)));
        GridOutput::of(m_grid)->setConditions(QStringLiteral("姓名 %1").arg(typed));
    };
    guarded(this, m_lastListing);
}

void LodgingWindow::refresh()
{
    if (m_lastListing)
        m_lastListing();
}

void LodgingWindow::release()
{
    m_releasing = true;
}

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
    // Room for about three rows of rooms at least; five or so when the
    // screen allows.
    m_rooms->setMinimumSize(640, 200);

    auto *legend = new QHBoxLayout;
    for (const Status &status : kStatuses) {
        auto *picture = new QLabel;
        picture->setObjectName(QStringLiteral("legend") + QString::fromUtf16(status.word));
        picture->setPixmap(sharpPicture(QString::fromUtf16(status.picture), QSize(24, 24)));
        legend->addWidget(picture);
        legend->addWidget(new QLabel(QString::fromUtf16(status.word)));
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

    // The lodging window is made with the status window, hidden.
    m_lodging = new LodgingWindow;

    connect(m_rooms, &QListWidget::itemClicked, this, &RoomStatus::roomClicked);
    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);
    guarded(this, [this] { load(); });
    // What other desks check in and out shows without reopening the view.
    followOtherDesks({Tables::rooms, Tables::stays}, [this] {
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
    if (total <= 0)
        return QString();
    return Fixed2::fromHundredths(roundedQuotient(occupied * 10000, total)).toShortString();
}

void RoomStatus::load()
{
    Table rooms = Store::current().table(Tables::rooms);
    const QString number = col(u"房间号");
    const qint64 total = rooms.count();
    const QList<QLineEdit *> countBoxes{m_occupied, m_free, m_repair};
    for (int i = 0; i < 3; ++i) {
        const Status &status = kStatuses[i];
        const QStringList numbers =
            rooms.texts(number, Condition::whole(rooms.def(), col(u"房态"), QString::fromUtf16(status.word)),
                        Order::by(number));
        const QIcon icon(QString::fromUtf16(status.picture));
        for (const QString &n : numbers)
            m_rooms->addItem(new QListWidgetItem(icon, n.trimmed()));
        countBoxes[i]->setText(QString::number(numbers.size()));
        if (i == 0)
            m_rate->setText(usageRate(numbers.size(), total));
    }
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
    if (!item || !m_lodging)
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
