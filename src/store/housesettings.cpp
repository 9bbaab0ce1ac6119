// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/housesettings.h"

#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/housesettings.h"

namespace vestrolo {

QString HouseSettings::value(Store &store, const QString &name, const QString &fallback)
{
    // The fallback serves only a missing row; a stored empty text is not replaced by it.
    const std::optional<Row> row = store.table(Tables::houseSettings).findByKey(HouseSettingsTable::name, name);
    return row ? row->text(HouseSettingsTable::value) : fallback;
}

void HouseSettings::setValue(Store &store, const QString &name, const QString &value)
{
    Transaction transaction(store);
    Table settings = store.table(Tables::houseSettings);
    const Row changes = Row().set(HouseSettingsTable::value, value);
    // No row changed is taken to mean that the setting does not exist yet, so it is inserted with
    // the same value plus its name. One transaction covers both steps.
    if (settings.updateByKey(HouseSettingsTable::name, name, changes) == 0)
        settings.insert(Row(changes).set(HouseSettingsTable::name, name));
    transaction.commit();
}

} // namespace vestrolo
