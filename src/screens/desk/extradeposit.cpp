// zjyj — 追加押金
#include "screens/desk/extradeposit.h"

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
const QString kTitle = QStringLiteral("追加押金");
const QString kFailed = QStringLiteral("操作失败！");

QString col(const char16_t *name) { return QString::fromUtf16(name); }

TextBox *stayBox(const char16_t *column) { return DeskEntry::locked(new TextBox(Tables::stays, col(column))); }
FixedBox *amountBox(const char16_t *column) { return DeskEntry::locked(new FixedBox(FixedBox::AmountMask, col(column))); }
DateBox *dateBox(const char16_t *column) { return DeskEntry::locked(new DateBox(col(column))); }

} // namespace

ExtraDeposit::ExtraDeposit() : Screen(QStringLiteral("zjyj"), kTitle, DeskEntry::windowTraits())
{
    m_voucher = DeskEntry::dropDown(col(u"凭证号码"), {});
    m_voucher->setMinimumContentsLength(17);
    m_extra = new FixedBox(FixedBox::AmountMask, QStringLiteral("extraDeposit"));
    m_operator = new QLabel(RunState::instance().manager());
    m_operator->setObjectName(col(u"操作员"));
    m_name = stayBox(u"姓名");
    m_paid = amountBox(u"预付金额");
    m_room = stayBox(u"房间号");
    m_type = stayBox(u"客房类型");
    m_days = amountBox(u"预住天数");
    m_price = amountBox(u"房间价格");
    m_fee = amountBox(u"实际宿费");
    m_startDate = dateBox(u"住宿日期");
    m_startTime = stayBox(u"住宿时间");
    m_reminderDate = dateBox(u"提醒日期");
    m_reminderTime = stayBox(u"提醒时间");
    m_leaveDate = dateBox(u"退宿日期");

    auto *grid = new FormGrid;
    grid->add(0, 0, QStringLiteral("凭证号码："), m_voucher);
    grid->add(0, 1, QStringLiteral("追加押金："), m_extra);
    grid->add(0, 2, QStringLiteral("操作员："), m_operator);
    grid->add(1, 0, QStringLiteral("姓名："), m_name);
    grid->add(1, 1, QStringLiteral("已交押金："), m_paid);
    grid->add(1, 2, QStringLiteral("房间号："), m_room);
    grid->add(2, 0, QStringLiteral("客房类型："), m_type);
    grid->add(2, 1, QStringLiteral("房间价格："), m_price);
    grid->add(2, 2, QStringLiteral("住宿天数："), m_days);
    grid->add(3, 0, QStringLiteral("实际宿费："), m_fee);
    grid->add(3, 1, QStringLiteral("住宿日期："), m_startDate);
    grid->add(3, 2, QStringLiteral("住宿时间："), m_startTime);
    grid->add(4, 0, QStringLiteral("提醒日期："), m_reminderDate);
    grid->add(4, 1, QStringLiteral("提醒时间："), m_reminderTime);
    grid->add(4, 2, QStringLiteral("退宿日期："), m_leaveDate);
    for (int c = 1; c < 6; c += 2)
        grid->setColumnMinimumWidth(c, 150);

    DeskEntry::Config config;
    config.title = kTitle;
    config.inputs = {m_voucher, m_extra};
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    // After No the buttons are idle, the list and the amount left open.
    config.declined = [] { return DeskEntry::Outcome::IdleButtons; };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_entry);

    connect(m_voucher, &QComboBox::activated, this, &ExtraDeposit::stayChosen);
    connect(m_extra, &FixedBox::valueEdited, this, &ExtraDeposit::extraChanged);
    connect(m_extra, &FixedBox::left, this, &ExtraDeposit::extraChanged);

    // Other desks' check-ins and check-outs show in the list of open stays.
    followOtherDesks({Tables::stays}, [this] {
        if (m_entry->state() == DeskEntry::State::Entry)
            refillItems(m_voucher, openStays());
    });

    DeskEntry::styleLockedBoxes(this);
    m_entry->goIdle();
}

QStringList ExtraDeposit::openStays() const
{
    // The stays that can take an extra deposit: open, paid by the guest.
    Table stays = Store::current().table(Tables::stays);
    QStringList vouchers = stays.texts(col(u"凭证号码"),
                                       Condition::equals(stays.def(), col(u"是否结帐"), false)
                                           && Condition::whole(stays.def(), col(u"结款方式"), QStringLiteral("折扣")),
                                       Order::by(col(u"房间号")));
    for (QString &voucher : vouchers)
        voucher = voucher.trimmed();
    return vouchers;
}

bool ExtraDeposit::start()
{
    m_voucher->clear();
    m_voucher->addItems(openStays());
    m_voucher->setCurrentIndex(-1);
    clearStay();
    m_voucher->setFocus();
    return true;
}

void ExtraDeposit::clearStay()
{
    m_chosen.clear();
    for (QLineEdit *box : {m_name, m_room, m_type, m_startTime, m_reminderTime})
        box->clear();
    for (FixedBox *box : {m_extra, m_paid, m_days, m_price, m_fee})
        box->setValue(Fixed2());
    for (DateBox *box : {m_startDate, m_reminderDate, m_leaveDate})
        box->clearDate();
}

void ExtraDeposit::stayChosen()
{
    guarded(this, [this] {
        const std::optional<Row> stay =
            Store::current().table(Tables::stays).findByKey(col(u"凭证号码"), m_voucher->currentText());
        clearStay();
        if (!stay)
            return;
        m_chosen = m_voucher->currentText();
        m_loadedPaid = stay->fixed(col(u"预付金额"));
        m_loadedReminder = stay->date(col(u"提醒日期"));
        m_name->setText(stay->text(col(u"姓名")).trimmed());
        m_paid->setValue(m_loadedPaid);
        m_room->setText(stay->text(col(u"房间号")).trimmed());
        m_type->setText(stay->text(col(u"客房类型")).trimmed());
        m_days->setValue(stay->fixed(col(u"预住天数")));
        m_price->setValue(stay->fixed(col(u"房间价格")));
        m_fee->setValue(m_price->value().times(m_days->value()));
        m_startDate->setDate(stay->date(col(u"住宿日期")));
        m_startTime->setText(stay->text(col(u"住宿时间")).trimmed());
        m_reminderDate->setDate(m_loadedReminder);
        m_reminderTime->setText(stay->text(col(u"提醒时间")).trimmed());
        m_leaveDate->setDate(stay->date(col(u"退宿日期")));
    });
}

void ExtraDeposit::extraChanged()
{
    // Without a stay, or at a price of 0, the reminder date stays as shown.
    if (m_chosen.isEmpty() || m_extra->isReadOnly())
        return;
    if (const std::optional<QDate> reminder =
            StayRules::reminderFromDeposit(m_startDate->date(), m_paid->value() + m_extra->value(), m_price->value()))
        m_reminderDate->setDate(*reminder);
}

DeskEntry::Outcome ExtraDeposit::save()
{
    if (m_chosen.isEmpty()) {
        Messages::notice(this, kFailed, QStringLiteral("凭证号码不能为空！"));
        return DeskEntry::Outcome::IdleButtons;
    }
    const Fixed2 extra = m_extra->value();
    if (StayRules::depositLeavesRange(m_startDate->date(), m_paid->value() + extra, m_price->value())) {
        Messages::notice(this, kFailed, StayRules::outOfRangeMessage());
        return DeskEntry::Outcome::KeepEntry;
    }
    Store &store = Store::current();
    Table stays = store.table(Tables::stays);
    QString refusal;
    Fixed2 storedPaid;
    QDate reminder;
    // The deposit is raised from the value stored at this moment, so a
    // deposit taken in another window (or desk) meanwhile is never lost.
    store.retrying([&] {
        refusal.clear();
        reminder = m_reminderDate->date();
        Transaction transaction(store);
        const std::optional<Row> stay = stays.findByKey(col(u"凭证号码"), m_chosen);
        if (!stay || stay->logical(col(u"是否结帐"))) {
            refusal = QStringLiteral("住宿%1已经结帐，不能追加押金！").arg(m_chosen);
        } else {
            storedPaid = stay->fixed(col(u"预付金额"));
            const QDate storedReminder = stay->date(col(u"提醒日期"));
            if (storedPaid != m_loadedPaid || storedReminder != m_loadedReminder) {
                // Changed meanwhile: the date follows the whole deposit now held.
                reminder = StayRules::reminderFromDeposit(stay->date(col(u"住宿日期")), storedPaid + extra,
                                                          stay->fixed(col(u"房间价格")))
                               .value_or(storedReminder);
            }
            stays.updateByKey(col(u"凭证号码"), m_chosen,
                              Row().set(col(u"预付金额"), storedPaid + extra).set(col(u"提醒日期"), reminder));
            transaction.commit();
        }
    });
    if (!refusal.isEmpty()) {
        Messages::notice(this, kFailed, refusal);
        return DeskEntry::Outcome::IdleButtons;
    }
    m_paid->setValue(storedPaid);
    m_reminderDate->setDate(reminder);
    m_loadedPaid = storedPaid + extra;
    m_loadedReminder = reminder;
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("押金追加完毕"));
    return DeskEntry::Outcome::Idle;
}

VESTROLO_REGISTER_SCREEN("zjyj", ExtraDeposit)

} // namespace vestrolo
