#pragma once

#include "GameWindow.h"
#include "ui_Main.h"

#include <QWidget>

#include <QPoint>

#include <chrono>
#include <memory>
#include <optional>

class Announcer;
class Application;
class Canvas;
class GameSounds;

// The game's one window: its controls come from the form description, the game state is
// inherited from the rules' view of it, and its handlers are the program's entries.
class TForm1 : public QWidget, public GameWindow, private Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    using Ui::TForm1::Grid;
    using Ui::TForm1::Bar;
    using Ui::TForm1::Velocidad;
    using Ui::TForm1::Label1;
    using Ui::TForm1::Label2;
    using Ui::TForm1::Label3;
    using Ui::TForm1::Image1;
    using Ui::TForm1::Image2;
    using Ui::TForm1::BJugar;
    using Ui::TForm1::BSalir;

    std::unique_ptr<QImage> CeldaApagada;
    std::unique_ptr<QImage> CeldaEncendida;

    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void GridDrawCell(QObject* Sender, int Col, int Row, const QRect& Rect, Canvas& canvas);
    void BJugarClick(QObject* Sender);
    void BarDrawPanel(QObject* StatusBar, int Panel, const QRect& Rect, Canvas& canvas);
    void GridMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void BSalirClick(QObject* Sender);
    void FormPaint(QObject* Sender);

    // What the turn indicator shows, as text.
    QString turnIndicatorText() const;

    // Has the sound server reached and the bell kept, in the background.
    void prepareSounds();
    // The board's sounds on or off; remember keeps the choice for the next start.
    void setCellSounds(bool on, bool remember);
    bool cellSoundsOn() const;
    // On, loaded, and free to start the next cell's sound at once.
    bool cellSoundsReady() const;

    // What the rules do to the window.
    std::string cellMark(int col, int row) const override;
    void setCellMark(int col, int row, const std::string& mark) override;
    void repaintBoard() override;
    void repaintStatusBar() override;
    void setStatusLine(const std::string& text) override;
    int speed() const override;
    void setBoardEnabled(bool enabled) override;
    void pause(int milliseconds) override;
    void processPendingMessages() override;
    void beep() override;
    void showModalMessage(const std::string& text) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static Application& application();
    void announceTurn(const QString& before);
    void applySettings();
    void wireHandlers();
    void wireCellSounds();
    // Whether a lit step is also said: at the fastest speed a cell that is heard is carried
    // by its sound alone, as no words keep pace with the show.
    bool saysSteps(QPoint cell) const;
    // Says whether the board's sounds are on, and whether they can be heard.
    void sayCellSounds();
    void sayCellSoundsOnceSettled(int asked, std::chrono::steady_clock::time_point deadline);

    Announcer* announcer_ = nullptr; // owned by the status bar
    std::unique_ptr<GameSounds> sounds_;
    int cellSoundsAsked_ = 0;
    // The cell lit since the last repaint of the board, said once the board shows it.
    std::optional<QPoint> justLit_;
    // The score of a game just lost, said with the turn indicator's prompt when it is repainted.
    QString scoreUnsaid_;
    // The window waited for its last frame and may now close (see closeEvent).
    bool closeSettled_ = false;
};
