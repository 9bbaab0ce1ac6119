// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// drawimages — draws every picture used by the Vestrolo front-desk application.
//
// Usage: drawimages <output-folder> [--gif-source NAME]
//
// All pictures are drawn with QPainter from code; no external assets are used.
// The main-window background is written as a PNG (Qt cannot write GIF);
// make_images.sh converts it to GIF afterwards.

#include "paint.h"

#include <QGuiApplication>

using namespace draw;

int main(int argc, char **argv)
{
    // Render off screen unless the caller chose a platform explicitly.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString outDir;
    QString gifSource = QStringLiteral("Bgfl031.png");
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--gif-source") && i + 1 < a.size())
            gifSource = a[++i];
        else if (a[i] == QLatin1String("-platform") && i + 1 < a.size())
            ++i;
        else if (outDir.isEmpty())
            outDir = a[i];
    }
    if (outDir.isEmpty()) {
        std::fprintf(stderr, "usage: drawimages <output-folder> [--gif-source NAME.png]\n");
        return 2;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", outDir.toUtf8().constData());
        return 1;
    }
    g_outDir = outDir;

    for (const QString &family : {kSans, kSerif}) {
        const QFontInfo info{QFont(family)};
        if (info.family() != family)
            std::fprintf(stderr, "warning: font \"%s\" not found (got \"%s\"); install fonts-noto-cjk\n",
                         family.toUtf8().constData(), info.family().toUtf8().constData());
    }

    // Every bitmap also at twice its size, for screens scaled to 150 % and more.
    for (int scale : {1, 2}) {
        makeSplash(scale);
        makeBackground(gifSource, scale);
        makeLogo(scale);
        makeTitle(scale);
    }

    makeIcon(iconCalendarPen, QStringLiteral("be draw.ico"));
    makeIcon(iconClipboard, QStringLiteral("htmldoc.ico"));
    makeIcon(iconMoney, QStringLiteral("money.ico"));
    makeIcon(iconListMagnifier, QStringLiteral("be magni.ico"));
    makeIcon(iconBuildingMagnifier, QStringLiteral("be heap.ico"));
    makeIcon(iconStatusGrid, QStringLiteral("stash closed.ico"));
    makeIcon(iconClock, QStringLiteral("clock.ico"));
    makeIcon(iconBed, QStringLiteral("be libbe.ico"));
    makeIcon(iconExitDoor, QStringLiteral("apps sto.ico"));

    for (int scale : {1, 2}) {
        makeRoomTile(RoomState::Occupied, QStringLiteral("入住.bmp"), scale);
        makeRoomTile(RoomState::Free, QStringLiteral("空闲大.bmp"), scale);
        makeRoomTile(RoomState::Repair, QStringLiteral("维修.bmp"), scale);
    }

    const Glyph help[9] = {helpBell, helpHouse,  helpMagnifier, helpCard, helpDatabase,
                           helpGear, helpWrench, helpQuestion,  helpPage};
    for (int scale : {1, 2})
        for (int i = 0; i < 9; ++i)
            savePng(renderGlyph(help[i], 16 * scale, 16), atScale(QStringLiteral("help%1.png").arg(i + 1), scale));

    makeAppIcon();

    std::printf("%lld pictures written to %s\n", static_cast<long long>(g_written.size()), outDir.toUtf8().constData());
    return g_failures == 0 ? 0 : 1;
}
