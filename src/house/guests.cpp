// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/guests.h"

#include "house/checkin.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/checkouts.h"
#include "store/tables/guests.h"
#include "store/tables/reservations.h"
#include "store/tables/stays.h"

#include <algorithm>

namespace vestrolo {

namespace {

const TableDef &guestsDef() { return Schema::table(Guests::table); }

// A text compared with the column's stored values as the column's index
// orders them: the values that begin with `prefix`.
Condition beginsWith(const QString &column, const QString &prefix)
{
    // A range with bound values, not a pattern: a % or _ typed by the clerk stands for itself.
    const QString c = quoted(column);
    // U+10FFFF sorts after every character a name holds, in UTF-8 byte order.
    return Condition::raw(QStringLiteral("(%1 >= ? AND %1 < ?)").arg(c), {prefix, QString(prefix + QChar(0xDBFF) + QChar(0xDFFF))});
}

// A register record is identified by number and kind together, so the same number under two kinds
// of document is two guests. Lookups that know only the number must be ready for several records.
Condition keyOf(const QString &idKind, const QString &idNumber)
{
    return Condition::whole(guestsDef(), Guests::idNumber, idNumber) && Condition::whole(guestsDef(), Guests::idKind, idKind);
}

// Texts lose their padding blanks here, so callers can test a field with isEmpty() and write the
// record back through rowOf().
House::GuestRecord recordOf(const Row &row)
{
    House::GuestRecord g;
    g.idKind = row.text(Guests::idKind).trimmed();
    g.idNumber = row.text(Guests::idNumber).trimmed();
    g.name = row.text(Guests::name).trimmed();
    g.sex = row.text(Guests::sex).trimmed();
    g.ethnicity = row.text(Guests::ethnicity).trimmed();
    g.birthDate = row.date(Guests::birthDate);
    g.address = row.text(Guests::address).trimmed();
    g.nationality = row.text(Guests::nationality).trimmed();
    g.visaKind = row.text(Guests::visaKind).trimmed();
    g.visaValidUntil = row.date(Guests::visaValidUntil);
    g.phone = row.text(Guests::phone).trimmed();
    g.employer = row.text(Guests::employer).trimmed();
    g.remarks = row.text(Guests::remarks).trimmed();
    g.blacklisted = row.logical(Guests::blacklisted);
    g.blacklistReason = row.text(Guests::blacklistReason).trimmed();
    g.lastSeen = row.date(Guests::lastSeen);
    return g;
}

// Sets every field of the record, so an update with this row overwrites them all. Code that
// changes only a few fields must start from recordOf() of the stored row, as recordCheckIn() and
// addCompanion() do, or it would blank the rest.
Row rowOf(const House::GuestRecord &g)
{
    // The blacklist reason is stored only together with the mark: taking a guest off the list
    // clears the reason too.
    return Row()
        .set(Guests::idKind, g.idKind)
        .set(Guests::idNumber, g.idNumber)
        .set(Guests::name, g.name)
        .set(Guests::sex, g.sex)
        .set(Guests::ethnicity, g.ethnicity)
        .set(Guests::birthDate, g.birthDate)
        .set(Guests::address, g.address)
        .set(Guests::nationality, g.nationality)
        .set(Guests::visaKind, g.visaKind)
        .set(Guests::visaValidUntil, g.visaValidUntil)
        .set(Guests::phone, g.phone)
        .set(Guests::employer, g.employer)
        .set(Guests::remarks, g.remarks)
        .set(Guests::blacklisted, g.blacklisted)
        .set(Guests::blacklistReason, g.blacklisted ? g.blacklistReason : QString())
        .set(Guests::lastSeen, g.lastSeen);
}

// The line ties a further guest to a stay by its voucher. Phone, employer, remarks, blacklist mark
// and last day seen are not written here; of a companion they can live only in the guest register.
Row companionRowOf(const QString &voucher, const House::GuestRecord &g)
{
    return Row()
        .set(Companions::voucher, voucher)
        .set(Companions::name, g.name)
        .set(Companions::sex, g.sex)
        .set(Companions::ethnicity, g.ethnicity)
        .set(Companions::birthDate, g.birthDate)
        .set(Companions::idKind, g.idKind)
        .set(Companions::idNumber, g.idNumber)
        .set(Companions::address, g.address)
        .set(Companions::nationality, g.nationality)
        .set(Companions::visaKind, g.visaKind)
        .set(Companions::visaValidUntil, g.visaValidUntil);
}

std::vector<House::GuestRecord> recordsOf(const std::vector<Row> &rows)
{
    std::vector<House::GuestRecord> records;
    records.reserve(rows.size());
    for (const Row &row : rows)
        records.push_back(recordOf(row));
    return records;
}

// The latest seen first, of guests found under one condition.
std::vector<House::GuestRecord> latestFirst(std::vector<House::GuestRecord> found)
{
    // A record without a last day seen goes to the end, since an invalid QDate compares less than
    // a valid one. Records of the same day keep the order they were found in.
    std::stable_sort(found.begin(), found.end(),
                     [](const House::GuestRecord &a, const House::GuestRecord &b) { return a.lastSeen > b.lastSeen; });
    return found;
}

} // namespace

// Each kind of search only builds a condition; one select at the end runs it and sorts by name.
// Blank input finds nobody instead of listing the whole register.
std::vector<House::GuestRecord> House::findGuests(Store &store, GuestSearch how, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    Table guests = store.table(Guests::table);
    const TableDef &def = guests.def();
    Condition condition;
    switch (how) {
    case GuestSearch::NameBeginning:
        condition = beginsWith(Guests::name, text);
        break;
    case GuestSearch::IdNumber:
        condition = Condition::whole(def, Guests::idNumber, text);
        break;
    case GuestSearch::Phone:
        condition = Condition::whole(def, Guests::phone, text);
        break;
    case GuestSearch::Room: {
        // The guests and the further guests of every stay the room has had.
        const TableDef &stays = Schema::table(Stays::table);
        const TableDef &companions = Schema::table(Companions::table);
        // The column is named without a table alias, and the condition is used in both halves of
        // the query below.
        const Condition inRoom = Condition::whole(stays, Stays::room, text);
        const QString number = quoted(Guests::idNumber);
        // The stays and their companions yield the ID numbers, and the register is then filtered
        // by them, so a guest recorded without a register entry is not found. The blanks at the
        // end are cut on both sides of each comparison, since padded and unpadded texts would
        // differ. The room condition occurs twice in the text, so its values are bound twice, in
        // the same order.
        condition = Condition::raw(
            QStringLiteral("rtrim(%1, ' ') IN (SELECT rtrim(s.%2, ' ') FROM %3 s WHERE %4 UNION SELECT rtrim(c.%5, ' ') "
                           "FROM %6 c JOIN %3 s ON rtrim(s.%7, ' ') = rtrim(c.%8, ' ') WHERE %4)")
                .arg(number, quoted(Stays::idNumber), stays.qualifiedName(), inRoom.sql,
                     quoted(Companions::idNumber), companions.qualifiedName(), quoted(Stays::voucher), quoted(Companions::voucher)),
            inRoom.values + inRoom.values);
        break;
    }
    }
    return recordsOf(guests.select(condition, Order::sortedBy(Guests::name)));
}

// Needs both parts of the key to match. A blank number is nobody's key and gives none without a
// query.
std::optional<House::GuestRecord> House::guest(Store &store, const QString &idKind, const QString &idNumber)
{
    if (idNumber.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<Row> row = store.table(Guests::table).first(keyOf(idKind.trimmed(), idNumber.trimmed()));
    if (!row)
        return std::nullopt;
    return recordOf(*row);
}

// Finds the one guest to fill the boxes with, from the surest clue to the weakest: kind and
// number, then the number under any kind, then the name. The name is tried only when no number is
// typed; a number the register does not know gives none, even if the name is known.
std::optional<House::GuestRecord> House::guestForBoxes(Store &store, const QString &name, const QString &idKind,
                                                       const QString &idNumber)
{
    Table guests = store.table(Guests::table);
    std::vector<GuestRecord> found;
    if (!idNumber.trimmed().isEmpty()) {
        if (std::optional<GuestRecord> exact = guest(store, idKind, idNumber))
            return exact;
        found = recordsOf(guests.select(Condition::whole(guests.def(), Guests::idNumber, idNumber.trimmed())));
    } else if (!name.trimmed().isEmpty()) {
        found = recordsOf(guests.select(Condition::whole(guests.def(), Guests::name, name.trimmed())));
    }
    if (found.empty())
        return std::nullopt;
    // Several records can share a number or a name; the guest seen last is taken. front() relies
    // on the check for an empty list just above.
    return latestFirst(std::move(found)).front();
}

// The kind of document is left out on purpose of the match: a mark under one kind also counts when
// the number is given with another. None means not marked, while an empty text still means marked,
// so callers must test for a value and not for a text.
std::optional<QString> House::blacklistReason(Store &store, const QString &idNumber)
{
    if (idNumber.trimmed().isEmpty())
        return std::nullopt;
    Table guests = store.table(Guests::table);
    const std::optional<Row> marked = guests.first(Condition::whole(guests.def(), Guests::idNumber, idNumber.trimmed()) &&
                                                   Condition::equals(guests.def(), Guests::blacklisted, true));
    if (!marked)
        return std::nullopt;
    return marked->text(Guests::blacklistReason).trimmed();
}

// The previous kind and number are the key the record had before editing, needed to find its row
// when the key itself was changed. An empty previous number means a new guest.
House::Outcome<House::Done> House::saveGuest(Store &store, const GuestRecord &record, const QString &previousKind,
                                             const QString &previousNumber)
{
    if (record.name.isEmpty())
        return Refusal{QStringLiteral("姓名不能为空！"), Guests::name};
    if (record.idKind.isEmpty())
        return Refusal{QStringLiteral("证件名称不能为空！"), Guests::idKind};
    if (record.idNumber.isEmpty())
        return Refusal{QStringLiteral("证件号码不能为空！"), Guests::idNumber};
    if (record.blacklisted && record.blacklistReason.isEmpty())
        return Refusal{QStringLiteral("请填写列入黑名单的原因！"), Guests::blacklistReason};

    Table guests = store.table(Guests::table);
    // The later of the two dates is kept, so saving never moves the last day seen back.
    GuestRecord saved = record;
    // A guest changed in the register counts as seen, for the retention.
    saved.lastSeen = std::max(record.lastSeen, Clock::today());
    // Only a new or changed key can collide with another record. Without this test, saving a guest
    // under an unchanged key would find the guest's own row and be refused.
    const bool renamed = record.idKind != previousKind || record.idNumber != previousNumber;
    std::optional<Refusal> refusal;
    store.retrying([&] {
        // A repeated attempt must judge the register afresh, without the refusal of the attempt
        // before.
        refusal.reset();
        Transaction transaction(store);
        if (renamed && guests.first(keyOf(record.idKind, record.idNumber))) {
            refusal = Refusal{QStringLiteral("%1%2已经在客史档案中，请重新输入！").arg(record.idKind, record.idNumber),
                              Guests::idNumber};
            return;
        }
        // A new guest skips the update and is inserted. An update that touches no row means the
        // record has gone since it was read, and then it is inserted again so that the edits are
        // not lost.
        if (previousNumber.isEmpty() || guests.update(keyOf(previousKind, previousNumber), rowOf(saved)) == 0)
            guests.insert(rowOf(saved));
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return Done{};
}

// Brings the register up to date from a check-in. A guest without an ID number is not recorded,
// for lack of a key. No transaction is opened here, so the lookup and the write form one unit only
// within a transaction of the caller.
void House::recordCheckIn(Store &store, const CheckInInput &in)
{
    if (in.idNumber.isEmpty())
        return;
    Table guests = store.table(Guests::table);
    const Condition key = keyOf(in.idKind, in.idNumber);
    const std::optional<Row> known = guests.first(key);
    GuestRecord g;
    if (known) {
        // Starting from the stored record keeps what a check-in does not touch here, among it the
        // blacklist mark and its reason.
        g = recordOf(*known);
    } else {
        g.idKind = in.idKind;
        g.idNumber = in.idNumber;
    }
    // What the clerk typed wins; a box left empty keeps what the register knew.
    const auto learn = [](QString &kept, const QString &typed) {
        if (!typed.isEmpty())
            kept = typed;
    };
    learn(g.name, in.name);
    learn(g.address, in.address);
    learn(g.phone, in.phone);
    learn(g.employer, in.employer);
    // A check-in entered late does not turn the date back: last seen on 10 May with a start on 3
    // May stays 10 May. Without a valid start date the date of the entry counts.
    g.lastSeen = std::max(g.lastSeen, in.startDate.isValid() ? in.startDate : in.date);
    if (known)
        guests.update(key, rowOf(g));
    else
        guests.insert(rowOf(g));
}

// Gathers the history of one ID number from three sources: stays in the guest's own name, stays
// shared as a companion, and reservations. The kind text of each entry tells them apart, and the
// number is matched whatever the kind of document.
std::vector<House::GuestStay> House::staysOf(Store &store, const QString &idNumber)
{
    const QString number = idNumber.trimmed();
    if (number.isEmpty())
        return {};
    std::vector<GuestStay> found;
    Table stays = store.table(Stays::table);
    Table checkouts = store.table(Checkouts::table);
    const auto addStay = [&](const Row &stay, const QString &kind) {
        GuestStay s{kind, stay.text(Stays::voucher).trimmed(), stay.text(Stays::room).trimmed(), stay.date(Stays::startDate),
                    stay.date(Stays::leaveDate), stay.fixed(Stays::receivable), !stay.logical(Stays::settled)};
        if (!s.open) {
            // A settled stay shows the day it left and what it came to.
            if (const std::optional<Row> out = checkouts.findByKey(Checkouts::voucher, s.voucher)) {
                s.to = out->date(Checkouts::leaveDate);
                s.amount = out->fixed(Checkouts::total);
            }
        }
        found.push_back(s);
    };
    for (const Row &stay : stays.select(Condition::whole(stays.def(), Stays::idNumber, number)))
        addStay(stay, QStringLiteral("住宿"));
    // A companion's line holds only the voucher, so the stay is fetched for the room, dates and
    // amount. A line whose stay is not found is passed over.
    Table companions = store.table(Companions::table);
    for (const QString &voucher : companions.texts(Companions::voucher, Condition::whole(companions.def(), Companions::idNumber, number)))
        if (const std::optional<Row> stay = stays.findByKey(Stays::voucher, voucher.trimmed()))
            addStay(*stay, QStringLiteral("同住"));
    Table reservations = store.table(Reservations::table);
    for (const Row &r : reservations.select(Condition::whole(reservations.def(), Reservations::idNumber, number))) {
        const QDate arrival = r.date(Reservations::arrival);
        // The days are stored with two decimals and cut to whole days: 2.50 is 250 hundredths and
        // gives 2, so an arrival on 1 May ends on 3 May.
        const int days = int(r.fixed(Reservations::daysBooked).hundredths() / 100);
        // A reservation has no voucher in this list, shows the room type in place of a room, and
        // carries its prepayment as the amount. It never counts as open.
        found.push_back({QStringLiteral("预定"), QString(), r.text(Reservations::roomType).trimmed(), arrival,
                         arrival.isValid() ? arrival.addDays(days) : QDate(), r.fixed(Reservations::prepayment), false});
    }
    // The newest start comes first and entries without a date last. On the same day, own stays
    // precede shared ones, and those precede reservations.
    std::stable_sort(found.begin(), found.end(), [](const GuestStay &a, const GuestStay &b) { return a.from > b.from; });
    return found;
}

// Reads the lines companionRowOf() writes. Fields that a line does not carry, such as phone or
// blacklist mark, keep their defaults, so these records should not be saved to the register as
// they are.
std::vector<House::GuestRecord> House::companionsOf(Store &store, const QString &voucher)
{
    Table companions = store.table(Companions::table);
    std::vector<GuestRecord> found;
    for (const Row &row : companions.select(Condition::whole(companions.def(), Companions::voucher, voucher.trimmed()))) {
        GuestRecord g;
        g.name = row.text(Companions::name).trimmed();
        g.sex = row.text(Companions::sex).trimmed();
        g.ethnicity = row.text(Companions::ethnicity).trimmed();
        g.birthDate = row.date(Companions::birthDate);
        g.idKind = row.text(Companions::idKind).trimmed();
        g.idNumber = row.text(Companions::idNumber).trimmed();
        g.address = row.text(Companions::address).trimmed();
        g.nationality = row.text(Companions::nationality).trimmed();
        g.visaKind = row.text(Companions::visaKind).trimmed();
        g.visaValidUntil = row.date(Companions::visaValidUntil);
        found.push_back(g);
    }
    return found;
}

// Only the name is required. The companion's line and the register entry are written in one
// transaction, so a failure between them leaves neither.
House::Outcome<House::Done> House::addCompanion(Store &store, const QString &voucher, const GuestRecord &companion)
{
    if (companion.name.isEmpty())
        return Refusal{QStringLiteral("同住人姓名不能为空！"), Companions::name};
    Table stays = store.table(Stays::table);
    Table companions = store.table(Companions::table);
    Table guests = store.table(Guests::table);
    std::optional<Refusal> refusal;
    store.retrying([&] {
        refusal.reset();
        Transaction transaction(store);
        // Read inside the transaction, so a stay checked out since the desk showed it is refused.
        const std::optional<Row> stay = stays.findByKey(Stays::voucher, voucher);
        if (!stay || stay->logical(Stays::settled)) {
            refusal = Refusal{QStringLiteral("凭证号码%1没有未结帐的住宿，不能添加同住人！").arg(voucher), Stays::voucher};
            return;
        }
        companions.insert(companionRowOf(voucher, companion));
        // The register's key needs both kind and number; without either, the companion is kept
        // with the stay alone.
        if (!companion.idNumber.isEmpty() && !companion.idKind.isEmpty()) {
            // The further guest is a guest of the register as well.
            const Condition key = keyOf(companion.idKind, companion.idNumber);
            const std::optional<Row> known = guests.first(key);
            // For a known guest the stored record is the base, and just the boxes filled in
            // replace its values, so phone, remarks and blacklist mark survive. For a new guest
            // the typed record is the base and the loop below changes nothing.
            GuestRecord g = known ? recordOf(*known) : companion;
            for (auto [kept, typed] : {std::pair{&g.name, companion.name}, {&g.sex, companion.sex}, {&g.ethnicity, companion.ethnicity},
                                       {&g.address, companion.address}, {&g.nationality, companion.nationality},
                                       {&g.visaKind, companion.visaKind}})
                if (!typed.isEmpty())
                    *kept = typed;
            if (companion.birthDate.isValid())
                g.birthDate = companion.birthDate;
            if (companion.visaValidUntil.isValid())
                g.visaValidUntil = companion.visaValidUntil;
            // The start of the stay counts, not today, and a later date already in the register is
            // kept.
            g.lastSeen = std::max(g.lastSeen, stay->date(Stays::startDate));
            if (known)
                guests.update(key, rowOf(g));
            else
                guests.insert(rowOf(g));
        }
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return Done{};
}

// The ID number picks the line when there is one, since names can repeat; the name serves only for
// a companion without a number. The guest's entry in the register stays, and finding no line to
// remove is no refusal.
House::Outcome<House::Done> House::removeCompanion(Store &store, const QString &voucher, const GuestRecord &companion)
{
    Table companions = store.table(Companions::table);
    const TableDef &def = companions.def();
    const Condition which = Condition::whole(def, Companions::voucher, voucher) &&
                            (companion.idNumber.isEmpty() ? Condition::whole(def, Companions::name, companion.name)
                                                          : Condition::whole(def, Companions::idNumber, companion.idNumber));
    store.retrying([&] {
        Transaction transaction(store);
        companions.remove(which);
        transaction.commit();
    });
    return Done{};
}

// Checks the last character of an 18-character number against the weighted sum of the first 17.
// Numbers of another length, such as those of passports, have no such digit to test and pass.
bool GuestRules::hasValidCheckDigit(const QString &idNumber)
{
    // Upper case lets a typed x match the X in the table.
    const QString n = idNumber.trimmed().toUpper();
    if (n.size() != 18)
        return true;
    static constexpr int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char16_t checks[11] = {u'1', u'0', u'X', u'9', u'8', u'7', u'6', u'5', u'4', u'3', u'2'};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (!n[i].isDigit())
            return false;
        sum += (n[i].unicode() - u'0') * weights[i];
    }
    // The remainder picks the expected character: a sum of 167 leaves 2 when divided by 11, so the
    // number must end in X.
    return n[17] == QChar(checks[sum % 11]);
}

// Keeps the length and shows four characters at each end: 18 characters become 4, then 10 stars,
// then 4.
QString GuestRules::masked(const QString &idNumber)
{
    const QString n = idNumber.trimmed();
    // With eight characters or fewer the two ends would cover the whole number, so all of it is
    // starred. Nine leave a single star in the middle.
    if (n.size() <= 8)
        return QString(n.size(), u'*');
    return n.left(4) + QString(n.size() - 8, u'*') + n.right(4);
}

} // namespace vestrolo
