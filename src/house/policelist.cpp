// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/policelist.h"

#include "store/housesettings.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/checkouts.h"
#include "store/tables/guests.h"
#include "store/tables/stays.h"

#include <QMap>
#include <algorithm>

namespace vestrolo {

namespace {

// Builds the day's list of guests for the police, and removes guests from the register once they
// have gone unseen for the years kept. For the list, stays are gathered by voucher, sorted by
// room, and turned into one line for the stay's guest and one per further guest, whose details
// come from the register where it knows them. For the removal, the setting gives the years, a
// single condition picks the guests, and both the count and the purge use that condition. The list
// only reads, while the purge deletes guests and blanks their ID numbers in other tables.
QString dateText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// The outer trim drops the joining space when no time is stored, so 2026-05-01 with a blank time
// gives "2026-05-01". Without a valid date the time is dropped too.
QString moment(const QDate &date, const QString &time)
{
    if (!date.isValid())
        return {};
    return QString(dateText(date) + u' ' + time.trimmed()).trimmed();
}

// A stored value of a column, to bind in a condition written here.
QVariant stored(const QString &table, const QString &column, const QVariant &value)
{
    // The column's own definition converts the value, so that a bound date or flag compares with
    // the column in the form it is stored in. The column must exist in the schema.
    return Store::toStored(Schema::table(table).columnOrThrow(column), value);
}

// The stay's guest as the register knows him, else as the stay has him.
House::GuestRecord mainGuest(Store &store, const Row &stay)
{
    const QString kind = stay.text(Stays::idKind).trimmed();
    const QString number = stay.text(Stays::idNumber).trimmed();
    // The register's record is taken whole: nothing of the stay's fields is mixed into it, even
    // where the two differ.
    if (std::optional<House::GuestRecord> known = House::guest(store, kind, number))
        return *known;
    // The fields not set here, such as sex, birth date and visa, keep the record's defaults.
    House::GuestRecord g;
    g.name = stay.text(Stays::name).trimmed();
    g.idKind = kind;
    g.idNumber = number;
    g.address = stay.text(Stays::address).trimmed();
    g.phone = stay.text(Stays::phone).trimmed();
    g.employer = stay.text(Stays::employer).trimmed();
    return g;
}

} // namespace

QStringList PoliceList::captions()
{
    return {QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("民族"),     QStringLiteral("出生日期"),
            QStringLiteral("证件种类"), QStringLiteral("证件号码"), QStringLiteral("住址"),     QStringLiteral("国籍"),
            QStringLiteral("签证种类"), QStringLiteral("签证有效期"), QStringLiteral("房号"),   QStringLiteral("入住时间"),
            QStringLiteral("退房时间")};
}

// The order must match captions() value for value, 13 in each: a column added to or moved in one
// has to change in the other.
QStringList PoliceList::cells(const Line &l)
{
    const House::GuestRecord &g = l.guest;
    return {g.name,        g.sex,        g.ethnicity,  dateText(g.birthDate), g.idKind, g.idNumber, g.address,
            g.nationality, g.visaKind,   dateText(g.visaValidUntil), l.room,  l.arrival, l.departure};
}

std::vector<PoliceList::Line> PoliceList::lines(Store &store, const QDate &day)
{
    Table stays = store.table(Stays::table);
    Table checkouts = store.table(Checkouts::table);
    const QString start = quoted(Stays::startDate);
    // Used as an exclusive lower bound, so that a stay with no start date is not taken for one
    // begun long ago.
    const QVariant emptyDate = stored(Stays::table, Stays::startDate, QDate());
    const QVariant storedDay = stored(Stays::table, Stays::startDate, day);

    // The stays by voucher: open ones begun by the day, those begun on it,
    // and the settled ones that began by the day and left after it.
    QMap<QString, Row> found;
    // Keyed by voucher, so a stay found by more than one query is listed once. The map also hands
    // the stays out in voucher order, which the sort below relies on.
    const auto take = [&](const Row &stay) { found.insert(stay.text(Stays::voucher).trimmed(), stay); };
    for (const Row &stay : stays.select(Condition::equals(stays.def(), Stays::settled, false) &&
                                        Condition::raw(QStringLiteral("%1 > ? AND %1 <= ?").arg(start), {emptyDate, storedDay})))
        take(stay);
    // Here settled does not matter: a guest who came and left on the same day is still listed.
    for (const Row &stay : stays.select(Condition::raw(QStringLiteral("%1 = ?").arg(start), {storedDay})))
        take(stay);
    QMap<QString, Row> departures;
    const QString left = quoted(Checkouts::leaveDate);
    const QString outStart = quoted(Checkouts::startDate);
    for (const Row &out : checkouts.select(Condition::raw(QStringLiteral("%1 > ? AND %2 > ? AND %2 <= ?").arg(left, outStart),
                                                          {stored(Checkouts::table, Checkouts::leaveDate, day), emptyDate, storedDay})))
        if (const std::optional<Row> stay = stays.findByKey(Stays::voucher, out.text(Checkouts::voucher).trimmed()))
            take(*stay);

    std::vector<Row> ordered(found.begin(), found.end());
    // The sort must be stable to keep the voucher order within a room. Rooms compare as text, so
    // "1001" comes before "201".
    std::stable_sort(ordered.begin(), ordered.end(), [](const Row &a, const Row &b) {
        return a.text(Stays::room).trimmed() < b.text(Stays::room).trimmed();
    });
    std::vector<Line> result;
    for (const Row &stay : ordered) {
        const QString voucher = stay.text(Stays::voucher).trimmed();
        Line line;
        line.room = stay.text(Stays::room).trimmed();
        line.arrival = moment(stay.date(Stays::startDate), stay.text(Stays::startTime));
        if (stay.logical(Stays::settled))
            if (const std::optional<Row> out = checkouts.findByKey(Checkouts::voucher, voucher))
                line.departure = moment(out->date(Checkouts::leaveDate), out->text(Checkouts::leaveTime));
        line.guest = mainGuest(store, stay);
        result.push_back(line);
        // The same line is reused with only its guest replaced, so further guests carry the room
        // and times of the stay.
        for (const House::GuestRecord &companion : House::companionsOf(store, voucher)) {
            // A further guest the register knows more of is listed with it.
            line.guest = House::guest(store, companion.idKind, companion.idNumber).value_or(companion);
            result.push_back(line);
        }
    }
    return result;
}

// Text that is no number reads as 0, which keeps guests for ever.
int GuestRetention::years(Store &store) { return HouseSettings::value(store, kSettingName, QStringLiteral("0")).toInt(); }

// A negative number is stored as 0, so it turns the removal off.
void GuestRetention::setYears(Store &store, int years)
{
    store.retrying([&] { HouseSettings::setValue(store, kSettingName, QString::number(std::max(0, years))); });
}

namespace {

// The guests to remove: not seen since the cut-off, and in no open stay as
// its guest or a further guest.
Condition expired(const QDate &today, int years)
{
    // The date test is strict: with 3 years kept and today 2026-05-10, a guest last seen on
    // 2023-05-09 goes and one seen on 2023-05-10 stays. Open stays are matched by ID number alone,
    // without its kind, so a number shared between two kinds holds both guests back. The bound
    // values must follow the order of the question marks: the cut-off, then the open flag for each
    // subquery.
    const TableDef &stays = Schema::table(Stays::table);
    const TableDef &companions = Schema::table(Companions::table);
    const QString number = quoted(Guests::idNumber);
    const QString settled = quoted(Stays::settled);
    const QVariant open = stored(Stays::table, Stays::settled, false);
    return Condition::raw(
        QStringLiteral("%1 < ? AND rtrim(%2, ' ') NOT IN (SELECT rtrim(%3, ' ') FROM %4 WHERE %5 = ?) AND rtrim(%2, ' ') NOT IN "
                       "(SELECT rtrim(c.%6, ' ') FROM %7 c JOIN %4 s ON rtrim(s.%8, ' ') = rtrim(c.%9, ' ') WHERE s.%5 = ?)")
            .arg(quoted(Guests::lastSeen), number, quoted(Stays::idNumber), stays.qualifiedName(), settled,
                 quoted(Companions::idNumber), companions.qualifiedName(), quoted(Stays::voucher), quoted(Companions::voucher)),
        {stored(Guests::table, Guests::lastSeen, today.addYears(-years)), open, open});
}

} // namespace

qint64 GuestRetention::expiredCount(Store &store, const QDate &today)
{
    // Without this guard 0 years would put the cut-off at today, and guests last seen yesterday
    // would count as expired.
    const int kept = years(store);
    if (kept <= 0)
        return 0;
    return store.table(Guests::table).count(expired(today, kept));
}

qint64 GuestRetention::purge(Store &store, const QDate &today)
{
    const int kept = years(store);
    if (kept <= 0)
        return 0;
    Table guests = store.table(Guests::table);
    Table stays = store.table(Stays::table);
    Table checkouts = store.table(Checkouts::table);
    Table companions = store.table(Companions::table);
    qint64 removed = 0;
    // The block may run again, so the guests are selected inside it, afresh on each run, and not
    // taken from an earlier count.
    store.retrying([&] {
        Transaction transaction(store);
        const std::vector<QStringList> gone =
            guests.texts({Guests::idKind, Guests::idNumber}, expired(today, kept), Order::stored());
        for (const QStringList &key : gone) {
            const QString kind = key[0].trimmed();
            const QString number = key[1].trimmed();
            // A guest without a number has nothing to blank in the other tables, but still leaves
            // the register below.
            if (!number.isEmpty()) {
                // Every stay of theirs has ended: the IDs go from all of them.
                stays.update(Condition::whole(stays.def(), Stays::idNumber, number) &&
                                 Condition::whole(stays.def(), Stays::idKind, kind),
                             Row().set(Stays::idNumber, QString()));
                checkouts.update(Condition::whole(checkouts.def(), Checkouts::idNumber, number) &&
                                     Condition::whole(checkouts.def(), Checkouts::idKind, kind),
                                 Row().set(Checkouts::idNumber, QString()));
                // This reaches the guest's entries as a further guest in stays under someone
                // else's name. The rows stay, and only the number is emptied.
                companions.update(Condition::whole(companions.def(), Companions::idNumber, number) &&
                                      Condition::whole(companions.def(), Companions::idKind, kind),
                                  Row().set(Companions::idNumber, QString()));
            }
            guests.remove(Condition::whole(guests.def(), Guests::idNumber, number) &&
                          Condition::whole(guests.def(), Guests::idKind, kind));
        }
        // Assigned, not added up, so a repeated run does not count the same guests twice.
        removed = qint64(gone.size());
        transaction.commit();
    });
    return removed;
}

} // namespace vestrolo
