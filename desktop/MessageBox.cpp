#include "MessageBox.h"

#include "KeyRepeat.h"
#include "SettledHide.h"
#include "WindowPlacement.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QVBoxLayout>

namespace {

// Wide enough for a window manager to write the caption whole in its title
// bar, beside an icon and up to three buttons. The title font is the
// desktop's when it tells us (else the general font), made bold as most
// themes draw it; each decoration is given a square a little over the
// text's height.
int widthForCaption(const QString& caption)
{
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    const QFontMetrics metrics(title);
    const int decoration = metrics.height() + 6;
    return metrics.horizontalAdvance(caption) + 4 * decoration;
}

class MessageDialog : public QDialog {
    Q_OBJECT

public:
    MessageDialog(QWidget* owner, const QString& text, const QString& caption)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    {
        setWindowTitle(caption);
        if (owner) {
            // Top-level windows do not inherit their owner's font by themselves.
            setFont(owner->font());
            setWindowIcon(owner->windowIcon());
        }
        setWindowModality(Qt::ApplicationModal);

        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        // The text labels the button, so that a screen reader says it once, as the button takes
        // the focus, and shows it at the start of the braille display: the display is panned to
        // the focus, and a text that labelled the box itself stood to the left of the button,
        // off the display. A description would be spoken a second time; a label loose in the
        // box would be spoken by some readers and not by others, and shown by none.
        label->setBuddy(ok);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        // Keys reach the button first, and the dialog only after it.
        ok->installEventFilter(this);

        auto* layout = new QVBoxLayout(this);
        const QMargins margins(16, 16, 16, 12);
        layout->setContentsMargins(margins);
        layout->setSpacing(14);
        layout->addWidget(label);
        layout->addWidget(ok, 0, Qt::AlignHCenter);
        label->setMinimumWidth(widthForCaption(caption) - margins.left() - margins.right());
        // A fixed size also tells the window manager there is nothing to maximise.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    // The box hides as it closes; where that can race the box's last frame, it waits for it.
    void done(int result) override
    {
        if (closing_)
            return; // a second Return while the first waits
        closing_ = true;
        hideWhenFramesSettled(*this, [this, result] { QDialog::done(result); });
    }

protected:
    // A key still held from before the box came up (the Return that failed on the board, say)
    // repeats into it; it would close the box before anyone had read it. Only a key pressed
    // anew while the box is up acts on it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (!takesKey(static_cast<QKeyEvent*>(event)))
                return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (takesKey(event))
            QDialog::keyPressEvent(event);
    }

    // A screen reader reads an alert aloud as it comes up, as it would a system message box.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

private:
    // Every key event the box sees passes here (a press the button leaves to the dialog twice,
    // which changes nothing).
    bool takesKey(QKeyEvent* event)
    {
        const bool repeat = keyRepeat_.isRepeat(event);
        if (event->type() != QEvent::KeyPress)
            return true;
        if (!repeat)
            pressedHere_.insert(event->key());
        return !repeat || pressedHere_.contains(event->key());
    }

    KeyRepeat keyRepeat_;
    QSet<int> pressedHere_; // keys pressed since the box came up
    bool closing_ = false;
};

} // namespace

void showModalMessage(QWidget* owner, const QString& text, const QString& caption)
{
    MessageDialog box(owner, text, caption);
    if (!owner) {
        if (const QWidget* active = QApplication::activeWindow())
            box.setScreen(active->screen());
    }
    centreWhenShown(box);
    box.exec();
}

#include "MessageBox.moc"
