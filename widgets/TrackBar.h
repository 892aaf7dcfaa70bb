#pragma once

#include <QSlider>

// A horizontal slider of whole positions that moves one step per click on
// its groove and never takes the keyboard focus.
class TrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TrackBar(QWidget* parent = nullptr);
};
