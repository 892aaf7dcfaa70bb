/*
 * Paints a picture scaled to a rectangle, choosing hard pixels or smoothing by the scale that
 * finally reaches the device.
 */
#include "PixelArt.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <cmath>

namespace {

bool isWhole(qreal scale)
{
    // Shrinking and mirroring fail the first test; the tolerance absorbs rounding in the division.
    return scale >= 1 && std::abs(scale - std::round(scale)) < 1e-6;
}

} // namespace

void drawPixelArt(QPainter& painter, const QRect& target, const QImage& picture)
{
    if (picture.isNull() || target.isEmpty())
        return;
    // 32 picture pixels drawn into 80 at ratio 2 give a scale of 5, crisp; at ratio 1.25 they give
    // 3.125, smoothed.
    const qreal deviceRatio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QTransform& transform = painter.transform();
    const qreal scaleX = deviceRatio * transform.m11() * target.width() / picture.width();
    const qreal scaleY = deviceRatio * transform.m22() * target.height() / picture.height();
    const bool crisp = isWhole(scaleX) && isWhole(scaleY) && !transform.isRotating();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !crisp);
    painter.drawImage(target, picture);
    painter.restore();
}
