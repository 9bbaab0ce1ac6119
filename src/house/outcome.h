// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace vestrolo {

// What an operation of the house tells the clerk when it refuses: the
// notice's title and text, and the field the clerk goes back to (a column's
// name, or a box name of the operation's own; empty for none in particular).
// A refused operation has written nothing.
struct Refusal {
    QString text;
    QString field{};
    QString title = QStringLiteral("操作失败！");
};

namespace House {

// The end of one operation: done, with what was stored, or refused. A
// failure of the database is no outcome: the operation throws StoreError
// and has written nothing.
template <typename Done>
class Outcome {
public:
    Outcome(Done done) : m_value(std::move(done)) {}
    Outcome(Refusal refusal) : m_value(std::move(refusal)) {}

    bool isDone() const { return std::holds_alternative<Done>(m_value); }
    const Done &done() const { return std::get<Done>(m_value); }
    const Refusal &refusal() const { return std::get<Refusal>(m_value); }

private:
    std::variant<Done, Refusal> m_value;
};

// The outcome of an operation that stores nothing worth returning.
struct Done {};

} // namespace House

} // namespace vestrolo
