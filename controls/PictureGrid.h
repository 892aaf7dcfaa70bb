#pragma once

#include "KeyRepeat.h"

#include <QFrame>
#include <QPointer>
#include <QWindow>
#include <QString>

#include <array>

class Canvas;

// The 4 x 4 board. It keeps one mark per cell and leaves every pixel of the
// cells to its drawCell handler; it reports mouse releases, never presses.
// Tab reaches it, the arrows move a focus frame from cell to cell and Space or
// Return reports a release of the left button on the framed cell's centre.
class PictureGrid : public QFrame {
    Q_OBJECT

public:
    static constexpr int ColCount = 4, RowCount = 4, CellSize = 80;

    explicit PictureGrid(QWidget* parent = nullptr);

    // 0 <= col < ColCount, 0 <= row < RowCount; "" is unlit
    QString cell(int col, int row) const;
    // Stores only: the board shows it at its next paint.
    void setCell(int col, int row, const QString& mark);

    int totalCellWidth() const;  // all columns side by side, in pixels
    int totalCellHeight() const; // all rows stacked, in pixels
    // Resize so the area inside the border is w wide; the top-left stays put.
    void setClientWidth(int w);
    // Resize so the area inside the border is h high; the top-left stays put.
    void setClientHeight(int h);
    // The area inside the border, in widget coordinates.
    QRect clientRect() const;

    // Client pixels to (col, row); (-1, -1) when x or y is off the cells.
    QPoint mouseToCell(int x, int y) const;

    // The cell the keys act on, as (col, row).
    QPoint focusCell() const;
    // (col, row) on the board; moves the focus frame there.
    void setFocusCell(QPoint cell);
    // What a release of the left button on the centre of (col, row) reports.
    void clickCell(int col, int row);

    // Every cell drawn before this returns.
    void repaintNow();

    QSize sizeHint() const override;

signals:
    // rect is in client coordinates and the canvas draws in them.
    void drawCell(int col, int row, const QRect& rect, Canvas& canvas);
    // Any button; (x, y) in client pixels. A left press on the cells keeps the mouse until
    // its release, which is reported wherever it happens, possibly off the board. Right and
    // middle keep nothing: their release is reported where it lands on the cells, whatever
    // was pressed.
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // The frame is on (col, row) of a board that has the focus: it just took it, or the
    // frame moved.
    void focusCellChanged(QPoint cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static int indexOf(int col, int row);
    void drawCells(QPainter& painter, const QRegion& dirty);
    void drawFocusFrame(QPainter& painter);
    QRect cellRect(QPoint cell) const; // widget coordinates

    std::array<QString, ColCount * RowCount> marks_;
    bool leftPressedOnCells_ = false;
    // Right and middle releases reach whichever widget took the press, so the board looks
    // for them at its window's door.
    QPointer<QWindow> watchedWindow_;
    QPoint focusCell_{0, 0};
    KeyRepeat keyRepeat_;
    bool keyboardUsed_ = false; // the frame is shown only to a player who uses the keys
};
