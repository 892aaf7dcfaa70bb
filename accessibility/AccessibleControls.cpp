/*
 * Lets assistive technologies work the picture buttons and the track bar. Reads go straight to the
 * widget, while presses, focus changes and new values pass through postAsInput(), so they wait
 * their turn with the player's own input. Calling the widget directly from an action would break
 * that order.
 */
#include "AccessibleControls.h"

#include "HeldInput.h"
#include "PictureButton.h"
#include "TrackBar.h"

void takeFocusAsInput(QWidget* widget)
{
    // Qt's own focus action moves the focus at once, in the middle of a show; ours waits
    // like any input, and a control disabled by then does not take it.
    postAsInput(widget, [widget] { widget->setFocus(Qt::OtherFocusReason); });
}

AccessiblePictureButton::AccessiblePictureButton(PictureButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QStringList AccessiblePictureButton::actionNames() const
{
    // Replaces the base class's list, so each name given here needs its branch in doAction().
    return {pressAction(), setFocusAction()};
}

void AccessiblePictureButton::doAction(const QString& actionName)
{
    auto* button = static_cast<PictureButton*>(widget());
    if (actionName == pressAction())
        postAsInput(button, [button] { button->click(); });
    else if (actionName == setFocusAction())
        takeFocusAsInput(button);
}

QStringList AccessiblePictureButton::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction())
        return {QStringLiteral("Space")};
    return {};
}

AccessibleTrackBar::AccessibleTrackBar(TrackBar* slider)
    : QAccessibleWidget(slider, QAccessible::Slider)
{
    // Qt reports the objects connected to this signal as controlled by the slider; the signature
    // is matched as text.
    addControllingSignal(QStringLiteral("valueChanged(int)"));
}

void AccessibleTrackBar::doAction(const QString& actionName)
{
    // Focus is the one action handled here; the position changes through the value interface
    // instead.
    if (actionName == setFocusAction())
        takeFocusAsInput(slider());
}

TrackBar* AccessibleTrackBar::slider() const
{
    return static_cast<TrackBar*>(widget());
}

void* AccessibleTrackBar::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleTrackBar::text(QAccessible::Text t) const
{
    // Gives the position as text to clients that read the value as a string rather than through
    // the value interface.
    if (t == QAccessible::Value)
        return QString::number(slider()->value());
    return QAccessibleWidget::text(t);
}

QVariant AccessibleTrackBar::currentValue() const
{
    return slider()->value();
}

void AccessibleTrackBar::setCurrentValue(const QVariant& value)
{
    TrackBar* bar = slider();
    // Converted now, applied later: while the change waits, currentValue() still gives the old
    // position. A variant that does not convert to a number becomes 0.
    const int position = value.toInt();
    postAsInput(bar, [bar, position] { bar->setValue(position); });
}

QVariant AccessibleTrackBar::maximumValue() const
{
    return slider()->maximum();
}

QVariant AccessibleTrackBar::minimumValue() const
{
    return slider()->minimum();
}

QVariant AccessibleTrackBar::minimumStepSize() const
{
    return slider()->singleStep();
}
