/*
 * Gives the status bar a flat list of accessible children: first its panels, which are not
 * widgets, then the real widgets placed inside it. Panel interfaces are made by child() on demand,
 * registered with Qt and remembered by index until the bar's interface is destroyed. Widgets
 * inside keep the interface Qt finds for them. childCount(), child() and indexOfChild() share this
 * numbering and have to change together.
 */
#include "AccessibleStatusBar.h"

#include "StatusBar.h"

namespace {

// Holds only an index and reads the panel's text and rectangle when asked, so a changed text needs
// no update here.
class AccessibleStatusPanel : public QAccessibleInterface {
public:
    AccessibleStatusPanel(AccessibleStatusBar* bar, int index)
        : bar_(bar)
        , index_(index)
    {
    }

    int index() const { return index_; }

    // The interface stays registered if the bar later has fewer panels; it then reports itself
    // invalid and text() gives an empty string.
    bool isValid() const override { return bar_->isValid() && index_ < bar_->bar()->panelCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return bar_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? bar_->bar()->panelText(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const StatusBar* bar = bar_->bar();
        const QRect local = bar->panelRect(index_);
        return QRect(bar->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !bar_->bar()->isVisible();
        return state;
    }

private:
    AccessibleStatusBar* bar_;
    int index_;
};

} // namespace

AccessibleStatusBar::AccessibleStatusBar(StatusBar* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar)
{
}

AccessibleStatusBar::~AccessibleStatusBar()
{
    // Holds panel ids only; the interfaces of the widgets inside were never recorded here and are
    // left alone.
    for (QAccessible::Id id : panelIds_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

StatusBar* AccessibleStatusBar::bar() const
{
    return static_cast<StatusBar*>(widget());
}

QList<QWidget*> AccessibleStatusBar::widgetsInside() const
{
    // Direct children only, since a nested widget belongs to its own parent's list.
    return bar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

int AccessibleStatusBar::childCount() const
{
    return bar()->panelCount() + widgetsInside().size();
}

QAccessibleInterface* AccessibleStatusBar::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // With 3 panels and 1 widget inside, index 3 is the widget at 3 - 3 = 0.
    if (index >= bar()->panelCount())
        return QAccessible::queryAccessibleInterface(widgetsInside().at(index - bar()->panelCount()));
    // Asking for panel 2 first grows the list to 3 entries, the others 0. This comes before the
    // reference below is taken, because resizing can move the storage.
    if (panelIds_.size() <= static_cast<std::size_t>(index))
        panelIds_.resize(index + 1, 0);
    QAccessible::Id& id = panelIds_[index];
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new AccessibleStatusPanel(const_cast<AccessibleStatusBar*>(this), index));
    return QAccessible::accessibleInterface(id);
}

int AccessibleStatusBar::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // A panel has no object, so it fails this cast and goes on to the checks below.
    if (QWidget* inside = qobject_cast<QWidget*>(child->object())) {
        const int at = widgetsInside().indexOf(inside);
        return at < 0 ? -1 : bar()->panelCount() + at;
    }
    // Both tests must hold before the cast: they pick out the panels that child() made.
    if (child->parent() != this || child->role() != QAccessible::StaticText)
        return -1;
    return static_cast<const AccessibleStatusPanel*>(child)->index();
}

QAccessibleInterface* AccessibleStatusBar::childAt(int x, int y) const
{
    // panelRect() is in the bar's coordinates, so the screen point is mapped before the search.
    const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < bar()->panelCount(); ++i)
        if (bar()->panelRect(i).contains(local))
            return child(i);
    return nullptr;
}
