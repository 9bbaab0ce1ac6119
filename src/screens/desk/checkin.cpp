// zsdj — 住宿登记
#include "screens/desk/checkin.h"

#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/formgrid.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "house/stayrules.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"
#include "widgets/stepcombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
const QString kTitle = QStringLiteral("住宿登记");
const QString kFailed = QStringLiteral("操作失败！");
const QString kFree = QStringLiteral("空闲");
const QString kOccupied = QStringLiteral("入住");
const QString kDiscount = QStringLiteral("折扣");
const QString kHospitality = QStringLiteral("招待");
const QString kCredit = QStringLiteral("挂帐");

QString col(const char16_t *name) { return QString::fromUtf16(name); }

TextBox *stayBox(const char16_t *column) { return new TextBox(Tables::stays, col(column)); }

} // namespace

CheckIn::CheckIn() : Screen(QStringLiteral("zsdj"), kTitle, DeskEntry::windowTraits())
{
    m_voucher = stayBox(u"凭证号码");
    m_date = new DateBox(col(u"日期"));
    m_time = new TextBox(col(u"时间"), 8);
    m_operator = stayBox(u"操作员");
    m_name = stayBox(u"姓名");
    m_idKind = DeskEntry::dropDown(col(u"证件名称"), {col(u"身份证"), col(u"军人证"), col(u"警官证"), col(u"工作证"), col(u"学生证")});
    m_idNumber = stayBox(u"证件号码");
    m_employer = stayBox(u"工作单位");
    m_address = stayBox(u"详细地址");
    m_reason = stayBox(u"住宿原由");
    m_phone = stayBox(u"联系电话");
    m_room = new StepCombo(col(u"房间号"), true);
    m_room->lineEdit()->setMaxLength(Schema::width(Tables::stays, col(u"房间号")));
    m_type = new RoomTypeBox(Tables::stays);
    m_price = new FixedBox(FixedBox::AmountMask, col(u"房间价格"));
    m_stayDate = new DateBox(col(u"住宿日期"));
    m_stayTime = new ClockBox(col(u"住宿时间"));
    m_days = new FixedBox(FixedBox::DaysMask, col(u"预住天数"));
    m_fee = new FixedBox(FixedBox::AmountMask, col(u"实际宿费"));
    m_kind = DeskEntry::dropDown(col(u"结款方式"), {kDiscount, kHospitality, kCredit});
    m_discount = new FixedBox(FixedBox::PercentMask, col(u"折扣"));
    m_receivable = new FixedBox(FixedBox::AmountMask, col(u"应收宿费"));
    m_deposit = new FixedBox(FixedBox::AmountMask, col(u"预付金额"));
    m_reminderDate = new DateBox(col(u"提醒日期"));
    m_reminderTime = new ClockBox(col(u"提醒时间"));
    m_leaveDate = new DateBox(col(u"退宿日期"));
    m_leaveTime = new ClockBox(col(u"退宿时间"));
    m_remarks = stayBox(u"备注");
    for (QLineEdit *box : {static_cast<QLineEdit *>(m_date), m_time, m_operator, static_cast<QLineEdit *>(m_price)})
        DeskEntry::locked(box);

    auto *grid = new FormGrid;
    grid->add(0, 0, QStringLiteral("凭证号码："), m_voucher);
    grid->add(0, 1, QStringLiteral("日期："), m_date);
    grid->add(0, 2, QStringLiteral("时间："), m_time);
    grid->add(0, 3, QStringLiteral("操作员："), m_operator);
    grid->add(1, 0, QStringLiteral("姓名："), m_name);
    grid->add(1, 1, QStringLiteral("证件名称："), m_idKind);
    grid->add(1, 2, QStringLiteral("证件号码："), m_idNumber, 2);
    grid->add(2, 0, QStringLiteral("工作单位："), m_employer, 2);
    grid->add(2, 2, QStringLiteral("详细地址："), m_address, 2);
    grid->add(3, 0, QStringLiteral("住宿原由："), m_reason, 2);
    grid->add(3, 2, QStringLiteral("联系电话："), m_phone, 2);
    grid->add(4, 0, QStringLiteral("房间号："), m_room);
    grid->add(4, 1, QStringLiteral("客房类型："), m_type);
    grid->add(4, 2, QStringLiteral("房间价格："), m_price);
    grid->add(4, 3, QStringLiteral("预住天数："), m_days);
    grid->add(5, 0, QStringLiteral("住宿日期："), m_stayDate);
    grid->add(5, 1, QStringLiteral("住宿时间："), m_stayTime);
    grid->add(5, 2, QStringLiteral("实际宿费："), m_fee);
    grid->add(5, 3, QStringLiteral("应收宿费："), m_receivable);
    auto *kindRow = new QHBoxLayout;
    kindRow->setContentsMargins(0, 0, 0, 0);
    kindRow->addWidget(m_kind, 2);
    kindRow->addWidget(m_discount, 1);
    kindRow->addWidget(new QLabel(QStringLiteral("%")));
    auto *kindBox = new QWidget;
    kindBox->setLayout(kindRow);
    grid->add(6, 0, QString(), kindBox); // the settlement kind and its discount carry no label
    grid->add(6, 1, QStringLiteral("预付金额："), m_deposit);
    grid->add(6, 2, QStringLiteral("提醒日期："), m_reminderDate);
    grid->add(6, 3, QStringLiteral("提醒时间："), m_reminderTime);
    grid->add(7, 0, QStringLiteral("退宿日期："), m_leaveDate);
    grid->add(7, 1, QStringLiteral("退宿时间："), m_leaveTime);
    grid->add(7, 2, QStringLiteral("备注："), m_remarks, 2);
    for (int c = 1; c < 8; c += 2)
        grid->setColumnMinimumWidth(c, 130);

    DeskEntry::Config config;
    config.title = kTitle;
    config.inputs = {m_voucher,  m_name,     m_idKind,   m_idNumber,     m_employer,     m_address,
                     m_reason,   m_phone,    m_room,     m_type,         m_stayDate,     m_stayTime,
                     m_days,     m_fee,      m_kind,     m_discount,     m_receivable,   m_deposit,
                     m_reminderDate, m_reminderTime, m_leaveDate, m_leaveTime, m_remarks};
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_entry);

    // Page Down and Page Up in the room box go through every room in number
    // order, not only the free ones; they stop at the first and the last.
    m_room->setStepper([](const QString &from, int direction) -> std::optional<QString> {
        Table rooms = Store::current().table(Tables::rooms);
        const QString number = col(u"房间号");
        std::optional<Row> found;
        guarded(nullptr, [&] {
            const Order order = Order::by(number);
            found = direction > 0 ? rooms.first(Condition::raw(quoted(number) + QStringLiteral(" > ?"), {from}), order)
                                  : rooms.last(Condition::raw(quoted(number) + QStringLiteral(" < ?"), {from}), order);
            if (!found) // past either end: stay on the last or the first room
                found = direction > 0 ? rooms.last(Condition::all(), order) : rooms.first(Condition::all(), order);
        });
        if (!found)
            return std::nullopt;
        return found->text(number).trimmed();
    });
    connect(m_room, &QComboBox::editTextChanged, this, &CheckIn::roomTextChanged);
    connect(m_room, &StepCombo::entered, this, &CheckIn::roomEntered);
    connect(m_type, &RoomTypeBox::priceChosen, m_price, &FixedBox::setValue);
    connect(m_days, &FixedBox::valueEdited, this, &CheckIn::daysChanged);
    connect(m_days, &FixedBox::left, this, &CheckIn::daysLeft);
    connect(m_kind, &QComboBox::activated, this, &CheckIn::kindChosen);
    connect(m_discount, &FixedBox::valueEdited, this, &CheckIn::discountChanged);

    guarded(this, [this] {
        loadFreeRooms();
        m_type->reload();
    });
    // Another desk's check-in or check-out changes which rooms are free; what
    // the clerk typed or chose stays.
    followOtherDesks({Tables::rooms}, [this] { refillItems(m_room, freeRooms()); });
    DeskEntry::styleLockedBoxes(this);
    m_entry->goIdle();

    // The card of the stay just saved, until the next 登记; and a blank
    // card to fill in by hand.
    PaperActions::Document card;
    card.what = QStringLiteral("登记单");
    card.build = [this]() -> std::optional<PaperDocument> {
        if (m_saved.isEmpty())
            return std::nullopt;
        return Documents::cardOf(Store::current(), m_saved);
    };
    card.missing = QStringLiteral("请先登记并保存，再打印登记单！");
    card.printKey = true;
    PaperActions::add(this, card);
    PaperActions::Document blank;
    blank.what = QStringLiteral("空白登记单");
    blank.build = [] { return std::optional(Documents::blankRegistrationCard(Documents::House::read(Store::current()))); };
    PaperActions::add(this, blank);
}

QStringList CheckIn::freeRooms() const
{
    // The free rooms by number; the room box admits other numbers as well.
    const QString number = col(u"房间号");
    Table rooms = Store::current().table(Tables::rooms);
    QStringList free = rooms.texts(number, Condition::whole(rooms.def(), col(u"房态"), kFree), Order::by(number));
    for (QString &n : free)
        n = n.trimmed();
    return free;
}

void CheckIn::loadFreeRooms()
{
    const QStringList free = freeRooms();
    const QSignalBlocker block(m_room);
    m_room->clear();
    m_room->addItems(free);
    m_room->setCurrentIndex(-1);
    m_room->setEditText(QString());
}

bool CheckIn::start()
{
    m_saved.clear();
    Table stays = Store::current().table(Tables::stays);
    const QDate today = Clock::today();
    const QString greatest = StayRules::greatestVoucher(stays);
    // No voucher is ever empty, so only an empty table has no greatest one.
    const bool first = greatest.isEmpty() && !stays.first(Condition::all());
    const std::optional<QString> voucher = StayRules::nextVoucher(today, greatest);
    if (!voucher) {
        Messages::notice(this, kFailed, QStringLiteral("凭证号码的序号已经用到9999，不能再登记新的住宿！"));
        return false;
    }
    // The first registration ever switches the whole run to four-digit years.
    if (first)
        RunState::instance().switchToFourDigitYears();
    loadFreeRooms();
    m_type->reload();

    const QString now = Clock::timeText();
    m_voucher->setText(*voucher);
    m_proposedVoucher = *voucher;
    m_date->setDate(today);
    m_time->setText(now);
    m_operator->setText(RunState::instance().manager());
    for (QLineEdit *box : {m_name, m_idNumber, m_employer, m_address, m_reason, m_phone, m_remarks})
        box->clear();
    m_idKind->setCurrentIndex(-1);
    m_kind->setCurrentIndex(-1);
    m_price->setValue(Fixed2());
    m_stayDate->setDate(today);
    m_stayTime->setClockText(now);
    for (FixedBox *box : {m_days, m_fee, m_receivable, m_deposit})
        box->setValue(Fixed2());
    m_discount->setValue(Fixed2::fromUnits(100));
    m_reminderDate->setDate(today);
    m_reminderTime->setClockText(now);
    m_leaveDate->setDate(today);
    m_leaveTime->setClockText(now);
    m_name->setFocus();
    return true;
}

void CheckIn::roomTextChanged(const QString &text)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        return;
    guarded(this, [&] {
        const std::optional<Row> room = Store::current().table(Tables::rooms).findByKey(col(u"房间号"), number);
        if (!room)
            return;
        m_price->setValue(room->fixed(col(u"价格")));
        m_type->showText(room->text(col(u"房间类型")).trimmed());
    });
}

void CheckIn::roomEntered(const QString &text)
{
    guarded(this, [&] {
        const QString number = text.trimmed();
        if (!number.isEmpty() && Store::current().table(Tables::rooms).findByKey(col(u"房间号"), number)) {
            roomTextChanged(number);
            return;
        }
        Messages::notice(this, kFailed, QStringLiteral("无此房间号，请重新输入！"));
        m_phone->setFocus();
    });
}

void CheckIn::daysChanged()
{
    // A box emptied to type anew is not yet a number of days.
    if (m_days->text().trimmed().isEmpty())
        return;
    const Fixed2 days = m_days->value();
    if (days <= Fixed2()) {
        Messages::notice(this, QStringLiteral("操作失败"), QStringLiteral("输入错误，请重新输入！"));
        m_days->setFocus();
        return;
    }
    const QDate reminder = StayRules::reminderDate(m_stayDate->date(), days);
    const QDate leave = StayRules::plannedCheckOut(m_stayDate->date(), days);
    if (!m_stayDate->isEmpty() && (!reminder.isValid() || !leave.isValid())) {
        // The stay would end past the last date that can be stored.
        Messages::notice(this, kFailed, StayRules::outOfRangeMessage());
        m_days->setFocus();
        return;
    }
    m_fee->setValue(m_price->value().times(days));
    m_reminderDate->setDate(reminder);
    m_leaveDate->setDate(leave);
}

void CheckIn::daysLeft()
{
    // Leaving the days box brings a later change of room or type into the fee.
    if (m_entry->state() == DeskEntry::State::Entry)
        m_fee->setValue(m_price->value().times(m_days->value()));
}

void CheckIn::kindChosen()
{
    const QString kind = m_kind->currentText();
    if (kind == kHospitality) {
        DeskEntry::setOpen(m_discount, false);
        DeskEntry::setOpen(m_deposit, false);
        m_discount->setValue(Fixed2());
        m_receivable->setValue(Fixed2());
    } else if (kind == kDiscount) {
        DeskEntry::setOpen(m_discount, true);
        DeskEntry::setOpen(m_deposit, true);
        m_receivable->setValue(m_fee->value().percent(m_discount->value()));
    } else if (kind == kCredit) {
        DeskEntry::setOpen(m_discount, false);
        m_discount->setValue(Fixed2::fromUnits(100));
        m_receivable->setValue(m_fee->value());
    }
}

void CheckIn::discountChanged()
{
    m_receivable->setValue(m_fee->value().percent(m_discount->value()));
}

void CheckIn::refuse(const QString &text, QWidget *focus)
{
    Messages::notice(this, kFailed, text);
    focus->setFocus();
}

DeskEntry::Outcome CheckIn::save()
{
    const QString name = m_name->text().trimmed();
    const QString roomNumber = m_room->currentText().trimmed();
    if (name.isEmpty() || roomNumber.isEmpty()) {
        refuse(QStringLiteral("名称和房间号不能为空"), m_name);
        return DeskEntry::Outcome::KeepEntry;
    }
    const QString voucher = m_voucher->text().trimmed();
    if (voucher.isEmpty()) {
        refuse(QStringLiteral("凭证号码不能为空！"), m_voucher);
        return DeskEntry::Outcome::KeepEntry;
    }
    if (!StayRules::isWellFormedVoucher(voucher)) {
        refuse(QStringLiteral("凭证号码格式错误，应为日期加ZSD和四位序号，例如%1！")
                   .arg(StayRules::voucherDatePart(Clock::today()) + QStringLiteral("ZSD0001")),
               m_voucher);
        return DeskEntry::Outcome::KeepEntry;
    }
    if (m_stayDate->isEmpty()) {
        refuse(QStringLiteral("住宿日期不能为空！"), m_stayDate);
        return DeskEntry::Outcome::KeepEntry;
    }

    Store &store = Store::current();
    Table stays = store.table(Tables::stays);
    Table rooms = store.table(Tables::rooms);
    const QString number = col(u"房间号");
    QString refusal;
    QWidget *refusalFocus = m_room;
    QString used; // the voucher the stay is stored under
    // The checks and both writes are one transaction; on a server a check-in
    // of another desk that comes between runs it again.
    store.retrying([&] {
        refusal.clear();
        refusalFocus = m_room;
        used = voucher;
        Transaction transaction(store);
        const std::optional<Row> room = rooms.findByKey(number, roomNumber);
        const Condition openStayInRoom = Condition::whole(stays.def(), number, roomNumber)
            && Condition::equals(stays.def(), col(u"是否结帐"), false);
        const bool taken = bool(stays.findByKey(col(u"凭证号码"), voucher));
        if (taken && voucher == m_proposedVoucher) {
            // The number proposed here went to another desk's stay meanwhile:
            // this stay takes the next free one.
            const std::optional<QString> next = StayRules::nextVoucher(m_date->date(), stays.maxText(col(u"凭证号码")));
            if (next)
                used = *next;
            else
                refusal = QStringLiteral("凭证号码的序号已经用到9999，不能再登记新的住宿！");
        } else if (taken) {
            refusal = QStringLiteral("凭证号码%1已经有住宿登记，请重新输入！").arg(voucher);
            refusalFocus = m_voucher;
        }
        if (!refusal.isEmpty())
            return; // nothing written
        if (!room) {
            refusal = QStringLiteral("无此房间号，请重新输入！");
        } else if (room->text(col(u"房态")).trimmed() != kFree || stays.first(openStayInRoom)) {
            refusal = QStringLiteral("房间%1不是空闲房间，不能登记入住！").arg(roomNumber);
        } else {
            Row stay;
            stay.set(col(u"凭证号码"), used)
                .set(col(u"姓名"), name)
                .set(col(u"证件名称"), m_idKind->currentText().trimmed())
                .set(col(u"证件号码"), m_idNumber->text().trimmed())
                .set(col(u"详细地址"), m_address->text().trimmed())
                .set(col(u"住宿原由"), m_reason->text().trimmed())
                .set(number, roomNumber)
                .set(col(u"客房类型"), m_type->currentText().trimmed())
                .set(col(u"联系电话"), m_phone->text().trimmed())
                .set(col(u"工作单位"), m_employer->text().trimmed())
                .set(col(u"房间价格"), m_price->value())
                .set(col(u"住宿日期"), m_stayDate->date())
                .set(col(u"住宿时间"), m_stayTime->clockText())
                .set(col(u"预住天数"), m_days->value())
                .set(col(u"实际宿费"), m_fee->value())
                .set(col(u"折扣"), m_discount->value())
                .set(col(u"应收宿费"), m_receivable->value())
                .set(col(u"预付金额"), m_deposit->value())
                .set(col(u"提醒日期"), m_reminderDate->date())
                .set(col(u"退宿日期"), m_leaveDate->date())
                .set(col(u"备注"), m_remarks->text().trimmed())
                .set(col(u"是否结帐"), false)
                .set(col(u"日期"), m_date->date())
                .set(col(u"时间"), m_time->text())
                .set(col(u"结款方式"), m_kind->currentText().trimmed())
                .set(col(u"退宿时间"), m_leaveTime->clockText())
                .set(col(u"提醒时间"), m_reminderTime->clockText())
                .set(col(u"操作员"), m_operator->text().trimmed());
            stays.insert(stay);
            rooms.updateByKey(number, roomNumber, Row().set(col(u"房态"), kOccupied));
            transaction.commit();
        }
    });
    if (!refusal.isEmpty()) {
        refuse(refusal, refusalFocus);
        return DeskEntry::Outcome::KeepEntry;
    }
    if (used != voucher) {
        m_voucher->setText(used);
        Messages::notice(this, QStringLiteral("操作成功！"),
                         QStringLiteral("凭证号码%1已被其他登记使用，这次登记的凭证号码是%2。").arg(voucher, used));
    }
    m_proposedVoucher.clear();
    m_saved = used;
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据保存完毕"));
    return DeskEntry::Outcome::Idle;
}

VESTROLO_REGISTER_SCREEN("zsdj", CheckIn)

} // namespace vestrolo
