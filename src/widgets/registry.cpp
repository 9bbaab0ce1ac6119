// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/registry.h"

namespace vestrolo {

// Keeps one process-wide table from form name to factory, built on first use so that screen units
// can register during static initialisation in any order; a name added twice keeps the later
// factory.
ScreenRegistry &ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

bool ScreenRegistry::add(const QString &formName, Factory factory)
{
    m_factories.insert(formName, std::move(factory));
    return true;
}

Screen *ScreenRegistry::create(const QString &formName)
{
    m_requests << formName;
    const auto found = m_factories.constFind(formName);
    return found == m_factories.constEnd() ? nullptr : (*found)();
}

} // namespace vestrolo
