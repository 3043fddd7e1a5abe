// Draws the application icon, template_icon.png: a price-list sheet with a
// green dollar sign at its top left, a three-row table and text bars, and a
// yellow badge with a green check mark at its lower right, on transparent
// ground. Everything is drawn as shapes (no fonts), so the picture is the same
// on every machine. Rebuild the PNG with:
//   cmake --build <build> --target draw_icon && <build>/src/draw_icon src/resources/template_icon.png
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <cstdio>

namespace {

constexpr int iconSize = 512;

const QColor sheetWhite(255, 255, 255);
const QColor sheetEdge(176, 184, 194);
const QColor ink(120, 130, 144);
const QColor paleInk(196, 203, 212);
const QColor headerFill(226, 232, 240);
const QColor dollarGreen(34, 150, 72);
const QColor badgeYellow(250, 198, 36);
const QColor badgeEdge(214, 160, 16);
const QColor checkGreen(28, 140, 62);

void drawSheet(QPainter& p)
{
    const QRectF sheet(80, 32, 320, 440);
    // A soft shadow below and to the right lifts the sheet off the ground.
    for (int i = 6; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(sheet.translated(i, i + 2), 22, 22);
    }
    p.setPen(QPen(sheetEdge, 6));
    p.setBrush(sheetWhite);
    p.drawRoundedRect(sheet, 22, 22);
}

void drawDollar(QPainter& p)
{
    // An S of two arcs and a bar through it, stroked thick.
    const QPointF centre(146, 104);
    QPainterPath s;
    s.moveTo(centre + QPointF(30, -26));
    s.cubicTo(centre + QPointF(18, -44), centre + QPointF(-34, -44), centre + QPointF(-34, -18));
    s.cubicTo(centre + QPointF(-34, 4), centre + QPointF(34, -4), centre + QPointF(34, 20));
    s.cubicTo(centre + QPointF(34, 46), centre + QPointF(-20, 46), centre + QPointF(-32, 26));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(dollarGreen, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(s);
    p.drawLine(centre + QPointF(0, -58), centre + QPointF(0, 58));
}

void drawBar(QPainter& p, const QRectF& bar, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
}

void drawHeading(QPainter& p)
{
    drawBar(p, QRectF(208, 70, 160, 20), ink);
    drawBar(p, QRectF(208, 108, 120, 16), paleInk);
}

void drawTable(QPainter& p)
{
    const qreal left = 112, right = 368, top = 180, rowHeight = 44, split = 272;
    const int rows = 3;
    const qreal bottom = top + rowHeight * (rows + 1);

    p.setPen(Qt::NoPen);
    p.setBrush(headerFill);
    p.drawRect(QRectF(left, top, right - left, rowHeight));

    p.setPen(QPen(ink, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(left, top, right - left, bottom - top));
    for (int r = 1; r <= rows; ++r) {
        p.drawLine(QPointF(left, top + r * rowHeight), QPointF(right, top + r * rowHeight));
    }
    p.drawLine(QPointF(split, top), QPointF(split, bottom));

    drawBar(p, QRectF(128, top + 16, 96, 12), ink);
    drawBar(p, QRectF(288, top + 16, 64, 12), ink);
    const qreal nameWidths[rows] = {120, 92, 136};
    for (int r = 1; r <= rows; ++r) {
        const qreal y = top + r * rowHeight + 16;
        drawBar(p, QRectF(128, y, nameWidths[r - 1], 12), paleInk);
        drawBar(p, QRectF(304, y, 48, 12), paleInk);
    }
}

void drawTextLines(QPainter& p)
{
    drawBar(p, QRectF(112, 380, 200, 14), paleInk);
    drawBar(p, QRectF(112, 408, 150, 14), paleInk);
    drawBar(p, QRectF(112, 436, 110, 14), paleInk);
}

void drawBadge(QPainter& p)
{
    const QPointF centre(392, 402);
    const qreal radius = 92;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(centre + QPointF(4, 6), radius, radius);
    p.setPen(QPen(badgeEdge, 8));
    p.setBrush(badgeYellow);
    p.drawEllipse(centre, radius, radius);

    QPainterPath check;
    check.moveTo(centre + QPointF(-46, 2));
    check.lineTo(centre + QPointF(-12, 38));
    check.lineTo(centre + QPointF(50, -36));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(checkGreen, 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icon OUTPUT.png\n");
        return 1;
    }
    QImage image(iconSize, iconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawSheet(p);
        drawDollar(p);
        drawHeading(p);
        drawTable(p);
        drawTextLines(p);
        drawBadge(p);
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
