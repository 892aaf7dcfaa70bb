#pragma once

#include <QColor>

class QImage;
class QPainter;
class QRect;
class QString;

// The drawing surface handed to owner-draw handlers: a painter plus the
// brush colour that fills and text backgrounds use.
class Canvas {
public:
    // Font, pen and brush colour as the painter has them; the brush is made solid.
    explicit Canvas(QPainter& painter);

    void setBrushColor(const QColor& color);

    // Fills rect with the brush colour.
    void fillRect(const QRect& rect);
    // (x, y) is the top-left of the text cell; painter's font and pen colour,
    // on an opaque background of the brush colour.
    void textOut(int x, int y, const QString& text);
    // picture scaled to fill rect
    void stretchDraw(const QRect& rect, const QImage& picture);

    QPainter& painter() { return painter_; }

private:
    QPainter& painter_;
    QColor brushColor_;
};
