// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/integrity/storelog.h"

#include "store/clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace vestrolo {

namespace {
// A log that grows past this is started again, the old one kept beside it.
constexpr qint64 kMostBytes = 1 << 20;
} // namespace

QString StoreLog::fileName() { return QStringLiteral("vestrolo.log"); }

void StoreLog::append(const QString &folder, const QString &what, const QString &details)
{
    const QString path = folder + u'/' + fileName();
    if (QFileInfo(path).size() > kMostBytes) {
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    QFile log(path);
    // The log tells of the house's data: it is for the owner alone.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    QString line = Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                   + QStringLiteral(" [%1] ").arg(QCoreApplication::applicationPid()) + what;
    if (!details.isEmpty())
        line += QStringLiteral(" | ") + details;
    line.replace(u'\n', u' ');
    log.write((line + u'\n').toUtf8());
}

} // namespace vestrolo
