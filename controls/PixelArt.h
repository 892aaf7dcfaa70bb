#pragma once

class QImage;
class QPainter;
class QRect;

// Draws picture scaled to fill target. Where each picture pixel covers a whole
// number of device pixels it stays crisp, pixel for pixel; at other scales
// (a screen at 125 % or 150 %) it is smoothed, so that its strokes keep an
// even weight instead of coming out one and two pixels wide by turns.
void drawPixelArt(QPainter& painter, const QRect& target, const QImage& picture);
