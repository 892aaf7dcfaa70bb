#pragma once

#include "KeyRepeat.h"

#include <QImage>
#include <QWidget>

#include <array>

// A button drawn from a strip of cells side by side: pictures for up, held
// down and disabled, then their masks (black belongs to the button, white is
// see-through). Only the masked shape is painted and only it takes a press.
// Tab reaches it; Space or Return on it is a click.
class PictureButton : public QWidget {
    Q_OBJECT

public:
    explicit PictureButton(QWidget* parent = nullptr);

    // The whole strip: first the pictures, then as many masks in the same order.
    void setCellBitmap(const QImage& strip);
    // Cells in the strip, pictures and masks together (6 for up, down, disabled).
    void setCellCount(int n);
    // The button is one cell wide and as high as the strip.
    void setCellWidth(int w);

    // True only on the shape of the up picture (its mask is black there).
    bool hitTest(const QPoint& pos) const;

    QSize sizeHint() const override;

    // What a click on the shape does: clicked(), if the button is enabled.
    void click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum Face { Up, Down, Disabled, FaceCount };

    QImage cellImage(int index) const;
    void rebuildFaces();
    Face currentFace() const;
    void setHeldOver(bool over);

    QImage strip_;
    int cellCount_ = 6;
    int cellWidth_ = 0;
    QImage upMask_;
    std::array<QImage, FaceCount> faces_;
    bool pressed_ = false;
    bool heldOver_ = false;
    KeyRepeat keyRepeat_;
    bool keyboardUsed_ = false; // the focus is shown only to a player who uses the keys
};
