// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/reminders.h"

#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/stays.h"

namespace vestrolo {

namespace {
// Selects the stays not yet settled, either the whole list or those whose reminder date is one
// given day, both ordered by voucher through the same condition.
Condition notCheckedOut(const Table &stays) { return Condition::equals(stays.def(), Stays::settled, false); }
} // namespace

std::shared_ptr<ResultSet> Reminders::dueOn(Store &store, const QDate &day)
{
    const Table stays = store.table(Stays::table);
    // The date must match exactly: a stay whose reminder date was yesterday is not listed today,
    // though open() still has it.
    return stays.query(Condition::equals(stays.def(), Stays::reminderDate, day) && notCheckedOut(stays),
                       Order::by(Stays::voucher));
}

std::shared_ptr<ResultSet> Reminders::open(Store &store)
{
    const Table stays = store.table(Stays::table);
    return stays.query(notCheckedOut(stays), Order::by(Stays::voucher));
}

} // namespace vestrolo
