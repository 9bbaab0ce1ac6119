// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/screen.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace vestrolo {

// Opens a screen by its form name. The menu, the desktop toolbar and the
// screens that open others (splash, login) all go through it; each screen
// unit registers itself with VESTROLO_REGISTER_SCREEN, written inside
// namespace vestrolo after the screen class.
class ScreenRegistry {
public:
    using Factory = std::function<Screen *()>;

    static ScreenRegistry &instance();

    bool add(const QString &formName, Factory factory);
    bool has(const QString &formName) const { return m_factories.contains(formName); }
    QStringList formNames() const { return m_factories.keys(); }

    // Makes a new window of the named screen; nullptr when no such screen is
    // built. Every request is recorded, also those that open nothing.
    Screen *create(const QString &formName);
    const QStringList &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    QHash<QString, Factory> m_factories;
    QStringList m_requests;
};

} // namespace vestrolo

#define VESTROLO_REGISTER_SCREEN(formName, Type)                                                                                 \
    namespace {                                                                                                                  \
    const bool registered_##Type =                                                                                               \
        ::vestrolo::ScreenRegistry::instance().add(QStringLiteral(formName), [] { return new Type; });                           \
    }
