#include "TrackBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TrackBar::TrackBar(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSingleStep(1);
    setPageStep(1);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
}

QRect TrackBar::subControl(QStyle::SubControl which) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, which, this);
}

void TrackBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);

    // The style fills the groove between one end and the thumb. Each half of
    // the control is drawn as if the thumb sat at the far end from it, where
    // that fill lies outside the half; so neither half shows any fill.
    QStyleOptionSlider groove = option;
    groove.subControls = QStyle::SC_SliderGroove;
    groove.activeSubControls = QStyle::SC_None;
    const int middle = width() / 2;
    const QRect halves[] = {QRect(0, 0, middle, height()), QRect(middle, 0, width() - middle, height())};
    for (const QRect& half : halves) {
        const bool leftHalf = half.left() == 0;
        groove.upsideDown = leftHalf;
        groove.sliderPosition = groove.minimum;
        groove.sliderValue = groove.minimum;
        painter.save();
        painter.setClipRect(half);
        style()->drawComplexControl(QStyle::CC_Slider, &groove, &painter, this);
        painter.restore();
    }

    option.subControls = QStyle::SC_SliderTickmarks | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void TrackBar::mousePressEvent(QMouseEvent* event)
{
    // The style takes presses on the thin groove line and the thumb only, but
    // a player aims at the whole control. Hand the press on as if it had been
    // made on the thumb's middle, when it is in the thumb's column, or on the
    // groove's middle line at the same x: the slider then steps toward it, or
    // drags, as it would have there.
    const QRect handle = subControl(QStyle::SC_SliderHandle);
    const QRect groove = subControl(QStyle::SC_SliderGroove);
    const QPointF at = event->position();
    const bool onThumb = at.x() >= handle.left() && at.x() < handle.left() + handle.width();
    const qreal x = qBound<qreal>(groove.left(), at.x(), groove.right());
    const QPointF aimed(x, onThumb ? handle.center().y() : groove.center().y());
    QMouseEvent moved(event->type(), aimed, event->scenePosition() + (aimed - at), event->globalPosition() + (aimed - at),
                      event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    QSlider::mousePressEvent(&moved);
    event->setAccepted(moved.isAccepted());
}
