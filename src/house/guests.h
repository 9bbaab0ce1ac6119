// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "store/fixed2.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vestrolo {

class Store;

namespace House {

struct CheckInInput;

// One guest of the register (客史档案), or one further guest of a stay: what
// the police's register asks for and how to reach the guest. Texts are
// taken without leading and trailing blanks.
struct GuestRecord {
    QString idKind;
    QString idNumber;
    QString name;
    QString sex;
    QString ethnicity;
    QDate birthDate;
    QString address;
    QString nationality;
    QString visaKind;
    QDate visaValidUntil;
    QString phone;
    QString employer;
    QString remarks;
    bool blacklisted = false;
    QString blacklistReason;
    QDate lastSeen;
};

// How the register is searched.
enum class GuestSearch {
    NameBeginning, // the name begins with the text typed
    IdNumber,      // the whole ID number, of any kind
    Phone,         // the whole phone number
    Room,          // the guests of the stays in that room, by their ID numbers
};

// The guests found, by name. Nothing is read for an empty text.
std::vector<GuestRecord> findGuests(Store &store, GuestSearch how, const QString &text);

// The guest of that ID kind and number, if the register has one.
std::optional<GuestRecord> guest(Store &store, const QString &idKind, const QString &idNumber);

// The guest a check-in's boxes point to: by the ID number typed (of the kind
// chosen when the register has it so, else of any kind), else by the whole
// name; of several, the one seen last.
std::optional<GuestRecord> guestForBoxes(Store &store, const QString &name, const QString &idKind,
                                         const QString &idNumber);

// The reason of the 黑名单 mark of a guest with that ID number (of any kind);
// none for a guest not marked. A mark without a reason gives "".
std::optional<QString> blacklistReason(Store &store, const QString &idNumber);

// Saves a guest of the register: a new one, or the one stored under
// `previousKind` and `previousNumber` (empty for a new one). Refused when the
// name, ID kind or ID number is missing, a 黑名单 mark has no reason, or
// another guest has that kind and number. The fields of a refusal are the
// register's columns.
Outcome<Done> saveGuest(Store &store, const GuestRecord &record, const QString &previousKind = {},
                        const QString &previousNumber = {});

// What a check-in learned of its guest, into the register, in the caller's
// transaction: a new guest for an ID number the register lacks, else the
// name, address, phone and employer typed over what it had (a box left empty
// keeps the register's value). The day seen is the stay's start. A check-in
// without an ID number leaves the register alone.
void recordCheckIn(Store &store, const CheckInInput &in);

// One stay or reservation of a guest, for the register's list.
struct GuestStay {
    QString kind;    // "住宿", "同住", "预定"
    QString voucher; // the stay's voucher ("" for a reservation)
    QString room;    // a reservation's room type
    QDate from;
    QDate to; // the planned or actual check-out day
    Fixed2 amount;
    bool open = false;
};
// Every stay (as the guest and as a companion) and reservation with that ID
// number, latest first.
std::vector<GuestStay> staysOf(Store &store, const QString &idNumber);

// The further guests of a stay, in the order added.
std::vector<GuestRecord> companionsOf(Store &store, const QString &voucher);
// Adds a further guest to an open stay, and to the register when an ID is
// given. Refused when the name is missing or the stay is not open.
Outcome<Done> addCompanion(Store &store, const QString &voucher, const GuestRecord &companion);
// Removes the further guest of that ID number (or name, without one) from a stay.
Outcome<Done> removeCompanion(Store &store, const QString &voucher, const GuestRecord &companion);

} // namespace House

namespace GuestRules {

// Whether an 18-digit 身份证 number's last character is its GB 11643 check
// digit (ISO 7064 MOD 11-2; "X" for ten). Numbers of another length are
// not judged: true.
bool hasValidCheckDigit(const QString &idNumber);
// The number with its middle hidden: the first four and last four shown,
// each one between as "*"; eight characters or fewer are all hidden.
QString masked(const QString &idNumber);

} // namespace GuestRules

} // namespace vestrolo
