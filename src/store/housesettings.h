// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vestrolo {

class Store;

// Settings of the whole house, one for every desk (the settings file holds
// a desk's own): kept in the database, carried by backups, kept by system
// initialisation.
namespace HouseSettings {

// The setting's value, or `fallback` when the house has never set it.
QString value(Store &store, const QString &name, const QString &fallback = {});
// Sets it, in the caller's transaction when there is one.
void setValue(Store &store, const QString &name, const QString &value);

} // namespace HouseSettings

} // namespace vestrolo
