#include "game_session.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace brindel::e2e {

namespace {

// The window's layout, in client pixels.
constexpr QPoint kBoardCells(16 + 2, 40 + 2);
constexpr QPoint kJugarAt(16, 2);
constexpr QPoint kSalirAt(104, 4);
constexpr int kBarTop = 378;

// A point of the strip's first mask cell (the button's up shape) near its middle.
QPoint onLettering(const QImage& strip, int cellWidth)
{
    const int maskLeft = 3 * cellWidth;
    const QPoint middle(cellWidth / 2, strip.height() / 2);
    for (int radius = 0; radius < cellWidth; ++radius)
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = middle + QPoint(dx, dy);
                if (p.x() >= 0 && p.y() >= 0 && p.x() < cellWidth && p.y() < strip.height()
                    && qGray(strip.pixel(maskLeft + p.x(), p.y())) == 0)
                    return p;
            }
    throw std::runtime_error("the strip's mask has no black pixel");
}

QImage inkOf(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty())
        return {};
    QImage mask(ink.size(), QImage::Format_Mono);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            mask.setPixel(x, y, qGray(image.pixel(ink.x() + x, ink.y() + y)) < 110 ? 1 : 0);
    return mask;
}

} // namespace

GameSession::GameSession(const std::string& program, const std::vector<std::string>& args, bool underWindowManager,
                         const std::map<std::string, std::string>& env, const std::vector<std::string>& windowManager)
    : m_xvfb(std::make_unique<XvfbServer>())
    , m_x(std::make_unique<XDisplay>(m_xvfb->display()))
    , m_lit(QImage(QStringLiteral(":/pictures/celda_encendida.bmp")).convertToFormat(QImage::Format_RGB32))
    , m_unlit(QImage(QStringLiteral(":/pictures/celda_apagada.bmp")).convertToFormat(QImage::Format_RGB32))
{
    const QImage jugarStrip(QStringLiteral(":/pictures/jugar.bmp"));
    const QImage salirStrip(QStringLiteral(":/pictures/salir.bmp"));
    if (m_lit.isNull() || m_unlit.isNull() || jugarStrip.isNull() || salirStrip.isNull())
        throw std::runtime_error("the game's pictures are not in the test's resources");
    m_jugar = kJugarAt + onLettering(jugarStrip, 66);
    m_salir = kSalirAt + onLettering(salirStrip, 55);

    if (underWindowManager) {
        m_windowManager = std::make_unique<Process>(
            windowManager.at(0), std::vector<std::string>(windowManager.begin() + 1, windowManager.end()),
            std::map<std::string, std::string>{{"DISPLAY", m_xvfb->display()}});
        if (!XDisplay::waitUntil([this] { return !m_x->longs(m_x->root(), "_NET_SUPPORTING_WM_CHECK").empty(); }, 30s))
            throw std::runtime_error("the window manager did not start:\n" + m_windowManager->output());
        if (!m_x->waitUntilTheManagerShowsWindows(30s))
            throw std::runtime_error("the window manager showed no window:\n" + m_windowManager->output());
    }
    // Sounds only through PulseAudio, and by default to no server at all: a test run stays
    // silent on a desktop, and a failure's bell is the X bell.
    std::map<std::string, std::string> gameEnv{{"DISPLAY", m_xvfb->display()},
                                               {"QT_QPA_PLATFORM", "xcb"},
                                               {"CANBERRA_DRIVER", "pulse"},
                                               {"PULSE_SERVER", "unix:/nonexistent/brindel-test-has-no-sound-server"}};
    for (const auto& [name, value] : env)
        gameEnv[name] = value;
    m_game = std::make_unique<Process>(program, args, gameEnv);
    m_window = m_x->waitForWindow("El  Brindel ", 30s);
    if (!m_window)
        throw std::runtime_error(whyNoWindow());
    if (!XDisplay::waitUntil([this] { return allUnlit() && indicator() == Indicator::Prompt; }, 30s))
        throw std::runtime_error("the game window was not painted");
}

// Everything that tells a game that never showed its window from a window manager that never
// framed it or a search that missed it: the game's words and threads, the window manager's,
// and the windows there are.
std::string GameSession::whyNoWindow()
{
    std::string why = "the game window did not appear (load " + loadAverage() + ")\nthe game said:\n" + m_game->output();
    if (m_game->running())
        why += "\nthe game's threads:\n" + threadStacks(m_game->pid());
    else
        why += "\nthe game has ended, code " + std::to_string(m_game->waitExit(0ms).value_or(-1));
    if (m_windowManager) {
        why += "\nthe window manager said:\n" + m_windowManager->output();
        if (m_windowManager->running())
            why += "\nthe window manager's threads:\n" + threadStacks(m_windowManager->pid());
    }
    return why + "\nthe windows:\n" + m_x->describeTree();
}

QRect GameSession::boardRect() const
{
    return QRect(client().topLeft() + kBoardCells, QSize(320, 320));
}

QRect GameSession::statusRect() const
{
    return QRect(client().left() + 2, client().top() + kBarTop + 2, 186, 21);
}

QPoint GameSession::cellCentre(Cell cell) const
{
    return boardRect().topLeft() + QPoint(cell.col * 80 + 40, cell.row * 80 + 40);
}

QPoint GameSession::jugar() const
{
    return client().topLeft() + m_jugar;
}

QPoint GameSession::salir() const
{
    return client().topLeft() + m_salir;
}

Cell GameSession::litCell()
{
    const QImage board = m_x->grab(boardRect());
    const int m = m_cellMargin, inner = 80 - 2 * m;
    const QImage lit = m_lit.copy(m, m, inner, inner);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (board.copy(col * 80 + m, row * 80 + m, inner, inner) == lit)
                return {col, row};
    return {};
}

bool GameSession::allUnlit()
{
    const QImage board = m_x->grab(boardRect());
    const int m = m_cellMargin, inner = 80 - 2 * m;
    const QImage unlit = m_unlit.copy(m, m, inner, inner);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (board.copy(col * 80 + m, row * 80 + m, inner, inner) != unlit)
                return false;
    return true;
}

bool GameSession::cellLooksLit(Cell cell, const QRect& covered)
{
    const QRect cellRect(cellCentre(cell) - QPoint(40, 40), QSize(80, 80));
    const QImage shown = m_x->grab(cellRect);
    int compared = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            if (covered.contains(cellRect.topLeft() + QPoint(x, y)))
                continue;
            if (shown.pixel(x, y) != m_lit.pixel(x, y))
                return false;
            ++compared;
        }
    return compared > 0;
}

Indicator GameSession::indicator()
{
    // Near the right end of panel 1, clear of its text.
    const QColor colour = m_x->pixel(client().left() + 350, client().top() + kBarTop + 19);
    if (colour == QColor(255, 0, 0))
        return Indicator::Machine;
    if (colour == QColor(0, 255, 255))
        return Indicator::Player;
    if (colour.red() == colour.green() && colour.green() == colour.blue() && colour.red() > 180)
        return Indicator::Prompt;
    return Indicator::Unknown;
}

bool GameSession::statusShows(const std::string& text)
{
    const QImage shown = inkOf(m_x->grab(statusRect()));
    if (text.empty())
        return shown.isNull();
    QImage expected(statusRect().size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(expected.rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
    painter.end();
    // The same font engine draws both, but allow a few stray anti-aliased pixels.
    const QImage wanted = inkOf(expected);
    if (shown.isNull() || std::abs(wanted.width() - shown.width()) > 1 || std::abs(wanted.height() - shown.height()) > 1)
        return false;
    int differing = 0;
    for (int y = 0; y < std::min(wanted.height(), shown.height()); ++y)
        for (int x = 0; x < std::min(wanted.width(), shown.width()); ++x)
            differing += wanted.pixelIndex(x, y) != shown.pixelIndex(x, y);
    return differing <= wanted.width() * wanted.height() / 30;
}

void GameSession::setFastestSpeed()
{
    if (!speed().has_value())
        throw std::logic_error("this build of the game does not say its speed");
    // Each click on the track moves the slider one page (one position) towards the click; the
    // next is sent once the last has moved it, so none lands while the slider still moves.
    const QPoint fastEnd = client().topLeft() + QPoint(200 + 124, 8);
    for (int click = 0; click < 2 && speed() != 3; ++click) {
        const std::optional<int> before = speed();
        m_x->click(fastEnd);
        if (!XDisplay::waitUntil([&] { return speed() != before; }, 10s))
            throw std::runtime_error("a click on the speed's fast end left the speed at " +
                                     std::to_string(before.value_or(0)));
    }
    if (speed() != 3)
        throw std::runtime_error("two clicks on the speed's fast end left the speed at " +
                                 std::to_string(speed().value_or(0)) + ", not 3");
}

std::optional<int> GameSession::speed()
{
    const std::vector<long> state = m_x->longs(m_window, "_BRINDEL_SPEED");
    if (state.size() != 1)
        return std::nullopt;
    return static_cast<int>(state[0]);
}

std::vector<Cell> GameSession::watchShow(std::chrono::milliseconds limit, const std::function<void(Cell)>& onStep)
{
    if (!boardTakesInput().has_value())
        throw std::logic_error("this build of the game does not say when its board takes input");
    const auto called = std::chrono::steady_clock::now();
    const auto msSinceCalled = [&called] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - called)
            .count();
    };
    m_showSeen = "watched:";
    // A show holds the board from before its first step to after its last, and nothing on
    // screen marks either end: the indicator turns to the player's before the input held
    // meanwhile is dispatched, and a "Jugar" among it starts the next show at once. The
    // pauses after a completed repetition leave the board taking input; the show then holds it.
    if (!XDisplay::waitUntil([&] { return boardTakesInput() == false; }, limit))
        throw std::runtime_error("no show began; " + m_showSeen);
    m_showSeen += " board held at " + std::to_string(msSinceCalled()) + " ms;";
    std::vector<Cell> shown;
    Cell last;
    long long lookedAt = msSinceCalled(), longestGap = 0;
    bool firstLook = true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Read before the board's picture: the game clears the board before it lets input in,
        // so a last look once it does cannot miss a step.
        const bool over = boardTakesInput().value_or(false);
        const Cell lit = litCell();
        const long long now = msSinceCalled();
        longestGap = std::max(longestGap, now - lookedAt);
        lookedAt = now;
        // The board is clear when a show takes it, and its first step lights a second later:
        // a step lit at the first look means the watch began after the show had.
        if (firstLook && lit.col >= 0)
            m_showSeen += " a step already lit at the first look, the watch began late;";
        firstLook = false;
        if (lit != last)
            m_showSeen += " " + std::to_string(now) + " ms " +
                          (lit.col >= 0 ? "(" + std::to_string(lit.col) + "," + std::to_string(lit.row) + ")"
                                        : std::string("none")) + ";";
        if (lit.col >= 0 && lit != last) {
            shown.push_back(lit);
            if (onStep)
                onStep(lit);
        }
        last = lit;
        if (over) {
            m_showSeen += " board free at " + std::to_string(now) + " ms; longest gap between looks " +
                          std::to_string(longestGap) + " ms";
            return shown;
        }
        std::this_thread::sleep_for(15ms);
    }
    throw std::runtime_error("the show did not end; " + m_showSeen);
}

std::optional<bool> GameSession::flag(const char* property)
{
    const std::vector<long> state = m_x->longs(m_window, property);
    if (state.size() != 1)
        return std::nullopt;
    return state[0] != 0;
}

std::optional<bool> GameSession::boardTakesInput()
{
    return flag("_BRINDEL_BOARD_ENABLED");
}

std::optional<bool> GameSession::cellSoundsReady()
{
    return flag("_BRINDEL_CELL_SOUNDS_READY");
}

bool GameSession::waitUntilBoardTakesInput(std::chrono::milliseconds limit)
{
    return XDisplay::waitUntil([&] { return boardTakesInput().value_or(false); }, limit);
}

bool GameSession::focusFrameOn(Cell cell)
{
    // The frame's light ring runs a few pixels inside the cell's edges, over either picture.
    const QPoint topLeft = cellCentre(cell) - QPoint(40, 40);
    const QImage strip = m_x->grab(QRect(topLeft + QPoint(1, 20), QSize(8, 40)));
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (QColor(strip.pixel(x, y)) == QColor(Qt::yellow))
                return true;
    return false;
}

bool GameSession::waitFor(Indicator wanted, std::chrono::milliseconds limit)
{
    return XDisplay::waitUntil([&] { return indicator() == wanted; }, limit);
}

XWindow GameSession::waitForFailureBox(std::chrono::milliseconds limit)
{
    return m_x->waitForWindow("Brindel", limit);
}

XWindow GameSession::failTheFirstStep()
{
    setFastestSpeed();
    m_x->click(jugar());
    const std::vector<Cell> shown = watchShow();
    if (shown.size() != 1)
        return 0;
    m_x->click(cellCentre({(shown[0].col + 1) % 4, shown[0].row}));
    return waitForFailureBox();
}

} // namespace brindel::e2e
