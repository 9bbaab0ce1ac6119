// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/table.h"

#include <QString>
#include <optional>

namespace vestrolo {

// Keys made of a fixed prefix and a five-digit sequence number: the first
// row gets 00001, every later one the number of the highest key (in text
// order) plus 1. Numbers freed inside the range are not reused; a deleted
// highest key is given out again.
struct NumberedKey {
    static constexpr int kDigits = 5;
    static constexpr int kLastNumber = 99999;

    // The key after `highestKey` ("" for an empty table), or nullopt when the
    // five digits are used up.
    static std::optional<QString> after(const QString &prefix, const QString &highestKey);
    // The key the next row of the table gets: after the highest key of the
    // form prefix + five digits, and never one that a row holds.
    static std::optional<QString> propose(const Table &table, const QString &column, const QString &prefix);
    // Whether a key has the program's own form: the prefix and five digits.
    static bool isOwnForm(const QString &prefix, const QString &key);
    // The refusal shown when no number is left.
    static QString exhaustedMessage(const QString &prefix);
};

} // namespace vestrolo
