// kfyd — 客房预定
#include "screens/desk/reservation.h"

#include "screens/patterns/formgrid.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "house/stayrules.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
const QString kTitle = QStringLiteral("客房预定");

QString col(const char16_t *name) { return QString::fromUtf16(name); }

TextBox *reservationBox(const char16_t *column) { return new TextBox(Tables::reservations, col(column)); }

} // namespace

Reservation::Reservation() : Screen(QStringLiteral("kfyd"), kTitle, DeskEntry::windowTraits())
{
    m_date = DeskEntry::locked(new DateBox(col(u"日期")));
    m_time = DeskEntry::locked(reservationBox(u"时间"));
    m_operator = DeskEntry::locked(reservationBox(u"操作员"));
    m_name = reservationBox(u"姓名");
    m_idKind = DeskEntry::dropDown(col(u"证件名称"), {col(u"身份证"), col(u"军人证"), col(u"警官证"), col(u"工作证"), col(u"学生证")});
    m_idNumber = reservationBox(u"证件号码");
    m_employer = reservationBox(u"工作单位");
    m_address = reservationBox(u"详细地址");
    m_type = new RoomTypeBox(Tables::reservations);
    m_price = DeskEntry::locked(new FixedBox(FixedBox::AmountMask, col(u"房间价格")));
    m_arrival = new DateBox(col(u"预住日期"));
    m_days = new FixedBox(FixedBox::DaysMask, col(u"预住天数"));
    m_prepayment = new FixedBox(FixedBox::AmountMask, col(u"预付金额"));
    m_phone = reservationBox(u"联系电话");
    m_remarks = reservationBox(u"备注");

    auto *grid = new FormGrid;
    grid->add(0, 0, QStringLiteral("日期："), m_date);
    grid->add(0, 1, QStringLiteral("时间："), m_time);
    grid->add(0, 2, QStringLiteral("操作员："), m_operator);
    grid->add(1, 0, QStringLiteral("姓名："), m_name);
    grid->add(1, 1, QStringLiteral("证件名称："), m_idKind);
    grid->add(1, 2, QStringLiteral("证件号码："), m_idNumber);
    grid->add(2, 0, QStringLiteral("工作单位："), m_employer, 2);
    grid->add(2, 2, QStringLiteral("联系电话："), m_phone);
    grid->add(3, 0, QStringLiteral("详细地址："), m_address, 3);
    grid->add(4, 0, QStringLiteral("客房类型："), m_type);
    grid->add(4, 1, QStringLiteral("房间价格："), m_price);
    grid->add(4, 2, QStringLiteral("预住日期："), m_arrival);
    grid->add(5, 0, QStringLiteral("预住天数："), m_days);
    grid->add(5, 1, QStringLiteral("预付金额："), m_prepayment);
    grid->add(6, 0, QStringLiteral("备注："), m_remarks, 3);
    for (int c = 1; c < 6; c += 2)
        grid->setColumnMinimumWidth(c, 160);

    DeskEntry::Config config;
    config.title = kTitle;
    config.inputs = {m_name,    m_idKind, m_idNumber, m_employer,   m_address, m_type,
                     m_arrival, m_days,   m_prepayment, m_phone,    m_remarks};
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    config.declined = [this] { return declined(); };
    config.confirmCancel = [this] {
        return Messages::question(this, kTitle, QStringLiteral("数据没有保存，要取消操作吗？"));
    };
    config.cancelled = [this] { cancelled(); };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_entry);

    connect(m_type, &RoomTypeBox::priceChosen, m_price, &FixedBox::setValue);
    connect(m_days, &FixedBox::valueEdited, this, &Reservation::daysEdited);
    connect(m_days, &FixedBox::left, this, &Reservation::daysLeft);

    guarded(this, [this] { m_type->reload(); });
    DeskEntry::styleLockedBoxes(this);
    show(std::nullopt);
    m_entry->goIdle();
}

bool Reservation::start()
{
    m_type->reload();
    show(std::nullopt);
    m_date->setDate(Clock::today());
    m_time->setText(Clock::timeText());
    m_operator->setText(RunState::instance().manager());
    m_name->setFocus();
    return true;
}

void Reservation::show(const std::optional<Row> &reservation)
{
    // No reservation: every box empty, the numbers 0 and no arrival date.
    const Row row = reservation.value_or(Row());
    m_date->setDate(row.date(col(u"日期")));
    m_time->setText(row.text(col(u"时间")).trimmed());
    m_operator->setText(row.text(col(u"操作员")).trimmed());
    m_name->setText(row.text(col(u"姓名")).trimmed());
    m_idKind->setCurrentIndex(m_idKind->findText(row.text(col(u"证件名称")).trimmed()));
    m_idNumber->setText(row.text(col(u"证件号码")).trimmed());
    m_employer->setText(row.text(col(u"工作单位")).trimmed());
    m_address->setText(row.text(col(u"详细地址")).trimmed());
    m_type->showText(row.text(col(u"客房类型")).trimmed());
    m_price->setValue(row.fixed(col(u"房间价格")));
    m_arrival->setDate(row.date(col(u"预住日期")));
    m_days->setValue(row.fixed(col(u"预住天数")));
    m_prepayment->setValue(row.fixed(col(u"预付金额")));
    m_phone->setText(row.text(col(u"联系电话")).trimmed());
    m_remarks->setText(row.text(col(u"备注")).trimmed());
}

void Reservation::daysEdited()
{
    m_prepayment->setValue(StayRules::prepayment(m_price->value(), m_days->value()));
}

void Reservation::daysLeft()
{
    // Leaving the days box brings a later type choice into the prepayment;
    // a locked box left in the idle state changes nothing.
    if (m_entry->state() == DeskEntry::State::Entry)
        daysEdited();
}

DeskEntry::Outcome Reservation::save()
{
    const QString name = m_name->text().trimmed();
    const QString idNumber = m_idNumber->text().trimmed();
    if (name.isEmpty() || idNumber.isEmpty()) {
        Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("名称和证件号码不能为空"));
        m_name->setFocus();
        return DeskEntry::Outcome::KeepEntry;
    }
    Row reservation;
    reservation.set(col(u"姓名"), name)
        .set(col(u"证件名称"), m_idKind->currentText().trimmed())
        .set(col(u"证件号码"), idNumber)
        .set(col(u"联系电话"), m_phone->text().trimmed())
        .set(col(u"详细地址"), m_address->text().trimmed())
        .set(col(u"工作单位"), m_employer->text().trimmed())
        .set(col(u"客房类型"), m_type->currentText().trimmed())
        .set(col(u"房间价格"), m_price->value())
        .set(col(u"预住日期"), m_arrival->date())
        .set(col(u"预住天数"), m_days->value())
        .set(col(u"预付金额"), m_prepayment->value())
        .set(col(u"备注"), m_remarks->text().trimmed())
        .set(col(u"日期"), m_date->date())
        .set(col(u"操作员"), m_operator->text().trimmed())
        .set(col(u"时间"), m_time->text().trimmed());
    m_lastSaved = Store::current().table(Tables::reservations).insert(reservation);
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据保存完毕"));
    return DeskEntry::Outcome::Idle;
}

DeskEntry::Outcome Reservation::declined()
{
    Messages::notice(this, kTitle, QStringLiteral("返回"));
    // The entry is dropped for the reservation saved last here, else the
    // first one stored.
    Table reservations = Store::current().table(Tables::reservations);
    std::optional<Row> current;
    if (m_lastSaved > 0)
        current = reservations.first(Condition::raw(QStringLiteral("rowid = ?"), {m_lastSaved}));
    if (!current)
        current = reservations.first(Condition::all());
    show(current);
    return DeskEntry::Outcome::Idle;
}

void Reservation::cancelled()
{
    show(std::nullopt);
    m_name->setFocus();
}

VESTROLO_REGISTER_SCREEN("kfyd", Reservation)

} // namespace vestrolo
