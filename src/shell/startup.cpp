#include "shell/startup.h"

#include "store/databasecheck.h"
#include "store/storeerror.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QDir>

namespace vestrolo {

namespace {
const QString kTitle = QStringLiteral("Vestrolo");
const QString kEnding = QStringLiteral("程序没有改动任何数据，将要结束。");
} // namespace

bool Startup::openData(const QString &folder) { return openData(folder, Store::Options{}); }

bool Startup::openData(const QString &folder, const Store::Options &options)
{
    Store *store = nullptr;
    try {
        store = &Store::open(folder, options);
    } catch (const StoreError &error) {
        QString text;
        switch (error.kind()) {
        case StoreError::Kind::InUse:
            text = error.message() + u'\n' + QStringLiteral("本程序将要结束。");
            break;
        case StoreError::Kind::Layout:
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
    if (store->isDamaged() || !store->setAside().isEmpty())
        Messages::notice(nullptr, kTitle, store->damageMessage());
    if (store->isDamaged())
        return true;
    QObject::connect(&store->watch(), &DamageWatch::damageFound, qApp,
                     [](const QString &message) { Messages::notice(QApplication::activeWindow(), kTitle, message); });
    store->watch().start();
    return true;
}

} // namespace vestrolo
