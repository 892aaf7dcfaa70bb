#pragma once

#include <QAccessibleWidget>

#include <vector>

class StatusBar;

// The status bar with one static text per panel, named by the panel's text, owner-drawn
// panels included (their owner keeps there the text it draws); after the panels, the widgets
// placed inside the bar.
class AccessibleStatusBar : public QAccessibleWidget {
public:
    explicit AccessibleStatusBar(StatusBar* bar);
    ~AccessibleStatusBar() override;

    StatusBar* bar() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QList<QWidget*> widgetsInside() const;

    mutable std::vector<QAccessible::Id> panelIds_;
};
