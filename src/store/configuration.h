// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vestrolo {

// The desk's configuration file, ~/.config/Vestrolo/Vestrolo.conf (under
// $XDG_CONFIG_HOME when that is set), read as an INI file: [backup] driveA,
// [database] host, port, name, user, service.
namespace Configuration {
QString path();
} // namespace Configuration

} // namespace vestrolo
