// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/configuration.h"

#include <QStandardPaths>

namespace vestrolo {

QString Configuration::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vestrolo/Vestrolo.conf");
}

} // namespace vestrolo
