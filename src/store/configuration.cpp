/*
 * The path is only built here; the file is neither created nor checked.
 */
#include "store/configuration.h"

#include <QStandardPaths>

namespace vestrolo {

QString Configuration::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vestrolo/Vestrolo.conf");
}

} // namespace vestrolo
