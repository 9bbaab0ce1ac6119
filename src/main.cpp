#include "shell/shell.h"
#include "store/store.h"
#include "store/storeerror.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QIcon>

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
    vestrolo::Shell shell;
    shell.start();
    const int result = QApplication::exec();
    vestrolo::Store::close();
    return result;
}
