// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint.h"

namespace draw {

// The size is in pixels, not points, so text takes the same room whatever resolution the image
// reports. Without hinting the glyph outlines keep their shape when the painter is scaled.
QFont makeFont(const QString &family, int pixelSize, QFont::Weight weight, qreal letterSpacing)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Absolute spacing is counted in pixels, which drawCentered relies on when it subtracts
    // letterSpacing() from a width.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

// Round caps reach w / 2 past both end points, so lines come out longer than their coordinates
// say.
QPen roundPen(const QColor &c, qreal w)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// y0 and y1 are painter coordinates, not fractions of the shape being filled. Beyond them the end
// colours carry on.
QLinearGradient vGrad(qreal y0, qreal y1, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// c is a copy, so a palette colour passed in stays unchanged.
QColor withAlpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// Draws text horizontally centred on cx with the given baseline; returns its width.
qreal drawCentered(QPainter &p, const QString &text, qreal cx, qreal baseline)
{
    // Measures with the painter's current font, so callers set the font first.
    const QFontMetricsF fm(p.font());
    const qreal w = fm.horizontalAdvance(text);
    // Letter spacing is added after the last glyph too; compensate for it.
    const qreal trailing = p.font().letterSpacing();
    // With an advance of 100 and a spacing of 6, the visible text is 94 wide and starts at cx -
    // 47.
    p.drawText(QPointF(cx - (w - trailing) / 2.0, baseline), text);
    return w - trailing;
}

// ---------------------------------------------------------------------------
// Output helpers
// ---------------------------------------------------------------------------

QString outPath(const QString &name) { return QDir(g_outDir).filePath(name); }

// A failure is counted and printed, then control returns as after a success, so one bad file does
// not stop the run here.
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
        // The inner scope ends the painter before flat is converted and saved.
        QPainter p(&flat);
        p.drawImage(0, 0, img);
    }
    report(name, flat.convertToFormat(QImage::Format_RGB888).save(outPath(name), "BMP"));
}

void savePng(const QImage &img, const QString &name) { report(name, img.save(outPath(name), "PNG")); }

// Low byte first, as the icon format demands, whatever the host's byte order: 0x0120 becomes 20
// 01.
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
    // Directory and image data grow side by side because each directory entry needs the size and
    // offset of its image; they are joined when written.
    QByteArray dir;
    QByteArray data;
    put16(dir, 0); // reserved
    put16(dir, 1); // type: icon
    put16(dir, quint16(images.size()));
    // Six bytes of header plus 16 per directory entry: with five images the first one starts at
    // byte 86.
    const quint32 headerSize = 6 + 16 * quint32(images.size());

    for (const QImage &src : images) {
        // Glyphs are rendered with premultiplied alpha, while the icon stores plain colour values.
        // The conversion also guarantees the 32-bit pixels that the QRgb casts below need.
        const QImage img = src.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width();
        const int h = img.height();
        // Mask rows hold one bit per pixel, padded to whole 32-bit words: 4 bytes for a width of
        // 16, 8 for 48.
        const int maskStride = ((w + 31) / 32) * 4;
        const quint32 xorSize = quint32(w * h * 4);
        const quint32 andSize = quint32(maskStride * h);

        QByteArray entry;
        // BITMAPINFOHEADER
        put32(entry, 40);
        put32(entry, quint32(w));
        // The height counts the colour rows and the mask rows together, hence twice the picture's
        // height.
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
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Partly
                // transparent pixels stay 0 here and rely on their alpha byte.
                if (qAlpha(line[x]) == 0)
                    row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
            }
            entry.append(row);
        }

        // The field is one byte, in which 0 stands for 256.
        dir.append(char(w >= 256 ? 0 : w));
        dir.append(char(h >= 256 ? 0 : h));
        dir.append(char(0)); // colour count
        dir.append(char(0)); // reserved
        put16(dir, 1);       // planes
        put16(dir, 32);      // bit count
        put32(dir, quint32(entry.size()));
        // Offsets count from the start of the file. This must come before the append below, while
        // data still ends where this image begins.
        put32(dir, headerSize + quint32(data.size()));
        data.append(entry);
    }

    QFile f(outPath(name));
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // A short write counts as a failure too, and the images are not written if the directory
    // failed.
    if (ok)
        ok = f.write(dir) == dir.size() && f.write(data) == data.size();
    f.close();
    report(name, ok);
}

QString atScale(const QString &name, int scale)
{
    if (scale == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    return name.left(dot) + QStringLiteral("@%1x").arg(scale) + name.mid(dot);
}

QImage blankImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it has to be cleared before anything is blended
    // onto it.
    img.fill(Qt::transparent);
    return img;
}

// ---------------------------------------------------------------------------
// Shared motifs
// ---------------------------------------------------------------------------

// Magnifying glass: lens centred on c with radius r, handle towards lower right.
void drawMagnifier(QPainter &p, QPointF c, qreal r, qreal ring, const QColor &ringColor)
{
    // The handle starts inside the ring's stroke, which spans r - ring / 2 to r + ring / 2, and is
    // drawn first so that the ring covers the joint. 0.7071 is the cosine of 45 degrees.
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
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc runs
    // from 100 to 170 degrees, at the upper left.
    p.drawArc(arcRect, 100 * 16, 70 * 16);
}

// A hotel key: ring (bow) on the left, blade to the right, teeth hanging down.
void drawKey(QPainter &p, QPointF bowCentre, qreal bowR, qreal length, qreal thick, const QColor &fill, const QColor &edge)
{
    QPainterPath key;
    key.addEllipse(bowCentre, bowR, bowR);
    // The blade starts inside the bow so the two overlap, but outside the hole's radius of 0.45 *
    // bowR.
    const qreal x0 = bowCentre.x() + bowR * 0.8;
    const qreal x1 = bowCentre.x() + length;
    key.addRect(QRectF(x0, bowCentre.y() - thick / 2, x1 - x0, thick));
    // Teeth.
    key.addRect(QRectF(x1 - thick * 1.0, bowCentre.y(), thick * 1.0, thick * 2.0));
    key.addRect(QRectF(x1 - thick * 2.6, bowCentre.y(), thick * 0.9, thick * 1.5));
    key.addRect(QRectF(x1 - thick * 4.0, bowCentre.y(), thick * 0.9, thick * 2.1));
    // With the default odd-even rule the overlaps of bow, blade and teeth would become gaps. The
    // rule must be set before simplified() merges them into one outline.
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

QImage renderGlyph(const Glyph &g, int size, qreal design)
{
    QImage img = blankImage(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Glyphs draw in design units: at size 16 on a grid of 48, one unit is a third of a pixel.
    p.scale(size / design, size / design);
    g(p);
    p.end();
    return img;
}

void makeIcon(const Glyph &g, const QString &name)
{
    QList<QImage> images;
    // Each size is drawn afresh from the glyph instead of being shrunk from a larger image.
    for (int s : {16, 24, 32, 48, 64})
        images << renderGlyph(g, s);
    saveIco(images, name);
}

} // namespace draw
