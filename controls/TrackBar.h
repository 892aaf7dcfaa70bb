#pragma once

#include <QSlider>
#include <QStyle>

// A horizontal slider of whole positions that takes the keyboard focus from Tab only, never
// from a click. A press anywhere in the control moves the thumb one step toward it (held, it
// repeats), a press anywhere on the thumb's column drags it, and the groove is drawn plain on
// both sides of the thumb.
class TrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TrackBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect subControl(QStyle::SubControl which) const;
};
