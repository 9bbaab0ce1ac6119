// tiaofangdj — 调房登记
#include "screens/desk/roomchange.h"

#include "screens/patterns/formgrid.h"
#include "store/runstate.h"
#include "house/stayrules.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
const QString kTitle = QStringLiteral("调房登记");
const QString kFailed = QStringLiteral("操作失败！");
const QString kFree = QStringLiteral("空闲");
const QString kOccupied = QStringLiteral("入住");

QString col(const char16_t *name) { return QString::fromUtf16(name); }

QLabel *valueLabel(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setMinimumWidth(150);
    return label;
}

// The open stays in a room.
Condition openStayIn(const TableDef &stays, const QString &room)
{
    return Condition::whole(stays, col(u"房间号"), room) && Condition::equals(stays, col(u"是否结帐"), false);
}

} // namespace

RoomChange::RoomChange() : Screen(QStringLiteral("tiaofangdj"), kTitle, DeskEntry::windowTraits())
{
    m_voucher = valueLabel(col(u"凭证号码"));
    m_operator = valueLabel(col(u"操作员"));
    m_operator->setText(RunState::instance().manager());
    m_source = DeskEntry::dropDown(QStringLiteral("sourceRoom"), {});
    m_target = DeskEntry::dropDown(QStringLiteral("targetRoom"), {});
    m_name = DeskEntry::locked(new TextBox(Tables::stays, col(u"姓名")));
    m_price = DeskEntry::locked(new FixedBox(FixedBox::AmountMask, col(u"价格")));
    m_remarks = DeskEntry::locked(new TextBox(Tables::stays, col(u"备注")));

    auto *grid = new FormGrid;
    grid->add(0, 0, QStringLiteral("NO."), m_voucher);
    grid->add(0, 1, QStringLiteral("操作员："), m_operator);
    grid->add(1, 0, QStringLiteral("源房间号："), m_source);
    grid->add(1, 1, QStringLiteral("目标房间号："), m_target);
    grid->add(2, 0, QStringLiteral("姓名："), m_name);
    grid->add(2, 1, QStringLiteral("客房价格："), m_price);
    grid->add(3, 0, QStringLiteral("备注："), m_remarks, 2);
    for (int c = 1; c < 4; c += 2)
        grid->setColumnMinimumWidth(c, 170);

    DeskEntry::Config config;
    config.title = kTitle;
    config.inputs = {m_source, m_target};
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_entry);

    connect(m_source, &QComboBox::activated, this, &RoomChange::sourceChosen);
    connect(m_target, &QComboBox::activated, this, &RoomChange::targetChosen);

    // Other desks' check-ins, check-outs and room changes show in both lists.
    followOtherDesks({Tables::stays, Tables::rooms}, [this] {
        if (m_entry->state() != DeskEntry::State::Entry)
            return;
        QStringList rooms;
        QVariantList vouchers;
        sources(rooms, vouchers);
        refillItems(m_source, rooms, vouchers);
        if (m_source->currentIndex() >= 0)
            refillItems(m_target, targets());
    });

    DeskEntry::styleLockedBoxes(this);
    m_entry->goIdle();
}

bool RoomChange::start()
{
    m_price->setValue(Fixed2());
    m_name->clear();
    m_remarks->clear();
    m_voucher->clear();
    m_target->clear();
    loadSources();
    m_source->setFocus();
    return true;
}

void RoomChange::sources(QStringList &rooms, QVariantList &vouchers) const
{
    // One item for each open stay, by room number; each item carries its
    // stay's voucher.
    Table stays = Store::current().table(Tables::stays);
    for (const Row &stay : stays.select(Condition::equals(stays.def(), col(u"是否结帐"), false), Order::by(col(u"房间号")))) {
        rooms << stay.text(col(u"房间号")).trimmed();
        vouchers << stay.text(col(u"凭证号码")).trimmed();
    }
}

void RoomChange::loadSources()
{
    QStringList rooms;
    QVariantList vouchers;
    sources(rooms, vouchers);
    m_source->clear();
    for (qsizetype i = 0; i < rooms.size(); ++i)
        m_source->addItem(rooms[i], vouchers[i]);
    m_source->setCurrentIndex(-1);
}

void RoomChange::sourceChosen()
{
    guarded(this, [this] {
        Store &store = Store::current();
        Table stays = store.table(Tables::stays);
        const QString room = m_source->currentText();
        // The stay of the item chosen: for the first item of a room that is
        // the room's first open stay.
        std::optional<Row> stay = stays.findByKey(col(u"凭证号码"), m_source->currentData().toString());
        if (!stay || stay->logical(col(u"是否结帐")) || stay->text(col(u"房间号")).trimmed() != room)
            stay = stays.first(openStayIn(stays.def(), room));
        m_voucher->setText(stay ? stay->text(col(u"凭证号码")).trimmed() : QString());
        m_name->setText(stay ? stay->text(col(u"姓名")).trimmed() : QString());
        // The targets follow the room's price now, not the one the stay keeps.
        const std::optional<Row> roomRow = store.table(Tables::rooms).findByKey(col(u"房间号"), room);
        m_price->setValue(roomRow ? roomRow->fixed(col(u"价格")) : Fixed2());
        m_remarks->clear();
        if (roomRow)
            loadTargets();
        else
            m_target->clear();
    });
}

QStringList RoomChange::targets() const
{
    Table rooms = Store::current().table(Tables::rooms);
    QStringList free = rooms.texts(col(u"房间号"),
                                   Condition::whole(rooms.def(), col(u"房态"), kFree)
                                       && Condition::equals(rooms.def(), col(u"价格"), QVariant::fromValue(m_price->value())),
                                   Order::by(col(u"房间号")));
    for (QString &number : free)
        number = number.trimmed();
    return free;
}

void RoomChange::loadTargets()
{
    m_target->clear();
    m_target->addItems(targets());
    m_target->setCurrentIndex(-1);
}

void RoomChange::targetChosen()
{
    m_remarks->setText(StayRules::moveText(m_source->currentText(), m_target->currentText()));
}

DeskEntry::Outcome RoomChange::save()
{
    const QString source = m_source->currentText().trimmed();
    const QString target = m_target->currentText().trimmed();
    if (target.isEmpty() || target == source) {
        Messages::notice(this, kFailed, QStringLiteral("目标房间号与源房间号不能重复！"));
        return DeskEntry::Outcome::KeepEntry;
    }
    const QString voucher = m_voucher->text().trimmed();
    const QString remarks = StayRules::moveText(source, target);

    Store &store = Store::current();
    Table stays = store.table(Tables::stays);
    Table rooms = store.table(Tables::rooms);
    const QString number = col(u"房间号");
    QString refusal;
    bool targetTaken = false;
    // The checks and the three writes are one transaction: a check-in or a
    // room change in another window cannot come between; on a server one of
    // another desk that does runs it again.
    store.retrying([&] {
        refusal.clear();
        targetTaken = false;
        Transaction transaction(store);
        const std::optional<Row> stay = stays.findByKey(col(u"凭证号码"), voucher);
        const std::optional<Row> targetRoom = rooms.findByKey(number, target);
        if (voucher.isEmpty() || !stay || stay->logical(col(u"是否结帐")) || stay->text(number).trimmed() != source) {
            // Checked out or moved in another window since it was chosen.
            refusal = QStringLiteral("房间%1的住宿已经结帐或调走，请重新选择源房间号！").arg(source);
        } else if (!targetRoom || targetRoom->text(col(u"房态")).trimmed() != kFree
                   || stays.first(openStayIn(stays.def(), target))) {
            refusal = QStringLiteral("目标房间%1已经不是空闲房间，请重新选择！").arg(target);
            targetTaken = true;
        } else {
            stays.updateByKey(col(u"凭证号码"), voucher, Row().set(number, target).set(col(u"备注"), remarks));
            // The old room is free unless another open stay is still in it.
            if (!stays.first(openStayIn(stays.def(), source)))
                rooms.updateByKey(number, source, Row().set(col(u"房态"), kFree));
            rooms.updateByKey(number, target, Row().set(col(u"房态"), kOccupied));
            transaction.commit();
        }
    });
    if (!refusal.isEmpty()) {
        Messages::notice(this, kFailed, refusal);
        if (targetTaken) {
            // The free rooms as they are now, to choose again.
            loadTargets();
            m_remarks->clear();
            m_target->setFocus();
        } else {
            start();
        }
        return DeskEntry::Outcome::KeepEntry;
    }
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据修改完毕"));
    return DeskEntry::Outcome::Idle;
}

VESTROLO_REGISTER_SCREEN("tiaofangdj", RoomChange)

} // namespace vestrolo
