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
        // ~/.config/Vestrolo/Vestrolo.conf may name a database server; by
        // default the data live in this desk's own folder.
        vestrolo::Store::open(vestrolo::DatabaseLocation::configured(vestrolo::Store::defaultDataFolder()));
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
