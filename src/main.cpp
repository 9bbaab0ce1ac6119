// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/stopsignals.h"
#include "store/sql/serversetup.h"
#include "store/sql/store.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#ifdef VESTROLO_SCRIPT_HOOK
#include "scripthook.h"
#endif

int main(int argc, char *argv[])
{
    // Setting up a house's database on a server needs no display.
    if (argc > 1 && qstrcmp(argv[1], "--setup-server") == 0) {
        QCoreApplication app(argc, argv);
        return vestrolo::ServerSetup::fromCommandLine(QCoreApplication::arguments().mid(2));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vestrolo"));
    // The desktop's menu entry and taskbar know the windows by the entry's name.
    QApplication::setDesktopFileName(QStringLiteral("vestrolo"));
    vestrolo::Shell::applyLook();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/images/hicolor/%1x%1/apps/vestrolo.png").arg(size));
    QApplication::setWindowIcon(icon);

    // ~/.config/Vestrolo/Vestrolo.conf may name a database server; by
    // default the data live in this desk's own folder.
    if (!vestrolo::Startup::openConfigured(vestrolo::Store::defaultDataFolder()))
        return 1;
    int result = 0;
    {
        vestrolo::Shell shell;
        shell.start();
        // A shutdown or a logout ends the program as 退出 does.
        vestrolo::StopSignals stopSignals;
        QObject::connect(&stopSignals, &vestrolo::StopSignals::stopRequested, &shell, &vestrolo::Shell::endOnSystemRequest);
#ifdef VESTROLO_SCRIPT_HOOK
        // Test builds only: a test's script drives the running program.
        vestrolo::test::ScriptHook::startFromEnvironment();
#endif
        result = QApplication::exec();
        // Every window and what it read goes before the database closes.
    }
    vestrolo::Store::close();
    return result;
}
