#include "TForm1.h"

#include "Accessibility.h"
#include "Announcer.h"
#include "Application.h"
#include "Canvas.h"
#include "GameSounds.h"
#include "Fonts.h"
#include "PictureFile.h"
#include "Sequence.h"
#include "SettledHide.h"

#include <QCloseEvent>

#include <ctime>

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    // Before any control exists: a screen reader that asks about one must meet ours.
    installAccessibility();
    setupUi(this);
    applySettings();
    // What the mouse player sees, a screen reader's user hears.
    announcer_ = new Announcer(Bar);
    announcer_->followBoard(Grid);
    wireHandlers();
    wireCellSounds();
    // A fault while creating is shown; the window is still created and shown.
    try {
        FormCreate(this);
    } catch (const std::exception& e) {
        application().showException(e);
    }
}

TForm1::~TForm1()
{
    FormDestroy(this);
}

Application& TForm1::application()
{
    return *static_cast<Application*>(QCoreApplication::instance());
}

void TForm1::applySettings()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(359, 403);

    setFont(formFont("MS Sans Serif", 11, false));
    Label1->setFont(formFont("Arial", 16, true));
    Label2->setFont(formFont("Arial", 21, true));
    Label3->setFont(formFont("MS Sans Serif", 11, true));
    BSalir->setFont(formFont("Arial", 19, true));

    // Read here by our own reader, not by the form description's loader: Qt's would search
    // its image plugins for them.
    setWindowIcon(loadIco(QStringLiteral(":/pictures/brindel.ico")));
    Image1->setPixmap(QPixmap::fromImage(loadBmp(QStringLiteral(":/pictures/celda_apagada.bmp"))));
    Image2->setPixmap(QPixmap::fromImage(loadBmp(QStringLiteral(":/pictures/celda_encendida.bmp"))));
    BJugar->setCellBitmap(loadBmp(QStringLiteral(":/pictures/jugar.bmp")));
    BJugar->setCellCount(6);
    BJugar->setCellWidth(66);
    BSalir->setCellBitmap(loadBmp(QStringLiteral(":/pictures/salir.bmp")));
    BSalir->setCellCount(6);
    BSalir->setCellWidth(55);

    // The board covers all its pixels, so painting it never needs the form painted first;
    // that is what lets FormPaint ask for the board without painting itself again.
    Grid->setAttribute(Qt::WA_OpaquePaintEvent);
    // The bar covers its pixels too: without this, every update of it would paint the form
    // beneath, and the form's paint handler asks for the board again.
    Bar->setAttribute(Qt::WA_OpaquePaintEvent);

    Bar->addPanel(190, false);
    Bar->addPanel(50, true);
}

void TForm1::wireHandlers()
{
    connect(Grid, &PictureGrid::drawCell, this,
            [this](int col, int row, const QRect& rect, Canvas& canvas) { GridDrawCell(Grid, col, row, rect, canvas); });
    connect(Grid, &PictureGrid::mouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                GridMouseUp(Grid, button, shift, x, y);
            });
    connect(Bar, &StatusBar::drawPanel, this,
            [this](int panel, const QRect& rect, Canvas& canvas) { BarDrawPanel(Bar, panel, rect, canvas); });
    connect(BJugar, &PictureButton::clicked, this, [this] { BJugarClick(BJugar); });
    connect(BSalir, &PictureButton::clicked, this, [this] { BSalirClick(BSalir); });
}

void TForm1::FormCreate(QObject*)
{
    Grid->setClientWidth(Grid->totalCellWidth());
    Grid->setClientHeight(Grid->totalCellHeight());
    CeldaApagada = std::make_unique<QImage>();
    CeldaEncendida = std::make_unique<QImage>();
    *CeldaApagada = Image1->pixmap().toImage();
    *CeldaEncendida = Image2->pixmap().toImage();
    // Only the low 32 bits of the clock seed the game.
    InicializarJuego(*this, static_cast<std::uint32_t>(std::time(nullptr)));
    Bar->setPanelText(1, turnIndicatorText());
}

void TForm1::FormDestroy(QObject*)
{
    CeldaApagada.reset();
    CeldaEncendida.reset();
}

// Every way out closes the window first, Salir too (Qt closes the windows as it quits). Where
// the window's hiding can race its last frame, the first close is refused and made again once
// that frame is let go; a quit refused with it comes again as the last window closes.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (closeSettled_ || !hidingRacesFrames()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    hideWhenFramesSettled(*this, [this] {
        closeSettled_ = true;
        close();
    });
}

void TForm1::BSalirClick(QObject*)
{
    application().terminate();
}
