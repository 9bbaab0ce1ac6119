// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/startup.h"

#include "store/integrity/databasecheck.h"
#include "store/sql/storeerror.h"
#include "store/trail/trailcheck.h"
#include "store/trail/trailkeep.h"
#include "store/trail/trailwatch.h"
#include "widgets/messages.h"
#include "widgets/progresswindow.h"

#include <QApplication>
#include <QDir>
#include <functional>

namespace vestrolo {

namespace {
const QString kTitle = QStringLiteral("Vestrolo");
const QString kEnding = QStringLiteral("程序没有改动任何数据，将要结束。");
} // namespace

namespace {

void tellTrailBroken(QWidget *parent, const Trail::ChainState &state)
{
    Messages::notice(parent, kTitle, state.text() + QStringLiteral("\n请系统管理员在“系统维护 → 操作日志”中查看。"));
}

// The trail's last entries and its end, checked at each start: an entry
// changed, removed or put in since is told at once. Every other entry is
// checked after, in the background, for as long as the store is open; what
// it finds is told once, when it comes.
void checkTrail(Store &store)
{
    try {
        // A restore the program did not live to finish left the house's
        // trail in a file of its own.
        Trail::putBackKept(store);
        Trail::ChainState state = Trail::checkChain(store, Trail::kStartCheckEntries);
        if (state.sound())
            state = Trail::checkEnd(store);
        if (!state.sound()) {
            tellTrailBroken(nullptr, state);
            return;
        }
    } catch (const StoreError &error) {
        Messages::notice(nullptr, kTitle, QStringLiteral("操作日志不能读取：") + error.message(), error.details());
        return;
    }
    auto *check = new Trail::FullCheck(store, &store.watch());
    QObject::connect(check, &Trail::FullCheck::done, check, [check](const Trail::ChainState &state) {
        if (!state.sound())
            tellTrailBroken(QApplication::activeWindow(), state);
        check->deleteLater();
    });
}

// Opens what `location` gives and tells the clerk what must be known first.
bool open(const QString &folder, const std::function<DatabaseLocation()> &location, const Store::Options &options)
{
    Store *store = nullptr;
    try {
        store = &Store::open(location(), options);
    } catch (const StoreError &error) {
        QString text;
        switch (error.kind()) {
        case StoreError::Kind::InUse:
            text = error.message() + u'\n' + QStringLiteral("本程序将要结束。");
            break;
        case StoreError::Kind::Layout:
            text = error.message();
            break;
        case StoreError::Kind::Other:
        case StoreError::Kind::ServerGone:
        case StoreError::Kind::ServerRefused:
        case StoreError::Kind::NoRight:
            // The program's own refusals (a server that cannot be reached,
            // a configuration holding a password) and a right the server
            // refuses say themselves what is wrong.
            text = error.message();
            break;
        default:
            text = QStringLiteral("数据目录 %1 中的数据现在不能打开：").arg(QDir::toNativeSeparators(folder)) + error.reason()
                   + u'\n' + kEnding;
            break;
        }
        Messages::notice(nullptr, kTitle, text, error.details());
        return false;
    }
    if (store->isDamaged() || !store->setAside().isEmpty() || store->foundMissing())
        Messages::notice(nullptr, kTitle, store->damageMessage());
    else
        checkTrail(*store);
    if (const QString weak = store->location().encryptionWarning(); !weak.isEmpty())
        Messages::notice(nullptr, kTitle, weak);
    if (store->isDamaged() || store->backend() != Backend::SQLite)
        return true;
    QObject::connect(&store->watch(), &DamageWatch::damageFound, qApp,
                     [](const QString &message) { Messages::notice(QApplication::activeWindow(), kTitle, message); });
    // The first save waits for the check of every page; the clerk sees why.
    DamageWatch::setWaiter([](const QString &text, const std::function<bool()> &over) {
        ProgressWindow::waitUntil(QApplication::activeWindow(), kTitle, text, over);
    });
    store->watch().start();
    return true;
}

} // namespace

bool Startup::openData(const QString &folder) { return openData(folder, Store::Options{}); }

bool Startup::openData(const QString &folder, const Store::Options &options)
{
    return open(
        folder, [&] { return DatabaseLocation::sqlite(folder); }, options);
}

bool Startup::openData(const DatabaseLocation &location)
{
    return open(
        location.dataFolder, [&] { return location; }, Store::Options{});
}

bool Startup::openConfigured(const QString &folder)
{
    return open(
        folder, [&] { return DatabaseLocation::configured(folder); }, Store::Options{});
}

} // namespace vestrolo
