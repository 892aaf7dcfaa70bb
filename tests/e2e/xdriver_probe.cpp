// xdriver_probe: a fixed-size window whose colour area steps on each click of its button or on Return;
// with --hold-ms it stays busy that long after each step without taking user input, as the game does during its reveal pause.
#include "probe_layout.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace probe = brindel::e2e::probe;

namespace {

class ColourArea : public QWidget {
public:
    using QWidget::QWidget;
    void step()
    {
        m_index = (m_index + 1) % probe::colourCount;
        // Painted now rather than scheduled, so the screen shows the step before any hold starts.
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(probe::colours[m_index])); }

private:
    int m_index = 0;
};

class ProbeWindow : public QWidget {
public:
    explicit ProbeWindow(int holdMs) : m_holdMs(holdMs)
    {
        setFixedSize(probe::width, probe::height);
        m_area->setGeometry(probe::colourArea);
        auto* button = new QPushButton(QStringLiteral("Step"), this);
        button->setGeometry(probe::button);
        // Keys go to the window itself, so Return steps whatever has focus.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this] { stepAndHold(); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return)
            stepAndHold();
        else
            QWidget::keyPressEvent(event);
    }

private:
    void stepAndHold()
    {
        m_area->step();
        if (m_holdMs <= 0)
            return;
        // Busy but alive: pings and painting go on, clicks and keys wait until the hold ends.
        QEventLoop hold;
        QTimer::singleShot(m_holdMs, Qt::PreciseTimer, &hold, &QEventLoop::quit);
        hold.exec(QEventLoop::ExcludeUserInputEvents);
    }

    ColourArea* m_area = new ColourArea(this);
    int m_holdMs;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption titleOption("title", "Window caption.", "text", "xdriver probe");
    QCommandLineOption holdOption("hold-ms", "Stay busy this long after each step.", "ms", "0");
    QCommandLineOption atOption("at", "Top-left corner of the window on the screen.", "x,y", "0,0");
    parser.addOption(titleOption);
    parser.addOption(holdOption);
    parser.addOption(atOption);
    parser.process(app);

    ProbeWindow window(parser.value(holdOption).toInt());
    window.setWindowTitle(parser.value(titleOption));
    const QStringList at = parser.value(atOption).split(',');
    if (at.size() == 2)
        window.move(at[0].toInt(), at[1].toInt());
    window.show();
    return app.exec();
}
