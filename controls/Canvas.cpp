#include "Canvas.h"

#include "PixelArt.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

Canvas::Canvas(QPainter& painter)
    : painter_(painter), brushColor_(painter.brush().color())
{
    painter_.setBrush(QBrush(brushColor_, Qt::SolidPattern));
}

void Canvas::setBrushColor(const QColor& color)
{
    brushColor_ = color;
    painter_.setBrush(QBrush(brushColor_, Qt::SolidPattern));
}

void Canvas::fillRect(const QRect& rect)
{
    painter_.fillRect(rect, brushColor_);
}

void Canvas::textOut(int x, int y, const QString& text)
{
    // Callers place text by its top-left corner, so shift down to the
    // baseline ourselves; the opaque mode paints the cell behind the glyphs.
    const QFontMetrics metrics(painter_.font());
    const Qt::BGMode oldMode = painter_.backgroundMode();
    const QBrush oldBackground = painter_.background();
    painter_.setBackgroundMode(Qt::OpaqueMode);
    painter_.setBackground(QBrush(brushColor_));
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
    painter_.setBackground(oldBackground);
    painter_.setBackgroundMode(oldMode);
}

void Canvas::stretchDraw(const QRect& rect, const QImage& picture)
{
    drawPixelArt(painter_, rect, picture);
}
