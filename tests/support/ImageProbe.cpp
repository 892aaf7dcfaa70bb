/*
 * Visits the pixels of an image row by row and gives each colour to the caller's test, gathering
 * either a bounding rectangle or a count.
 */
#include "ImageProbe.h"

QRect boundingBoxOf(const QImage& image, const PixelTest& passes, const QRect& area)
{
    QRect box;
    // An area reaching past the image is cut to it, so no pixel outside is read; with no overlap
    // the loops never run and the box stays null.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (passes(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QRect boundingBoxOf(const QImage& image, const PixelTest& passes)
{
    return boundingBoxOf(image, passes, image.rect());
}

int countPixels(const QImage& image, const PixelTest& passes, const QRect& area)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (passes(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

PixelTest is(const QColor& colour)
{
    // The comparison is on rgb(), which leaves alpha out.
    const QRgb wanted = colour.rgb();
    return [wanted](const QColor& pixel) { return pixel.rgb() == wanted; };
}

PixelTest isNot(const QColor& colour)
{
    const QRgb unwanted = colour.rgb();
    return [unwanted](const QColor& pixel) { return pixel.rgb() != unwanted; };
}
