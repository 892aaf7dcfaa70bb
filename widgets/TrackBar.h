#pragma once

#include <QSlider>

// A horizontal slider of whole positions that moves one step per click on
// its groove; it takes the keyboard focus from Tab only, never from a click.
class TrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TrackBar(QWidget* parent = nullptr);
};
