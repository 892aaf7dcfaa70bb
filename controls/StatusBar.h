#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class Canvas;

// A classic status bar docked to the bottom of its parent: sunken panels side
// by side, the last one running to the right edge.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int BarHeight = 25;

    explicit StatusBar(QWidget* parent = nullptr);

    // Appends a panel; the last panel ignores its width and runs to the edge.
    void addPanel(int width, bool ownerDraw);
    int panelCount() const;
    // 0 <= index < panelCount(); the area inside the panel's bevel, bar coordinates
    QRect panelRect(int index) const;

    // On screen before this returns; plain panels show it, owner-drawn ones keep it.
    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;

    // The whole bar, owner-drawn panels included, painted before this returns.
    void repaintNow();

signals:
    // rect = panelRect(index); the canvas draws in bar coordinates, clipped to rect.
    void drawPanel(int index, const QRect& rect, Canvas& canvas);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Panel {
        int width;
        bool ownerDraw;
        QString text;
    };

    QRect outerRect(int index) const;
    void dockToParent();
    void drawBevel(QPainter& painter, const QRect& outer) const;
    void drawText(QPainter& painter, int index) const;
    void drawOwnerPanel(QPainter& painter, int index);

    std::vector<Panel> panels_;
};
