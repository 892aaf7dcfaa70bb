/*
 * Lays out, paints and docks a row of bevelled panels along the bottom of a parent widget. One
 * rectangle calculation over the panel list serves painting, text updates and the area handed to
 * owner-draw handlers. The parent's resize events, seen through an event filter, and the bar's own
 * show event put it back in place. Plain panels get their stored text drawn here, while
 * owner-drawn ones are left to the drawPanel signal.
 */
#include "StatusBar.h"

#include "AccessibleChange.h"
#include "Canvas.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The same spacing a Windows status bar uses: a strip above the panels and
// a gap between them.
constexpr int TopMargin = 2;
constexpr int PanelGap = 2;
constexpr int BevelWidth = 1;
constexpr int TextIndent = 2;

const QColor BevelShadow(128, 128, 128);
const QColor BevelLight(255, 255, 255);

} // namespace

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(BarHeight);
    if (parent) {
        parent->installEventFilter(this);
        dockToParent();
    }
}

void StatusBar::addPanel(int width, bool ownerDraw)
{
    panels_.push_back(Panel{width, ownerDraw, QString()});
    // The former last panel now ends at its own width, so the whole bar is stale.
    update();
}

int StatusBar::panelCount() const
{
    return static_cast<int>(panels_.size());
}

// A panel starts where the earlier widths and gaps end. With widths 100 and 50 in a bar 300 wide,
// panel 1 starts at 102 and, being last, is 198 wide instead of 50.
QRect StatusBar::outerRect(int index) const
{
    Q_ASSERT(index >= 0 && index < panelCount());
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += panels_[i].width + PanelGap;
    const bool last = index == panelCount() - 1;
    const int right = last ? width() : left + panels_[index].width;
    return QRect(left, TopMargin, right - left, height() - TopMargin);
}

QRect StatusBar::panelRect(int index) const
{
    return outerRect(index).adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
}

void StatusBar::setPanelText(int index, const QString& text)
{
    Q_ASSERT(index >= 0 && index < panelCount());
    const bool changed = panels_[index].text != text;
    panels_[index].text = text;
    if (changed)
        announceChildChange(this, index, QAccessible::NameChanged);
    // The game often holds the thread right after a message, so it has to be
    // on screen now, not when the event loop next runs.
    repaint(outerRect(index));
    update();
}

QString StatusBar::panelText(int index) const
{
    Q_ASSERT(index >= 0 && index < panelCount());
    return panels_[index].text;
}

void StatusBar::repaintNow()
{
    repaint();
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // The parent already has its new size when this event arrives, and the filter does not consume
    // it.
    if (watched == parent() && event->type() == QEvent::Resize)
        dockToParent();
    return QWidget::eventFilter(watched, event);
}

void StatusBar::showEvent(QShowEvent* event)
{
    // A form built from a designer file places us by hand after we were
    // made; the dock wins.
    dockToParent();
    QWidget::showEvent(event);
}

void StatusBar::dockToParent()
{
    const QWidget* owner = parentWidget();
    if (!owner)
        return;
    setGeometry(0, owner->height() - BarHeight, owner->width(), BarHeight);
}

void StatusBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < panelCount(); ++i) {
        drawBevel(painter, outerRect(i));
        if (!panels_[i].ownerDraw)
            drawText(painter, i);
    }
    // A handler is called only when the dirty region touches its panel: the repaint in
    // setPanelText asks for one panel, the update() after it for the whole bar.
    for (int i = 0; i < panelCount(); ++i) {
        if (panels_[i].ownerDraw && event->region().intersects(panelRect(i)))
            drawOwnerPanel(painter, i);
    }
}

void StatusBar::drawBevel(QPainter& painter, const QRect& outer) const
{
    painter.setPen(BevelShadow);
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    // Drawn last, the light lines take the two corners they share with the shadow.
    painter.setPen(BevelLight);
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
}

void StatusBar::drawText(QPainter& painter, int index) const
{
    const QRect inner = panelRect(index);
    // Centred on the full bar height, not the panel's, while the clip keeps long text inside the
    // bevel.
    const QRect line(inner.left() + TextIndent, 0, inner.width() - TextIndent, height());
    painter.save();
    painter.setClipRect(inner);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     panels_[index].text);
    painter.restore();
}

void StatusBar::drawOwnerPanel(QPainter& painter, int index)
{
    const QRect inner = panelRect(index);
    painter.save();
    painter.setClipRect(inner);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(palette().color(QPalette::Window));
    // The canvas lives for this one emit, so a handler must not keep it; restore() drops whatever
    // it changed in the painter.
    Canvas canvas(painter);
    emit drawPanel(index, inner, canvas);
    painter.restore();
}
