// drawimages — draws every picture used by the Vestrolo front-desk application.
//
// Usage: drawimages <output-folder> [--gif-source NAME]
//
// All pictures are drawn with QPainter from code; no external assets are used.
// The main-window background is written as a PNG (Qt cannot write GIF);
// make_images.sh converts it to GIF afterwards.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QStringList>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// ---------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------
namespace pal {
const QColor navy(0x0f, 0x2a, 0x4a);
const QColor navyDark(0x0a, 0x1d, 0x35);
const QColor deepBlue(0x1b, 0x45, 0x7a);
const QColor blue(0x2f, 0x74, 0xc0);
const QColor teal(0x1f, 0x8a, 0x8a);
const QColor tealDark(0x14, 0x5f, 0x66);
const QColor tealLight(0x4f, 0xb8, 0xb0);
const QColor gold(0xc9, 0xa2, 0x4a);
const QColor goldDark(0x8a, 0x68, 0x1e);
const QColor goldLight(0xe8, 0xcd, 0x86);
const QColor cream(0xf7, 0xf1, 0xe3);
const QColor wood(0xa8, 0x72, 0x3e);
const QColor woodDark(0x5e, 0x3c, 0x1a);
const QColor slate(0x4f, 0x5b, 0x66);
} // namespace pal

const QString kSans = QStringLiteral("Noto Sans CJK SC");
const QString kSerif = QStringLiteral("Noto Serif CJK SC");

QFont makeFont(const QString &family, int pixelSize, QFont::Weight weight = QFont::Normal,
               qreal letterSpacing = 0)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QPen roundPen(const QColor &c, qreal w)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

QLinearGradient vGrad(qreal y0, qreal y1, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QColor withAlpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// Draws text horizontally centred on cx with the given baseline; returns its width.
qreal drawCentered(QPainter &p, const QString &text, qreal cx, qreal baseline)
{
    const QFontMetricsF fm(p.font());
    const qreal w = fm.horizontalAdvance(text);
    // Letter spacing is added after the last glyph too; compensate for it.
    const qreal trailing = p.font().letterSpacing();
    p.drawText(QPointF(cx - (w - trailing) / 2.0, baseline), text);
    return w - trailing;
}

// ---------------------------------------------------------------------------
// Output helpers
// ---------------------------------------------------------------------------
QString g_outDir;
int g_failures = 0;
QStringList g_written;

QString outPath(const QString &name) { return QDir(g_outDir).filePath(name); }

void report(const QString &name, bool ok)
{
    if (ok) {
        g_written << name;
        std::printf("wrote %s\n", name.toUtf8().constData());
    } else {
        ++g_failures;
        std::fprintf(stderr, "FAILED to write %s\n", name.toUtf8().constData());
    }
}

// BMP files carry no transparency: flatten onto an opaque background first.
void saveBmp(const QImage &img, const QString &name)
{
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, img);
    }
    report(name, flat.convertToFormat(QImage::Format_RGB888).save(outPath(name), "BMP"));
}

void savePng(const QImage &img, const QString &name)
{
    report(name, img.save(outPath(name), "PNG"));
}

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// Writes a multi-resolution Windows icon.  Each entry is stored as a classic
// 32-bit DIB (BGRA colour data plus a 1-bit AND mask), the form every icon
// reader understands, including Qt's own ICO plugin.
void saveIco(const QList<QImage> &images, const QString &name)
{
    QByteArray dir;
    QByteArray data;
    put16(dir, 0); // reserved
    put16(dir, 1); // type: icon
    put16(dir, quint16(images.size()));
    const quint32 headerSize = 6 + 16 * quint32(images.size());

    for (const QImage &src : images) {
        const QImage img = src.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width();
        const int h = img.height();
        const int maskStride = ((w + 31) / 32) * 4;
        const quint32 xorSize = quint32(w * h * 4);
        const quint32 andSize = quint32(maskStride * h);

        QByteArray entry;
        // BITMAPINFOHEADER
        put32(entry, 40);
        put32(entry, quint32(w));
        put32(entry, quint32(h * 2));
        put16(entry, 1);  // planes
        put16(entry, 32); // bits per pixel
        put32(entry, 0);  // BI_RGB
        put32(entry, xorSize + andSize);
        put32(entry, 0);
        put32(entry, 0);
        put32(entry, 0);
        put32(entry, 0);
        // Colour data, bottom-up, BGRA.
        for (int y = h - 1; y >= 0; --y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb px = line[x];
                entry.append(char(qBlue(px)));
                entry.append(char(qGreen(px)));
                entry.append(char(qRed(px)));
                entry.append(char(qAlpha(px)));
            }
        }
        // AND mask, bottom-up: 1 = transparent.
        for (int y = h - 1; y >= 0; --y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            QByteArray row(maskStride, '\0');
            for (int x = 0; x < w; ++x) {
                if (qAlpha(line[x]) == 0)
                    row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
            }
            entry.append(row);
        }

        dir.append(char(w >= 256 ? 0 : w));
        dir.append(char(h >= 256 ? 0 : h));
        dir.append(char(0)); // colour count
        dir.append(char(0)); // reserved
        put16(dir, 1);       // planes
        put16(dir, 32);      // bit count
        put32(dir, quint32(entry.size()));
        put32(dir, headerSize + quint32(data.size()));
        data.append(entry);
    }

    QFile f(outPath(name));
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok)
        ok = f.write(dir) == dir.size() && f.write(data) == data.size();
    f.close();
    report(name, ok);
}

QImage blankImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// ---------------------------------------------------------------------------
// Shared motifs
// ---------------------------------------------------------------------------

// Magnifying glass: lens centred on c with radius r, handle towards lower right.
void drawMagnifier(QPainter &p, QPointF c, qreal r, qreal ring, const QColor &ringColor)
{
    const qreal d = r + ring * 0.35;
    const QPointF h0(c.x() + d * 0.7071, c.y() + d * 0.7071);
    const QPointF h1(c.x() + r * 1.85 * 0.7071 + ring * 0.6, c.y() + r * 1.85 * 0.7071 + ring * 0.6);
    p.setPen(roundPen(QColor(0x2b, 0x2f, 0x36), ring * 1.9));
    p.drawLine(h0, h1);
    p.setPen(roundPen(QColor(0x6b, 0x74, 0x80), ring * 0.6));
    p.drawLine(h0 + QPointF(ring * 0.4, ring * 0.4), h1 - QPointF(ring * 0.2, ring * 0.2));

    QRadialGradient glass(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
    glass.setColorAt(0, QColor(235, 248, 255, 215));
    glass.setColorAt(1, QColor(150, 200, 230, 150));
    p.setBrush(glass);
    p.setPen(QPen(ringColor, ring));
    p.drawEllipse(c, r, r);
    // Highlight arc.
    p.setPen(roundPen(QColor(255, 255, 255, 220), ring * 0.45));
    p.setBrush(Qt::NoBrush);
    const QRectF arcRect(c.x() - r * 0.62, c.y() - r * 0.62, r * 1.24, r * 1.24);
    p.drawArc(arcRect, 100 * 16, 70 * 16);
}

// A hotel key: ring (bow) on the left, blade to the right, teeth hanging down.
void drawKey(QPainter &p, QPointF bowCentre, qreal bowR, qreal length, qreal thick,
             const QColor &fill, const QColor &edge)
{
    QPainterPath key;
    key.addEllipse(bowCentre, bowR, bowR);
    const qreal x0 = bowCentre.x() + bowR * 0.8;
    const qreal x1 = bowCentre.x() + length;
    key.addRect(QRectF(x0, bowCentre.y() - thick / 2, x1 - x0, thick));
    // Teeth.
    key.addRect(QRectF(x1 - thick * 1.0, bowCentre.y(), thick * 1.0, thick * 2.0));
    key.addRect(QRectF(x1 - thick * 2.6, bowCentre.y(), thick * 0.9, thick * 1.5));
    key.addRect(QRectF(x1 - thick * 4.0, bowCentre.y(), thick * 0.9, thick * 2.1));
    key.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(bowCentre, bowR * 0.45, bowR * 0.45);
    const QPainterPath shape = key.simplified().subtracted(hole);

    QLinearGradient g(0, bowCentre.y() - bowR, 0, bowCentre.y() + bowR);
    g.setColorAt(0, fill.lighter(125));
    g.setColorAt(1, fill.darker(115));
    p.setBrush(g);
    p.setPen(QPen(edge, qMax<qreal>(1.0, thick * 0.18)));
    p.drawPath(shape);
}

// ---------------------------------------------------------------------------
// kfwelcome.bmp — splash screen
// ---------------------------------------------------------------------------
void drawSplashBuilding(QPainter &p, QPointF base)
{
    // base = centre of the ground line.
    const qreal bx = base.x();
    const qreal gy = base.y();

    auto windows = [&](QRectF area, int cols, int rows, qreal ww, qreal wh, int seed) {
        const qreal gx = (area.width() - cols * ww) / (cols + 1);
        const qreal gyy = (area.height() - rows * wh) / (rows + 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const int k = (r * 7 + c * 3 + seed) % 5;
                QColor col = (k == 0 || k == 3) ? QColor(0xf3, 0xd9, 0x8f) : QColor(0x9f, 0xc4, 0xd8);
                col.setAlpha(k == 0 || k == 3 ? 235 : 150);
                p.setPen(Qt::NoPen);
                p.setBrush(col);
                p.drawRect(QRectF(area.left() + gx + c * (ww + gx), area.top() + gyy + r * (wh + gyy), ww, wh));
            }
        }
    };

    // Side wings.
    const QRectF leftWing(bx - 68, gy - 70, 30, 70);
    const QRectF rightWing(bx + 38, gy - 70, 30, 70);
    for (const QRectF &wing : {leftWing, rightWing}) {
        p.setPen(QPen(withAlpha(pal::goldLight, 120), 1));
        p.setBrush(vGrad(wing.top(), wing.bottom(), QColor(0x2c, 0x6a, 0x86), QColor(0x17, 0x3f, 0x5c)));
        p.drawRect(wing);
    }
    windows(leftWing.adjusted(0, 5, 0, -6), 2, 5, 6, 5, 1);
    windows(rightWing.adjusted(0, 5, 0, -6), 2, 5, 6, 5, 2);

    // Central tower with a stepped crown.
    const QRectF tower(bx - 38, gy - 118, 76, 118);
    QPainterPath towerPath;
    towerPath.moveTo(tower.bottomLeft());
    towerPath.lineTo(tower.topLeft());
    towerPath.lineTo(bx - 26, tower.top());
    towerPath.lineTo(bx - 26, tower.top() - 10);
    towerPath.lineTo(bx - 12, tower.top() - 10);
    towerPath.lineTo(bx - 12, tower.top() - 20);
    towerPath.lineTo(bx + 12, tower.top() - 20);
    towerPath.lineTo(bx + 12, tower.top() - 10);
    towerPath.lineTo(bx + 26, tower.top() - 10);
    towerPath.lineTo(bx + 26, tower.top());
    towerPath.lineTo(tower.topRight());
    towerPath.lineTo(tower.bottomRight());
    towerPath.closeSubpath();
    p.setPen(QPen(withAlpha(pal::goldLight, 170), 1.2));
    p.setBrush(vGrad(tower.top() - 20, tower.bottom(), QColor(0x35, 0x7d, 0x9c), QColor(0x1a, 0x47, 0x68)));
    p.drawPath(towerPath);
    // Mast.
    p.setPen(roundPen(pal::goldLight, 1.6));
    p.drawLine(QPointF(bx, tower.top() - 20), QPointF(bx, tower.top() - 32));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::goldLight);
    p.drawEllipse(QPointF(bx, tower.top() - 33), 2.2, 2.2);

    windows(QRectF(tower.left(), tower.top() + 3, tower.width(), 80), 4, 6, 8, 7, 0);

    // Entrance: arched door with a canopy.
    QPainterPath door;
    const QRectF doorRect(bx - 11, gy - 30, 22, 30);
    door.moveTo(doorRect.bottomLeft());
    door.lineTo(doorRect.left(), doorRect.top() + 11);
    door.arcTo(QRectF(doorRect.left(), doorRect.top(), 22, 22), 180, -180);
    door.lineTo(doorRect.bottomRight());
    door.closeSubpath();
    p.setBrush(vGrad(doorRect.top(), doorRect.bottom(), QColor(0xf6, 0xe2, 0xa6), QColor(0xc9, 0xa2, 0x4a)));
    p.setPen(QPen(pal::goldDark, 1));
    p.drawPath(door);
    p.setPen(QPen(withAlpha(pal::goldDark, 200), 1));
    p.drawLine(QPointF(bx, doorRect.top() + 4), QPointF(bx, gy));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    p.drawRect(QRectF(bx - 18, gy - 34, 36, 3));

    // Ground line.
    p.setPen(roundPen(pal::gold, 2));
    p.drawLine(QPointF(bx - 82, gy), QPointF(bx + 82, gy));
}

void makeSplash()
{
    const int W = 560, H = 340;
    QImage img = blankImage(W, H);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, W, H);
    bg.setColorAt(0, QColor(0x0b, 0x20, 0x3c));
    bg.setColorAt(0.55, QColor(0x12, 0x36, 0x5e));
    bg.setColorAt(1, QColor(0x14, 0x55, 0x6a));
    p.fillRect(img.rect(), bg);

    // Soft glow behind the emblem.
    const QPointF emblem(140, 170);
    QRadialGradient glow(emblem, 150);
    glow.setColorAt(0, QColor(0x4f, 0xb8, 0xb0, 70));
    glow.setColorAt(1, QColor(0x4f, 0xb8, 0xb0, 0));
    p.fillRect(img.rect(), glow);

    // Fine diagonal texture, very faint.
    p.setPen(QPen(QColor(255, 255, 255, 9), 1));
    for (int x = -H; x < W; x += 14)
        p.drawLine(QPointF(x, H), QPointF(x + H, 0));

    // Inset frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(pal::gold, 150), 1));
    p.drawRect(QRectF(9.5, 9.5, W - 19, H - 19));
    p.setPen(QPen(withAlpha(pal::gold, 60), 1));
    p.drawRect(QRectF(13.5, 13.5, W - 27, H - 27));

    // Emblem disc.
    p.setPen(QPen(withAlpha(pal::gold, 200), 2));
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(emblem, 104, 104);
    p.setPen(QPen(withAlpha(pal::gold, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(emblem, 97, 97);

    drawSplashBuilding(p, QPointF(emblem.x(), emblem.y() + 58));
    drawKey(p, QPointF(emblem.x() - 42, emblem.y() + 78), 9, 84, 6, pal::gold, pal::goldDark);

    // Wordmark block, centred on the right half.
    const qreal cx = 398;
    p.setPen(pal::cream);
    QFont title = makeFont(kSerif, 68, QFont::Bold, 1);
    {
        // Shrink if it would not fit the column.
        QFontMetricsF fm(title);
        while (fm.horizontalAdvance(QStringLiteral("Vestrolo")) > 280 && title.pixelSize() > 30) {
            title.setPixelSize(title.pixelSize() - 2);
            fm = QFontMetricsF(title);
        }
    }
    p.setFont(title);
    // Subtle shadow for depth.
    p.setPen(QColor(0, 0, 0, 90));
    drawCentered(p, QStringLiteral("Vestrolo"), cx + 1.5, 148 + 2);
    QLinearGradient titleGrad(0, 95, 0, 150);
    titleGrad.setColorAt(0, QColor(0xff, 0xfb, 0xf0));
    titleGrad.setColorAt(1, QColor(0xf0, 0xdc, 0xa8));
    p.setPen(QPen(QBrush(titleGrad), 1));
    drawCentered(p, QStringLiteral("Vestrolo"), cx, 148);

    // Gold rule with a diamond in the middle.
    p.setPen(QPen(pal::gold, 1.2));
    p.drawLine(QPointF(cx - 132, 174), QPointF(cx - 10, 174));
    p.drawLine(QPointF(cx + 10, 174), QPointF(cx + 132, 174));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    p.drawPolygon(QPolygonF({QPointF(cx, 169), QPointF(cx + 5, 174), QPointF(cx, 179), QPointF(cx - 5, 174)}));

    p.setFont(makeFont(kSans, 28, QFont::Medium, 3));
    p.setPen(QColor(0xf4, 0xf7, 0xfb));
    drawCentered(p, QStringLiteral("宾馆前台管理系统"), cx, 220);

    p.setFont(makeFont(kSans, 16, QFont::Normal, 6));
    p.setPen(pal::goldLight);
    drawCentered(p, QStringLiteral("欢迎使用"), cx, 262);

    p.end();
    saveBmp(img, QStringLiteral("kfwelcome.bmp"));
}

// ---------------------------------------------------------------------------
// Bgfl031 — main window background (seamlessly tileable, period 64 px)
// ---------------------------------------------------------------------------
void makeBackground(const QString &name)
{
    const int W = 1024, H = 768, P = 64;
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(QColor(0xcf, 0xda, 0xe5));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Diagonal lattice: lines x+y = kP and x-y = kP.  The pattern is a
    // function of (x, y) with period P in both directions, so the picture
    // tiles without seams.
    p.setPen(QPen(QColor(0xd8, 0xe2, 0xeb), 1));
    for (int k = -W / P - 2; k <= (W + H) / P + 2; ++k) {
        const qreal c = k * P;
        p.drawLine(QPointF(c + 0.5, 0), QPointF(c + 0.5 - H - P, H + P));
        p.drawLine(QPointF(c + 0.5 - H - P, -P), QPointF(c + 0.5 + P, H));
    }
    // A small diamond in every lattice cell, slightly darker.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0xd2, 0xdf));
    for (int y = 0; y <= H; y += P) {
        for (int x = 0; x <= W; x += P) {
            for (QPointF c : {QPointF(x + P / 2, y), QPointF(x, y + P / 2)}) {
                p.drawPolygon(QPolygonF({c + QPointF(0, -4), c + QPointF(4, 0), c + QPointF(0, 4),
                                         c + QPointF(-4, 0)}));
            }
        }
    }
    p.end();
    savePng(img, name);
}

// ---------------------------------------------------------------------------
// logo.bmp — login screen
// ---------------------------------------------------------------------------
void makeLogo()
{
    const int S = 120;
    QImage img = blankImage(S, S);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QRadialGradient bg(QPointF(60, 40), 100);
    bg.setColorAt(0, QColor(0x24, 0x5f, 0x8e));
    bg.setColorAt(1, QColor(0x0c, 0x24, 0x42));
    p.fillRect(img.rect(), bg);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(pal::gold, 170), 1));
    p.drawRoundedRect(QRectF(5.5, 5.5, S - 11, S - 11), 8, 8);

    // Arched doorway.
    QPainterPath door;
    const qreal l = 33, r = 87, top = 20, bottom = 94;
    const qreal rad = (r - l) / 2;
    door.moveTo(l, bottom);
    door.lineTo(l, top + rad);
    door.arcTo(QRectF(l, top, r - l, r - l), 180, -180);
    door.lineTo(r, bottom);
    QPainterPath doorFill = door;
    doorFill.closeSubpath();
    QLinearGradient inside(0, top, 0, bottom);
    inside.setColorAt(0, QColor(0x3d, 0x8f, 0xa8, 120));
    inside.setColorAt(1, QColor(0x0a, 0x1d, 0x35, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(inside);
    p.drawPath(doorFill);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(pal::gold, 3.2));
    p.drawPath(door);
    // Threshold.
    p.setPen(roundPen(pal::gold, 3));
    p.drawLine(QPointF(24, bottom + 1.5), QPointF(96, bottom + 1.5));

    // The letter V.
    p.setFont(makeFont(kSerif, 52, QFont::Bold));
    p.setPen(QColor(0, 0, 0, 90));
    drawCentered(p, QStringLiteral("V"), 61.5, 87.5);
    QLinearGradient vg(0, 40, 0, 86);
    vg.setColorAt(0, QColor(0xff, 0xfb, 0xf0));
    vg.setColorAt(1, QColor(0xee, 0xd7, 0x9c));
    p.setPen(QPen(QBrush(vg), 1));
    drawCentered(p, QStringLiteral("V"), 60, 86);

    // Small keyhole above the V.
    p.setPen(Qt::NoPen);
    p.setBrush(pal::goldLight);
    p.drawEllipse(QPointF(60, 29), 3, 3);
    p.drawPolygon(QPolygonF({QPointF(58.3, 30), QPointF(61.7, 30), QPointF(62.6, 37), QPointF(57.4, 37)}));

    p.setFont(makeFont(kSans, 10, QFont::Bold, 2.2));
    p.setPen(pal::goldLight);
    drawCentered(p, QStringLiteral("VESTROLO"), 60, 110);

    p.end();
    saveBmp(img, QStringLiteral("logo.bmp"));
}

// ---------------------------------------------------------------------------
// title.bmp — toolbar banner
// ---------------------------------------------------------------------------
void makeTitle()
{
    const int W = 200, H = 48;
    QImage img = blankImage(W, H);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, W, 0);
    bg.setColorAt(0, QColor(0xef, 0xef, 0xef));
    bg.setColorAt(1, QColor(0xff, 0xff, 0xff));
    p.fillRect(img.rect(), bg);

    // Badge.
    const QRectF badge(10, 8, 32, 32);
    QLinearGradient bgBadge(0, badge.top(), 0, badge.bottom());
    bgBadge.setColorAt(0, QColor(0x24, 0x5f, 0x8e));
    bgBadge.setColorAt(1, pal::navy);
    p.setBrush(bgBadge);
    p.setPen(QPen(pal::gold, 1.2));
    p.drawRoundedRect(badge, 6, 6);
    p.setFont(makeFont(kSerif, 24, QFont::Bold));
    p.setPen(pal::goldLight);
    drawCentered(p, QStringLiteral("V"), badge.center().x(), 33);

    p.setFont(makeFont(kSerif, 25, QFont::Bold, 0.5));
    p.setPen(pal::navy);
    p.drawText(QPointF(50, 30), QStringLiteral("Vestrolo"));

    p.setPen(QPen(pal::gold, 1.4));
    const qreal textW = QFontMetricsF(p.font()).horizontalAdvance(QStringLiteral("Vestrolo"));
    p.drawLine(QPointF(51, 37.5), QPointF(51 + textW - 2, 37.5));

    p.end();
    saveBmp(img, QStringLiteral("title.bmp"));
}

// ---------------------------------------------------------------------------
// Toolbar icons, drawn on a 48x48 design grid and rendered at several sizes.
// ---------------------------------------------------------------------------
using Glyph = std::function<void(QPainter &)>;

void iconCalendarPen(QPainter &p)
{
    // Calendar body.
    const QRectF body(4, 9, 32, 33);
    QPainterPath bodyPath;
    bodyPath.addRoundedRect(body, 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(vGrad(body.top(), body.bottom(), QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xed, 0xf4)));
    p.drawPath(bodyPath);
    QPainterPath header;
    header.addRect(QRectF(body.left(), body.top(), body.width(), 9));
    p.setBrush(vGrad(body.top(), body.top() + 9, QColor(0x3d, 0x86, 0xd1), QColor(0x1d, 0x4e, 0x89)));
    p.drawPath(bodyPath.intersected(header));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2a, 0x45, 0x63), 1.5));
    p.drawPath(bodyPath);

    // Binder rings.
    for (qreal x : {12.0, 28.0}) {
        p.setPen(QPen(QColor(0x33, 0x3d, 0x48), 1));
        p.setBrush(vGrad(5, 14, QColor(0xd5, 0xdb, 0xe2), QColor(0x7d, 0x88, 0x94)));
        p.drawRoundedRect(QRectF(x - 2, 5, 4, 9), 2, 2);
    }

    // Date cells.
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const bool marked = (r == 1 && c == 1);
            p.setBrush(marked ? QColor(0xd9, 0x53, 0x4f) : QColor(0xae, 0xbd, 0xcd));
            p.drawRect(QRectF(8 + c * 6.5, 22 + r * 6, 4.5, 4));
        }
    }

    // Pencil, tip at lower right of the calendar, rising to the upper right.
    p.save();
    p.translate(25, 41);
    p.rotate(-52);
    const qreal hw = 3.4;
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(7, -hw);
    wood.lineTo(7, hw);
    wood.closeSubpath();
    p.setPen(QPen(QColor(0x5b, 0x3b, 0x10), 1));
    p.setBrush(QColor(0xf2, 0xd6, 0xa6));
    p.drawPath(wood);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(2.6, -1.3), QPointF(2.6, 1.3)}));
    QLinearGradient barrel(0, -hw, 0, hw);
    barrel.setColorAt(0, QColor(0xff, 0xc8, 0x4a));
    barrel.setColorAt(0.5, QColor(0xf0, 0xa0, 0x20));
    barrel.setColorAt(1, QColor(0xc0, 0x74, 0x10));
    p.setBrush(barrel);
    p.setPen(QPen(QColor(0x5b, 0x3b, 0x10), 1));
    p.drawRect(QRectF(7, -hw, 16, 2 * hw));
    p.setBrush(vGrad(-hw, hw, QColor(0xe8, 0xea, 0xee), QColor(0x8a, 0x92, 0x9c)));
    p.drawRect(QRectF(23, -hw, 3, 2 * hw));
    p.setBrush(QColor(0xe5, 0x8a, 0x8a));
    p.drawRoundedRect(QRectF(26, -hw, 4, 2 * hw), 1.5, 1.5);
    p.restore();
}

void iconClipboard(QPainter &p)
{
    const QRectF board(8, 7, 32, 38);
    p.setPen(QPen(pal::woodDark, 1.5));
    p.setBrush(vGrad(board.top(), board.bottom(), QColor(0xc0, 0x8a, 0x52), QColor(0x8a, 0x5a, 0x2b)));
    p.drawRoundedRect(board, 4, 4);

    const QRectF paper(12, 12, 24, 30);
    p.setPen(QPen(QColor(0xb8, 0xbf, 0xc8), 1));
    p.setBrush(vGrad(paper.top(), paper.bottom(), Qt::white, QColor(0xf0, 0xf3, 0xf6)));
    p.drawRect(paper);

    // Clip.
    p.setPen(QPen(QColor(0x3c, 0x46, 0x50), 1.2));
    p.setBrush(vGrad(4, 13, QColor(0xd8, 0xde, 0xe4), QColor(0x7a, 0x86, 0x92)));
    p.drawRoundedRect(QRectF(16.5, 4, 15, 9), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x46, 0x50));
    p.drawEllipse(QPointF(24, 7), 1.5, 1.5);

    // Form rows: a check box and a text line each.
    for (int i = 0; i < 4; ++i) {
        const qreal y = 19 + i * 6;
        p.setPen(QPen(pal::teal, 1.3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, y - 2, 4.2, 4.2));
        p.setPen(roundPen(QColor(0x8c, 0x99, 0xa8), 1.8));
        p.drawLine(QPointF(22, y + 0.1), QPointF(i % 2 ? 29 : 33, y + 0.1));
        if (i < 3) {
            p.setPen(roundPen(QColor(0x12, 0x7a, 0x5a), 1.6));
            p.drawPolyline(QPolygonF({QPointF(15.6, y - 0.2), QPointF(17, y + 1.4), QPointF(20, y - 3)}));
        }
    }
}

void iconMoney(QPainter &p)
{
    // Banknote.
    const QRectF note(2.5, 8, 36, 22);
    p.setPen(QPen(QColor(0x1e, 0x5a, 0x32), 1.5));
    p.setBrush(vGrad(note.top(), note.bottom(), QColor(0x74, 0xc0, 0x80), QColor(0x2e, 0x7d, 0x46)));
    p.drawRoundedRect(note, 2, 2);
    p.setPen(QPen(QColor(0xc8, 0xea, 0xce, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(note.adjusted(3, 3, -3, -3));
    p.setPen(QPen(QColor(0x1e, 0x5a, 0x32), 1));
    p.setBrush(QColor(0xb5, 0xe3, 0xbc));
    p.drawEllipse(note.center(), 6.5, 6.5);
    p.setFont(makeFont(kSans, 11, QFont::Black));
    p.setPen(QColor(0x1e, 0x5a, 0x32));
    p.drawText(QRectF(note.center().x() - 6.5, note.center().y() - 6.8, 13, 13), Qt::AlignCenter,
               QStringLiteral("¥"));

    // Coin stack.
    const qreal cx = 33, rx = 11, ry = 4, t = 4;
    const QColor edge(0x8a, 0x64, 0x14);
    for (qreal yc : {38.0, 33.0, 28.0}) {
        QPainterPath side;
        side.addRect(QRectF(cx - rx, yc, 2 * rx, t));
        side.addEllipse(QPointF(cx, yc + t), rx, ry);
        side.setFillRule(Qt::WindingFill);
        QLinearGradient sg(cx - rx, 0, cx + rx, 0);
        sg.setColorAt(0, QColor(0xc8, 0x93, 0x2a));
        sg.setColorAt(0.4, QColor(0xf0, 0xc8, 0x5a));
        sg.setColorAt(1, QColor(0xa8, 0x78, 0x1e));
        p.setPen(QPen(edge, 1.1));
        p.setBrush(sg);
        p.drawPath(side.simplified());
        QRadialGradient tg(QPointF(cx - 3, yc - 1.5), rx);
        tg.setColorAt(0, QColor(0xff, 0xe8, 0x90));
        tg.setColorAt(1, QColor(0xe0, 0xab, 0x3a));
        p.setBrush(tg);
        p.drawEllipse(QPointF(cx, yc), rx, ry);
        p.setPen(QPen(QColor(0xb8, 0x88, 0x22), 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(cx, yc), rx - 3, ry - 1.3);
    }
}

void iconListMagnifier(QPainter &p)
{
    const QRectF sheet(5, 3, 28, 37);
    p.setPen(QPen(QColor(0x5a, 0x6a, 0x7c), 1.5));
    p.setBrush(vGrad(sheet.top(), sheet.bottom(), Qt::white, QColor(0xe8, 0xee, 0xf4)));
    p.drawRoundedRect(sheet, 2, 2);
    for (int i = 0; i < 5; ++i) {
        const qreal y = 10 + i * 6.5;
        p.setPen(Qt::NoPen);
        p.setBrush(pal::teal);
        p.drawEllipse(QPointF(10.5, y), 1.9, 1.9);
        p.setPen(roundPen(QColor(0x7d, 0x8c, 0x9c), 2));
        p.drawLine(QPointF(15, y), QPointF(i == 2 ? 24 : 28, y));
    }
    drawMagnifier(p, QPointF(29, 28), 9.5, 3.2, pal::deepBlue);
}

void iconBuildingMagnifier(QPainter &p)
{
    // Tall block.
    const QRectF tower(4, 8, 22, 37);
    p.setPen(QPen(QColor(0x14, 0x3a, 0x66), 1.5));
    p.setBrush(vGrad(tower.top(), tower.bottom(), QColor(0x4a, 0x8c, 0xd4), QColor(0x1d, 0x4e, 0x89)));
    p.drawRect(tower);
    p.setBrush(QColor(0x14, 0x3a, 0x66));
    p.drawRect(QRectF(9, 4, 12, 4));
    // Lower wing.
    const QRectF wing(26, 20, 15, 25);
    p.setPen(QPen(pal::tealDark, 1.5));
    p.setBrush(vGrad(wing.top(), wing.bottom(), QColor(0x4f, 0xb8, 0xb0), pal::teal));
    p.drawRect(wing);

    p.setPen(Qt::NoPen);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            const bool lit = (r + c) % 3 == 0;
            p.setBrush(lit ? QColor(0xff, 0xd8, 0x6a) : QColor(0xd4, 0xe6, 0xf7));
            p.drawRect(QRectF(7.5 + c * 6, 12 + r * 6.3, 3.6, 3.6));
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            p.setBrush(QColor(0xe0, 0xf4, 0xf2));
            p.drawRect(QRectF(29 + c * 5.5, 24 + r * 6, 3.2, 3.2));
        }
    }
    drawMagnifier(p, QPointF(30, 30), 8.5, 3, pal::navy);
}

void iconStatusGrid(QPainter &p)
{
    const QColor colors[9] = {
        QColor(0x4c, 0xaf, 0x50), QColor(0xe0, 0x4f, 0x3f), QColor(0x4c, 0xaf, 0x50),
        QColor(0xf0, 0xb0, 0x30), QColor(0x4c, 0xaf, 0x50), QColor(0xe0, 0x4f, 0x3f),
        QColor(0xe0, 0x4f, 0x3f), QColor(0x9a, 0xa3, 0xad), QColor(0x3d, 0x86, 0xd1),
    };
    const qreal cell = 12.5, gap = 2.5, m = (48 - 3 * cell - 2 * gap) / 2;
    for (int i = 0; i < 9; ++i) {
        const int r = i / 3, c = i % 3;
        const QRectF rc(m + c * (cell + gap), m + r * (cell + gap), cell, cell);
        p.setPen(QPen(colors[i].darker(150), 1.2));
        p.setBrush(vGrad(rc.top(), rc.bottom(), colors[i].lighter(130), colors[i]));
        p.drawRoundedRect(rc, 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 80));
        p.drawRoundedRect(QRectF(rc.left() + 2, rc.top() + 1.8, cell - 4, 3), 1.5, 1.5);
    }
}

void iconClock(QPainter &p)
{
    const QPointF c(24, 24);
    QLinearGradient ring(0, 3, 0, 45);
    ring.setColorAt(0, QColor(0x3a, 0x78, 0xb8));
    ring.setColorAt(1, QColor(0x12, 0x33, 0x5a));
    p.setPen(QPen(QColor(0x0c, 0x22, 0x3e), 1.2));
    p.setBrush(ring);
    p.drawEllipse(c, 21, 21);
    QRadialGradient face(c - QPointF(5, 6), 22);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(0xdd, 0xe6, 0xef));
    p.setPen(QPen(QColor(0x0c, 0x22, 0x3e, 160), 1));
    p.setBrush(face);
    p.drawEllipse(c, 17, 17);

    for (int i = 0; i < 12; ++i) {
        const qreal a = qDegreesToRadians(i * 30.0);
        const bool major = i % 3 == 0;
        const qreal r0 = major ? 12 : 13.5, r1 = 15.2;
        p.setPen(roundPen(QColor(0x1d, 0x3a, 0x5c), major ? 2.4 : 1.3));
        p.drawLine(c + QPointF(qSin(a) * r0, -qCos(a) * r0), c + QPointF(qSin(a) * r1, -qCos(a) * r1));
    }
    auto hand = [&](qreal deg, qreal len, qreal w, const QColor &col) {
        const qreal a = qDegreesToRadians(deg);
        p.setPen(roundPen(col, w));
        p.drawLine(c - QPointF(qSin(a) * 2.5, -qCos(a) * 2.5), c + QPointF(qSin(a) * len, -qCos(a) * len));
    };
    hand(305, 8.5, 3.4, pal::navy);  // hour, about ten o'clock
    hand(60, 12.5, 2.4, pal::navy);  // minute
    hand(165, 13, 1.1, QColor(0xd0, 0x3a, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    p.drawEllipse(c, 2.4, 2.4);
}

void iconBed(QPainter &p)
{
    const QColor edge = pal::woodDark;
    // Legs.
    p.setPen(QPen(edge, 1.2));
    p.setBrush(QColor(0x7a, 0x4e, 0x24));
    p.drawRect(QRectF(4, 38, 4, 6));
    p.drawRect(QRectF(40, 38, 4, 6));
    // Headboard.
    p.setBrush(vGrad(10, 40, QColor(0xc0, 0x8a, 0x52), QColor(0x8a, 0x5a, 0x2b)));
    p.drawRoundedRect(QRectF(3, 10, 7, 30), 2.5, 2.5);
    // Frame.
    p.drawRect(QRectF(8, 32, 37, 7));
    // Mattress.
    p.setPen(QPen(QColor(0x8c, 0x96, 0xa2), 1.1));
    p.setBrush(vGrad(26, 32, Qt::white, QColor(0xdc, 0xe2, 0xe8)));
    p.drawRoundedRect(QRectF(9, 26, 36, 6.5), 2, 2);
    // Pillow.
    p.setBrush(vGrad(19, 27, Qt::white, QColor(0xe4, 0xe9, 0xee)));
    p.drawRoundedRect(QRectF(11, 19.5, 11, 7.5), 3.5, 3.5);
    // Blanket.
    QPainterPath blanket;
    blanket.moveTo(20, 32.5);
    blanket.lineTo(20, 25);
    blanket.cubicTo(22, 21, 26, 21.5, 30, 22);
    blanket.lineTo(44, 22.5);
    blanket.quadTo(46, 23, 46, 25);
    blanket.lineTo(46, 32.5);
    blanket.closeSubpath();
    p.setPen(QPen(QColor(0x14, 0x3a, 0x66), 1.2));
    p.setBrush(vGrad(21, 33, QColor(0x4a, 0x8c, 0xd4), QColor(0x1d, 0x4e, 0x89)));
    p.drawPath(blanket);
    p.setPen(roundPen(QColor(0xe8, 0xcd, 0x86), 1.4));
    p.drawLine(QPointF(25, 23.2), QPointF(25, 32));
}

void iconExitDoor(QPainter &p)
{
    // Door frame with the bright outside visible through the opening.
    const QRectF frame(7, 5, 22, 39);
    p.setPen(QPen(QColor(0x3c, 0x2a, 0x18), 2.2));
    p.setBrush(vGrad(frame.top(), frame.bottom(), QColor(0xfd, 0xf3, 0xd2), QColor(0xf2, 0xd4, 0x8a)));
    p.drawRect(frame);
    // Door leaf swung inwards (drawn in perspective on the hinge side).
    QPolygonF leaf({QPointF(7, 5), QPointF(17.5, 9), QPointF(17.5, 46.5), QPointF(7, 44)});
    QLinearGradient lg(7, 0, 18, 0);
    lg.setColorAt(0, QColor(0x8a, 0x5a, 0x2b));
    lg.setColorAt(1, QColor(0xc0, 0x8a, 0x52));
    p.setPen(QPen(QColor(0x3c, 0x2a, 0x18), 1.4));
    p.setBrush(lg);
    p.drawPolygon(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    p.drawEllipse(QPointF(15, 27.5), 1.5, 1.8);

    // Arrow pointing out.
    QPolygonF arrow({QPointF(20, 21), QPointF(32, 21), QPointF(32, 14), QPointF(45, 25.5),
                     QPointF(32, 37), QPointF(32, 30), QPointF(20, 30)});
    QLinearGradient ag(0, 14, 0, 37);
    ag.setColorAt(0, QColor(0xf5, 0x8a, 0x4a));
    ag.setColorAt(1, QColor(0xcc, 0x40, 0x1a));
    p.setPen(QPen(QColor(0x8a, 0x2a, 0x0c), 1.3));
    p.setBrush(ag);
    p.drawPolygon(arrow);
}

QImage renderGlyph(const Glyph &g, int size, qreal design = 48)
{
    QImage img = blankImage(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / design, size / design);
    g(p);
    p.end();
    return img;
}

void makeIcon(const Glyph &g, const QString &name)
{
    QList<QImage> images;
    for (int s : {16, 24, 32, 48, 64})
        images << renderGlyph(g, s);
    saveIco(images, name);
}

// ---------------------------------------------------------------------------
// Room status tiles, 48x48 BMP
// ---------------------------------------------------------------------------
enum class RoomState { Occupied, Free, Repair };

void drawWrench(QPainter &p, QPointF head, QPointF tail, qreal width, const QColor &fill, const QColor &edge)
{
    const QLineF axis(head, tail);
    p.save();
    p.translate(head);
    p.rotate(-axis.angle());
    const qreal len = axis.length();
    const qreal hr = width * 1.35;
    QPainterPath body;
    body.addEllipse(QPointF(0, 0), hr, hr);
    body.addRoundedRect(QRectF(0, -width / 2, len, width), width / 2, width / 2);
    body.addEllipse(QPointF(len, 0), width * 0.75, width * 0.75);
    body.setFillRule(Qt::WindingFill);
    QPainterPath jaw;
    jaw.addRect(QRectF(-hr - 1, -width * 0.45, hr + 1.2, width * 0.9));
    QPainterPath hole;
    hole.addEllipse(QPointF(len, 0), width * 0.28, width * 0.28);
    const QPainterPath shape = body.simplified().subtracted(jaw).subtracted(hole);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(fill);
    p.drawPath(shape);
    p.restore();
}

void makeRoomTile(RoomState state, const QString &name)
{
    const int S = 48;
    QImage img(S, S, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QColor top, bottom, edge;
    switch (state) {
    case RoomState::Occupied:
        top = QColor(0xf5, 0x8f, 0x4a);
        bottom = QColor(0xc9, 0x35, 0x1e);
        edge = QColor(0x8a, 0x1e, 0x10);
        break;
    case RoomState::Free:
        top = QColor(0x6c, 0xcf, 0x7a);
        bottom = QColor(0x2a, 0x8a, 0x46);
        edge = QColor(0x1a, 0x5c, 0x2e);
        break;
    case RoomState::Repair:
        top = QColor(0xb4, 0xbb, 0xc3);
        bottom = QColor(0x75, 0x7e, 0x88);
        edge = QColor(0x48, 0x50, 0x58);
        break;
    }
    const QRectF tile(1.5, 1.5, 45, 45);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(vGrad(tile.top(), tile.bottom(), top, bottom));
    p.drawRoundedRect(tile, 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawRoundedRect(QRectF(4, 3.5, 40, 12), 5, 5);

    if (state == RoomState::Repair) {
        // Hazard stripe along the bottom edge.
        QPainterPath tilePath;
        tilePath.addRoundedRect(tile.adjusted(0.6, 0.6, -0.6, -0.6), 6.5, 6.5);
        p.save();
        p.setClipPath(tilePath);
        p.fillRect(QRectF(0, 39, 48, 9), QColor(0xf5, 0xc5, 0x18));
        p.setBrush(QColor(0x2b, 0x2b, 0x2b));
        for (int x = -8; x < 56; x += 8)
            p.drawPolygon(QPolygonF({QPointF(x, 48), QPointF(x + 4, 48), QPointF(x + 13, 39), QPointF(x + 9, 39)}));
        p.restore();
    }

    // Bed (white) — headboard, frame, mattress, pillow.
    const QColor ink = Qt::white;
    const QColor line = bottom.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(7, 14, 4.5, 22), 1.5, 1.5); // headboard
    p.drawRect(QRectF(7, 30, 34, 4.5));                  // frame
    p.drawRect(QRectF(7, 33, 3.5, 4.5));                 // legs
    p.drawRect(QRectF(37.5, 33, 3.5, 4.5));
    p.drawRoundedRect(QRectF(11.5, 25.5, 29.5, 4.5), 1.5, 1.5); // mattress
    p.setPen(QPen(line, 1));
    p.drawLine(QPointF(11.5, 30.2), QPointF(41, 30.2));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(13, 20.5, 8, 5), 2.5, 2.5); // pillow

    switch (state) {
    case RoomState::Occupied: {
        // Guest: head on the pillow and a blanket over the body.
        p.setPen(QPen(line, 1));
        p.setBrush(ink);
        p.drawEllipse(QPointF(17.5, 18.5), 3.6, 3.6);
        QPainterPath blanket;
        blanket.moveTo(21.5, 30);
        blanket.lineTo(21.5, 23);
        blanket.cubicTo(24, 18.5, 30, 19.5, 33, 21);
        blanket.lineTo(39.5, 22.5);
        blanket.quadTo(41.5, 23.5, 41.5, 25.5);
        blanket.lineTo(41.5, 30);
        blanket.closeSubpath();
        p.drawPath(blanket);
        p.setPen(QPen(line, 1));
        p.drawLine(QPointF(25.5, 21.2), QPointF(25.5, 29.6));
        break;
    }
    case RoomState::Free: {
        // Made-up, empty bed: a flat folded sheet and a small check mark.
        p.setPen(QPen(line, 1));
        p.drawLine(QPointF(24, 25.8), QPointF(24, 29.8));
        p.setPen(roundPen(ink, 2.6));
        p.drawPolyline(QPolygonF({QPointF(28, 14.5), QPointF(31.5, 18), QPointF(38.5, 10)}));
        break;
    }
    case RoomState::Repair:
        drawWrench(p, QPointF(37, 12), QPointF(24, 25), 4, QColor(0xf5, 0xc5, 0x18), QColor(0x4a, 0x3a, 0x00));
        break;
    }

    p.end();
    saveBmp(img, name);
}

// ---------------------------------------------------------------------------
// Help tree pictures, 16x16 PNG (drawn on a 16-unit grid)
// ---------------------------------------------------------------------------
void helpBell(QPainter &p) // front desk
{
    const QColor edge(0x7a, 0x58, 0x10);
    p.setPen(QPen(edge, 1));
    p.setBrush(vGrad(4, 12, QColor(0xff, 0xe0, 0x7a), QColor(0xc9, 0x92, 0x1e)));
    QPainterPath dome;
    dome.moveTo(1.8, 12);
    dome.arcTo(QRectF(1.8, 5.8, 12.4, 12.4), 180, -180);
    dome.closeSubpath();
    p.setPen(QPen(edge, 1));
    p.drawRect(QRectF(7.2, 3.6, 1.6, 2.4)); // stem
    p.drawPath(dome);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(4.2, 7.6, 2.6, 2.2));
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(0x8a, 0x68, 0x1e));
    p.drawRoundedRect(QRectF(0.8, 12, 14.4, 2.5), 1, 1);
    p.setBrush(QColor(0xff, 0xe0, 0x7a));
    p.drawEllipse(QPointF(8, 3.2), 1.5, 1.3);
}

void helpHouse(QPainter &p) // rooms
{
    const QColor edge(0x14, 0x3a, 0x66);
    p.setPen(QPen(edge, 1));
    p.setBrush(vGrad(7, 15, QColor(0x5a, 0x9a, 0xe0), QColor(0x1d, 0x4e, 0x89)));
    p.drawRect(QRectF(3.5, 7.5, 9, 7));
    p.setBrush(QColor(0xc9, 0x4a, 0x3a));
    p.drawPolygon(QPolygonF({QPointF(1, 8.5), QPointF(8, 1.5), QPointF(15, 8.5)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe0, 0x9a));
    p.drawRect(QRectF(6.5, 10, 3, 4.5));
}

void helpMagnifier(QPainter &p) // queries
{
    p.setPen(roundPen(QColor(0x2b, 0x2f, 0x36), 2.8));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(pal::teal, 1.8));
    p.setBrush(QColor(0xd8, 0xf2, 0xf0));
    p.drawEllipse(QPointF(6.5, 6.5), 4.3, 4.3);
    p.setPen(roundPen(Qt::white, 1));
    p.drawArc(QRectF(4, 4, 5, 5), 100 * 16, 70 * 16);
}

void helpCard(QPainter &p) // credit accounts
{
    p.setPen(QPen(QColor(0x4a, 0x28, 0x6a), 1));
    p.setBrush(vGrad(3, 13, QColor(0x9a, 0x6c, 0xc4), QColor(0x62, 0x36, 0x8c)));
    p.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x14, 0x3c));
    p.drawRect(QRectF(1, 5.5, 14, 2));
    p.setBrush(QColor(0xf0, 0xc8, 0x5a));
    p.drawRoundedRect(QRectF(2.5, 9, 3.5, 2.6), 0.6, 0.6);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRect(QRectF(8, 10.5, 5.5, 1));
}

void helpDatabase(QPainter &p) // base information
{
    const QColor edge(0x1a, 0x5c, 0x2e);
    QLinearGradient g(2, 0, 14, 0);
    g.setColorAt(0, QColor(0x2a, 0x8a, 0x46));
    g.setColorAt(0.45, QColor(0x6c, 0xcf, 0x7a));
    g.setColorAt(1, QColor(0x2a, 0x8a, 0x46));
    QPainterPath body;
    body.addRect(QRectF(2.5, 3.5, 11, 9));
    body.addEllipse(QRectF(2.5, 10.5, 11, 4));
    body.setFillRule(Qt::WindingFill);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    p.drawPath(body.simplified());
    p.setBrush(QColor(0xa8, 0xe8, 0xb2));
    p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(edge, 0.9));
    p.drawArc(QRectF(2.5, 6, 11, 4), 180 * 16, 180 * 16);
    p.drawArc(QRectF(2.5, 8.8, 11, 4), 180 * 16, 180 * 16);
}

void helpGear(QPainter &p) // system setup
{
    const QPointF c(8, 8);
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        const qreal a0 = 2 * M_PI * i / teeth;
        const qreal half = M_PI / teeth * 0.5;
        const QPointF pts[4] = {
            c + QPointF(qCos(a0 - half * 1.3) * 5.2, qSin(a0 - half * 1.3) * 5.2),
            c + QPointF(qCos(a0 - half * 0.8) * 7.4, qSin(a0 - half * 0.8) * 7.4),
            c + QPointF(qCos(a0 + half * 0.8) * 7.4, qSin(a0 + half * 0.8) * 7.4),
            c + QPointF(qCos(a0 + half * 1.3) * 5.2, qSin(a0 + half * 1.3) * 5.2),
        };
        QPainterPath t;
        t.moveTo(pts[0]);
        for (int k = 1; k < 4; ++k)
            t.lineTo(pts[k]);
        t.closeSubpath();
        gear = gear.united(t);
    }
    QPainterPath disc;
    disc.addEllipse(c, 5.6, 5.6);
    gear = gear.united(disc);
    QPainterPath hole;
    hole.addEllipse(c, 2.2, 2.2);
    gear = gear.subtracted(hole);
    p.setPen(QPen(QColor(0x26, 0x3a, 0x50), 0.9));
    p.setBrush(vGrad(0, 16, QColor(0x8a, 0xa6, 0xc2), QColor(0x3e, 0x5c, 0x7c)));
    p.drawPath(gear);
}

void helpWrench(QPainter &p) // system maintenance
{
    drawWrench(p, QPointF(4.2, 4.2), QPointF(12.8, 12.8), 2.6, QColor(0xf0, 0x92, 0x30), QColor(0x7a, 0x3a, 0x08));
}

void helpQuestion(QPainter &p) // help
{
    p.setPen(QPen(QColor(0x0e, 0x3f, 0x7a), 1));
    p.setBrush(vGrad(0, 16, QColor(0x4a, 0x9a, 0xe8), QColor(0x1a, 0x5a, 0xb0)));
    p.drawEllipse(QPointF(8, 8), 7.2, 7.2);
    p.setFont(makeFont(kSans, 12, QFont::Black));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, -0.5, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

void helpPage(QPainter &p) // topic
{
    QPainterPath page;
    page.moveTo(2.5, 0.5);
    page.lineTo(10, 0.5);
    page.lineTo(13.5, 4);
    page.lineTo(13.5, 15.5);
    page.lineTo(2.5, 15.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x6a, 0x76, 0x84), 1));
    p.setBrush(vGrad(0, 16, Qt::white, QColor(0xe8, 0xee, 0xf4)));
    p.drawPath(page);
    p.setBrush(QColor(0xd0, 0xd8, 0xe2));
    p.drawPolygon(QPolygonF({QPointF(10, 0.5), QPointF(10, 4), QPointF(13.5, 4)}));
    p.setPen(QPen(QColor(0x3d, 0x86, 0xd1), 1));
    for (qreal y : {6.5, 8.5, 10.5, 12.5})
        p.drawLine(QPointF(4.5, y), QPointF(y == 12.5 ? 9 : 11.5, y));
}

// ---------------------------------------------------------------------------
} // namespace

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

    makeSplash();
    makeBackground(gifSource);
    makeLogo();
    makeTitle();

    makeIcon(iconCalendarPen, QStringLiteral("be draw.ico"));
    makeIcon(iconClipboard, QStringLiteral("htmldoc.ico"));
    makeIcon(iconMoney, QStringLiteral("money.ico"));
    makeIcon(iconListMagnifier, QStringLiteral("be magni.ico"));
    makeIcon(iconBuildingMagnifier, QStringLiteral("be heap.ico"));
    makeIcon(iconStatusGrid, QStringLiteral("stash closed.ico"));
    makeIcon(iconClock, QStringLiteral("clock.ico"));
    makeIcon(iconBed, QStringLiteral("be libbe.ico"));
    makeIcon(iconExitDoor, QStringLiteral("apps sto.ico"));

    makeRoomTile(RoomState::Occupied, QStringLiteral("入住.bmp"));
    makeRoomTile(RoomState::Free, QStringLiteral("空闲大.bmp"));
    makeRoomTile(RoomState::Repair, QStringLiteral("维修.bmp"));

    const Glyph help[9] = {helpBell, helpHouse, helpMagnifier, helpCard, helpDatabase,
                           helpGear, helpWrench, helpQuestion, helpPage};
    for (int i = 0; i < 9; ++i)
        savePng(renderGlyph(help[i], 16, 16), QStringLiteral("help%1.png").arg(i + 1));

    std::printf("%lld pictures written to %s\n", static_cast<long long>(g_written.size()),
                outDir.toUtf8().constData());
    return g_failures == 0 ? 0 : 1;
}
