#pragma once

#include <QAccessibleWidget>

class PictureButton;
class TrackBar;
class QWidget;

// An assistive technology's focus action, taken as input: it waits while the game holds the
// input, and a widget disabled by then drops it.
void takeFocusAsInput(QWidget* widget);

// A picture button as a push button: its accessible name, a press action that is a click,
// and a focus action.
class AccessiblePictureButton : public QAccessibleWidget {
public:
    explicit AccessiblePictureButton(PictureButton* button);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;
};

// The speed control: its position read and set as a value; a value set waits while the game
// holds the input, as a drag of the handle would.
class AccessibleTrackBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleTrackBar(TrackBar* slider);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    void doAction(const QString& actionName) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TrackBar* slider() const;
};
