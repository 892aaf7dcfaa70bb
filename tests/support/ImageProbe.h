#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

// Reading what ended up on screen, one pixel test at a time.
using PixelTest = std::function<bool(const QColor&)>;

// The smallest rectangle holding every pixel of area that passes; null if none does.
QRect boundingBoxOf(const QImage& image, const PixelTest& passes, const QRect& area);
QRect boundingBoxOf(const QImage& image, const PixelTest& passes);

// How many pixels of area pass.
int countPixels(const QImage& image, const PixelTest& passes, const QRect& area);

// A pixel test for exactly this colour.
PixelTest is(const QColor& colour);
// A pixel test for anything but this colour.
PixelTest isNot(const QColor& colour);
