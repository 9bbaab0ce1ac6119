#include "shell/shell.h"
#include "store/store.h"
#include "store/storeerror.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QIcon>

#ifdef VESTROLO_SCRIPT_HOOK
#include "scripthook.h"
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vestrolo"));
    vestrolo::Shell::applyLook();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/logo.bmp")));

    try {
        vestrolo::Store::open(vestrolo::Store::defaultDataFolder());
    } catch (const vestrolo::StoreError &error) {
        vestrolo::Messages::notice(nullptr, QStringLiteral("Vestrolo"), error.message());
        return 1;
    }
    int result = 0;
    {
        vestrolo::Shell shell;
        shell.start();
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
