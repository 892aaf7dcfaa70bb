#include "PictureButton.h"

#include "PixelArt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool belongsToButton(QRgb maskPixel)
{
    // Masks are meant to be pure black or pure white; anything darker than
    // mid-grey counts as black so a slightly off painter does not punch holes.
    return qGray(maskPixel) < 128;
}

// The picture's pixels where the mask is black, transparent elsewhere.
QImage cutOut(const QImage& picture, const QImage& mask)
{
    QImage face(picture.size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    if (mask.size() != picture.size())
        return face;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (belongsToButton(mask.pixel(x, y)))
                face.setPixel(x, y, picture.pixel(x, y) | 0xff000000u);
        }
    }
    return face;
}

} // namespace

PictureButton::PictureButton(QWidget* parent)
    : QWidget(parent)
{
    // Tab only: a click never moves the focus, so a mouse player never sees it.
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setCellBitmap(const QImage& strip)
{
    strip_ = strip.convertToFormat(QImage::Format_RGB32);
    rebuildFaces();
}

void PictureButton::setCellCount(int n)
{
    cellCount_ = n;
    rebuildFaces();
}

void PictureButton::setCellWidth(int w)
{
    cellWidth_ = w;
    rebuildFaces();
}

QImage PictureButton::cellImage(int index) const
{
    if (cellWidth_ <= 0 || index >= cellCount_ || (index + 1) * cellWidth_ > strip_.width())
        return QImage();
    return strip_.copy(index * cellWidth_, 0, cellWidth_, strip_.height());
}

void PictureButton::rebuildFaces()
{
    const int pictures = cellCount_ / 2;
    for (int face = 0; face < FaceCount; ++face) {
        // A strip without a disabled picture falls back to the up one.
        const int picture = face < pictures ? face : Up;
        faces_[face] = cutOut(cellImage(picture), cellImage(pictures + picture));
    }
    upMask_ = cellImage(pictures + Up);
    if (cellWidth_ > 0 && !strip_.isNull())
        resize(sizeHint());
    update();
}

bool PictureButton::hitTest(const QPoint& pos) const
{
    return upMask_.valid(pos) && belongsToButton(upMask_.pixel(pos));
}

QSize PictureButton::sizeHint() const
{
    return QSize(cellWidth_, strip_.height());
}

PictureButton::Face PictureButton::currentFace() const
{
    if (!isEnabled())
        return Disabled;
    return pressed_ && heldOver_ ? Down : Up;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    // No background: around the shape the window behind must show.
    QPainter painter(this);
    const QImage& face = faces_[currentFace()];
    drawPixelArt(painter, QRect(QPoint(0, 0), face.size()), face);
    if (hasFocus() && keyboardUsed_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void PictureButton::click()
{
    if (isEnabled())
        emit clicked();
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        event->ignore();
        return;
    }
    if (!keyboardUsed_) {
        keyboardUsed_ = true;
        update();
    }
    // A held key repeats; only its first press is a click.
    if (!keyRepeat_.isRepeat(event))
        click();
}

void PictureButton::keyReleaseEvent(QKeyEvent* event)
{
    keyRepeat_.isRepeat(event);
    QWidget::keyReleaseEvent(event);
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        keyboardUsed_ = true;
    update();
    QWidget::focusInEvent(event);
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    // The see-through part belongs to whatever lies behind, and so do the
    // other buttons' presses: the window may have a use for them.
    if (event->button() != Qt::LeftButton || !hitTest(event->position().toPoint())) {
        event->ignore();
        return;
    }
    pressed_ = true;
    setHeldOver(true);
}

void PictureButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        event->ignore();
        return;
    }
    setHeldOver(rect().contains(event->position().toPoint()));
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        // A press that went to the window behind has its release go there too.
        event->ignore();
        return;
    }
    pressed_ = false;
    setHeldOver(false);
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void PictureButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A release never reaches a disabled button, so forget the press now.
        pressed_ = false;
        heldOver_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

void PictureButton::setHeldOver(bool over)
{
    if (heldOver_ == over)
        return;
    heldOver_ = over;
    repaint();
}
