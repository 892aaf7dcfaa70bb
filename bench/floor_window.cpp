// The floor the game is measured against: what any Qt Widgets program with text pays to show
// a window of the game's size. One placed child widget brings the accessibility bridge up
// before the window maps and its text loads the fonts, as the game's own controls do.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFixedSize(359, 403);
    QLabel label(QStringLiteral("Velocidad"), &window);
    label.move(20, 20);
    window.show();
    return app.exec();
}
