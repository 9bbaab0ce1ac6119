// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <memory>

namespace vestrolo {

class ResultSet;
class Store;

// The stays the fee reminder lists, by voucher number: a stay is due on the
// day of its reminder date until it is checked out.
namespace Reminders {

// The stays not yet checked out whose reminder date is the day.
std::shared_ptr<ResultSet> dueOn(Store &store, const QDate &day);
// Every stay not yet checked out.
std::shared_ptr<ResultSet> open(Store &store);

} // namespace Reminders

} // namespace vestrolo
