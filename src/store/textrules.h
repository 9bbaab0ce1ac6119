// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/table.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vestrolo {

// The comparisons a condition search offers, in the order of its comparison
// box.
enum class Comparison { All, Like, Equal, Greater, Less };

// How "=", ">" and "<" read a typed value.
//  - Prefix: "=" finds the stored values that begin with the typed text;
//    ">" and "<" compare only over the length of the shorter side, so a value
//    that begins with the typed text is neither after nor before it.
//  - WholeValue: "=" is equality of the whole value (trailing blanks of the
//    stored value do not count); ">" and "<" compare with the typed text
//    followed by "*", so a value equal to the typed text sorts before it.
// "like" is "contains" under both. The stored value takes part at its
// column's full width, trailing blanks included; every comparison is
// case-sensitive and orders characters by their codes.
enum class RuleSet { Prefix, WholeValue };

namespace Comparisons {
// The items of a comparison box: "All", "like", "=", ">", "<" (or without "All").
QStringList items(bool withAll);
// The comparison of a comparison box item; nullopt for any other text.
std::optional<Comparison> fromItem(const QString &item);
} // namespace Comparisons

// The condition that a search with `typed` (its leading and trailing blanks
// do not count) puts on one text column of the table. The typed value is only
// ever bound; the column must be a text column of the table (StoreError
// otherwise). Comparison::All gives the condition that every row meets.
Condition searchCondition(const TableDef &table, const QString &column, Comparison comparison, RuleSet rules,
                          const QString &typed);

} // namespace vestrolo
