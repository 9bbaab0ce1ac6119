#include "shell/shell.h"
#include "shell/startup.h"
#include "store/store.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vestrolo"));
    vestrolo::Shell::applyLook();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/logo.bmp")));

    if (!vestrolo::Startup::openData(vestrolo::Store::defaultDataFolder()))
        return 1;
    vestrolo::Shell shell;
    shell.start();
    const int result = QApplication::exec();
    vestrolo::Store::close();
    return result;
}
