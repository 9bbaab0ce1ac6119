#include "shell/shell.h"
#include "store/store.h"
#include "store/storeerror.h"
#include "widgets/messages.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vestrolo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vestrolo"));
    vestrolo::Shell::applyLook();

    try {
        vestrolo::Store::open(vestrolo::Store::defaultDataFolder());
    } catch (const vestrolo::StoreError &error) {
        vestrolo::Messages::notice(nullptr, QStringLiteral("Vestrolo"), error.message());
        return 1;
    }
    vestrolo::Shell shell;
    shell.start();
    const int result = QApplication::exec();
    vestrolo::Store::close();
    return result;
}
