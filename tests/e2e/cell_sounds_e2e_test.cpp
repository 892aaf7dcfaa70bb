// The board's sounds as a listener hears them: recorded at a sound server's output, after the
// server has resampled them, and told apart by a decoder that knows only the scheme.
#include "cell_sound_decoder.h"
#include "game_session.h"
#include "sound_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The sink runs at 44.1 kHz, the sounds are made at 48 kHz: what is heard has been resampled.
constexpr int RecordingRate = 44100;

// A game with its sounds on, a server of its own, and a recording of all it plays.
struct ListenedGame {
    explicit ListenedGame(const std::string& program = BRINDEL_OBSERVED_PATH)
        : server({}, "rate=44100")
        , recording(server, RecordingRate)
        , config(makeConfigFolder())
        , session(program, {"--sonido"}, false,
                  {{"PULSE_SERVER", server.address()}, {"CANBERRA_DRIVER", "pulse"}, {"XDG_CONFIG_HOME", config}})
    {
    }
    ~ListenedGame()
    {
        std::error_code ignored;
        std::filesystem::remove_all(config, ignored);
    }

    static std::string makeConfigFolder()
    {
        std::string folder = "/tmp/brindel-config-XXXXXX";
        if (!mkdtemp(folder.data()))
            throw std::runtime_error("cannot make a configuration folder");
        return folder;
    }

    // Waits until the game has had the server keep all sixteen sounds, and has itself taken
    // the server's last answer: the server lists the last sample a moment before, and until
    // then the game's sound thread is busy and passes over a sound (on a loaded machine, the
    // first cell of the frame's walk, half a second after the listing).
    bool soundsCached(int sounds = 16)
    {
        return XDisplay::waitUntil([&] { return server.samplesKept("brindel-casilla-") == sounds; }, 20s, 100ms)
            && XDisplay::waitUntil([&] { return session.cellSoundsReady() == true; }, 20s, 20ms);
    }

    // The sounds heard so far, each with the moment (steady clock) it began.
    std::vector<std::pair<Clock::time_point, HeardSound>> heard() const
    {
        const std::vector<short> samples = recording.samples();
        std::vector<std::pair<Clock::time_point, HeardSound>> out;
        for (const HeardSound& sound : decodeCellSounds(samples, RecordingRate))
            out.emplace_back(recording.when(sound.start), sound);
        return out;
    }

    std::vector<HeardSound> heardSince(Clock::time_point since) const
    {
        std::vector<HeardSound> out;
        for (const auto& [at, sound] : heard())
            if (at >= since)
                out.push_back(sound);
        return out;
    }

    SoundServer server;
    Recording recording;
    std::string config;
    GameSession session;
};

std::string cells(const std::vector<Cell>& cells)
{
    std::string out;
    for (const Cell& c : cells)
        out += "(" + std::to_string(c.row + 1) + "," + std::to_string(c.col + 1) + ") ";
    return out;
}

std::vector<Cell> cellsOf(const std::vector<HeardSound>& sounds)
{
    std::vector<Cell> out;
    for (const HeardSound& s : sounds)
        out.push_back(s.cell);
    return out;
}

// The keyboard's frame walked over the whole board, row by row, back and forth: the cells in
// the order the frame reached them.
std::vector<Cell> walkTheBoard(GameSession& session)
{
    XDisplay& x = session.x();
    x.focus(session.window());
    // From "Jugar", backwards round the chain to the board: its frame starts top left.
    x.keyDown("Shift_L");
    x.key("Tab");
    x.keyUp("Shift_L");
    std::vector<Cell> walked{{0, 0}};
    std::this_thread::sleep_for(400ms);
    // Along each row in turn, back and forth.
    for (int row = 0; row < 4; ++row) {
        if (row > 0) {
            x.key("Down");
            walked.push_back({walked.back().col, row});
            std::this_thread::sleep_for(400ms);
        }
        for (int step = 0; step < 3; ++step) {
            x.key(row % 2 == 0 ? "Right" : "Left");
            walked.push_back({walked.back().col + (row % 2 == 0 ? 1 : -1), row});
            std::this_thread::sleep_for(400ms);
        }
    }
    return walked;
}

} // namespace

// The keyboard's frame walks the whole board, and each cell's sound, as the server plays it,
// is decoded as that cell: sixteen sounds, sixteen different cells.
TEST(CellSounds, theFrameWalksTheSixteenSoundsAndEachIsToldApart)
{
    ListenedGame game;
    ASSERT_TRUE(game.soundsCached()) << game.server.pactlOutput({"list", "samples", "short"});
    const std::vector<Cell> walked = walkTheBoard(game.session);
    // The recording trails the server's output a little. The game is silent until the walk,
    // so every sound recorded is the walk's: the first comes within milliseconds of the walk's
    // start, closer than the recording's clock can tell (it was read up to 4 ms before it).
    std::vector<HeardSound> sounds;
    XDisplay::waitUntil([&] { return (sounds = game.heardSince(Clock::time_point::min())).size() >= walked.size(); },
                        5s, 50ms);
    EXPECT_EQ(cells(cellsOf(sounds)), cells(walked)) << describe(sounds) << game.session.game().output();
}

// A sample missing from the installed sounds silences its cell alone, and standard error names
// the file: the other fifteen sound as the frame walks the board.
TEST(CellSounds, aMissingSampleSilencesItsCellAloneAndNamesItsFile)
{
    // The program and its sounds where it finds them, one left out.
    std::string folder = "/tmp/brindel-missing-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    namespace fs = std::filesystem;
    const fs::path program = fs::path(folder) / "bin" / "brindel_observed";
    const fs::path sounds = (program.parent_path() / BRINDEL_SOUNDS_FROM_PROGRAM).lexically_normal();
    fs::create_directories(program.parent_path());
    fs::create_directories(sounds);
    fs::copy_file(BRINDEL_OBSERVED_PATH, program);
    const fs::path built = (fs::path(BRINDEL_OBSERVED_PATH).parent_path() / BRINDEL_SOUNDS_FROM_PROGRAM).lexically_normal();
    for (const auto& entry : fs::directory_iterator(built))
        if (entry.path().filename() != "casilla-2-3.wav")
            fs::copy_file(entry.path(), sounds / entry.path().filename());
    {
        ListenedGame game(program.string());
        ASSERT_TRUE(game.soundsCached(15)) << game.server.pactlOutput({"list", "samples", "short"});
        std::vector<Cell> expected;
        for (const Cell& cell : walkTheBoard(game.session))
            if (!(cell.row == 1 && cell.col == 2))
                expected.push_back(cell);
        std::vector<HeardSound> heard;
        XDisplay::waitUntil([&] { return (heard = game.heardSince(Clock::time_point::min())).size() >= expected.size(); },
                            5s, 50ms);
        EXPECT_EQ(cells(cellsOf(heard)), cells(expected)) << describe(heard);
        game.session.x().click(game.session.salir());
        EXPECT_EQ(game.session.game().waitExit(10s), std::optional<int>(0));
        const std::string said = game.session.game().output();
        EXPECT_NE(said.find((sounds / "casilla-2-3.wav").string()), std::string::npos) << said;
        // One line, however often the cell was reached.
        EXPECT_EQ(said.find("casilla-2-3.wav"), said.rfind("casilla-2-3.wav")) << said;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A whole game at the fastest speed played from the sounds alone: each show is decoded from
// the recording, answered, and every answer is heard as well, up to a show of six steps. The
// player never looks; the board is watched only to check that each step sounds as it lights.
TEST(CellSounds, aGameAtTheFastestSpeedIsPlayedByEar)
{
    ListenedGame game;
    GameSession& session = game.session;
    ASSERT_TRUE(game.soundsCached());
    session.setFastestSpeed();
    std::vector<Cell> previous;
    Clock::time_point listenFrom = Clock::now();
    std::vector<Clock::time_point> litAt;
    const auto watchTheShow = [&] {
        litAt.clear();
        return session.watchShow(60s, [&](Cell) { litAt.push_back(Clock::now()); });
    };
    session.x().click(session.jugar());
    std::vector<Cell> seen = watchTheShow();
    for (int steps = 1; steps <= 6; ++steps) {
        ASSERT_EQ(seen.size(), std::size_t(steps)) << session.lastShowSeen();

        // By ear: a show is over once no step has sounded for well over a step's 0.7 s.
        std::vector<std::pair<Clock::time_point, HeardSound>> show;
        ASSERT_TRUE(XDisplay::waitUntil(
            [&] {
                show.clear();
                for (const auto& heard : game.heard())
                    if (heard.first >= listenFrom)
                        show.push_back(heard);
                return !show.empty() && Clock::now() - show.back().first > 1500ms;
            },
            30s, 50ms))
            << "no show of " << steps << " steps was heard";
        std::vector<HeardSound> sounds;
        for (const auto& [at, sound] : show)
            sounds.push_back(sound);
        const std::vector<Cell> shown = cellsOf(sounds);
        ASSERT_EQ(shown.size(), std::size_t(steps)) << "the show of " << steps << " steps sounded as " << cells(shown)
                                                   << "\n" << describe(sounds);
        ASSERT_EQ(cells({shown.begin(), shown.end() - 1}), cells(previous))
            << "the show of " << steps << " steps does not repeat the last one\n" << describe(sounds);
        // Each step sounds as it lights: half a step's leeway covers the recording's own lag
        // and the watch's look at the board.
        for (int i = 0; i < steps; ++i) {
            const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(show[i].first - litAt[i]);
            EXPECT_LT(std::abs(late.count()), 350) << "step " << i + 1 << " of " << steps << " sounded "
                                                   << late.count() << " ms after it lit";
        }
        previous = shown;

        // The answers, each heard as it is taken. The show's last step sounded at least 1.5 s
        // before the first click, and the next show begins two seconds after the last: what is
        // heard from half a second before the first click to half a second after the last is
        // the answers'.
        const Clock::time_point answering = Clock::now();
        for (const Cell& cell : shown) {
            session.x().click(session.cellCentre(cell));
            std::this_thread::sleep_for(350ms);
        }
        const Clock::time_point answered = Clock::now() + 150ms;
        // The next show begins a moment after the last answer, whatever the test is doing:
        // it is watched at once, and the answers are read from the recording after it.
        if (steps < 6)
            seen = watchTheShow();
        std::vector<HeardSound> answers;
        // The recording trails the server's output a little.
        XDisplay::waitUntil(
            [&] {
                answers.clear();
                for (const auto& [at, sound] : game.heard())
                    if (at >= answering - 500ms && at < answered)
                        answers.push_back(sound);
                return answers.size() >= shown.size();
            },
            1500ms, 50ms);
        ASSERT_EQ(cells(cellsOf(answers)), cells(shown)) << "the answers sounded as\n" << describe(answers);
        listenFrom = answered;
    }
}

// A sound server that stops answering holds neither the show nor the window: the first sound's
// call waits out the start limit, and none is made while it hangs.
TEST(CellSounds, aServerThatStopsAnsweringHoldsNeitherTheShowNorTheWindow)
{
    ListenedGame game;
    GameSession& session = game.session;
    ASSERT_TRUE(game.soundsCached());
    session.setFastestSpeed();
    game.server.freeze();
    XDisplay pinger(session.display());
    std::chrono::microseconds slowest{0};
    std::atomic<bool> watching{true};
    std::thread pings([&] {
        while (watching) {
            if (const auto answered = pinger.ping(session.window(), 5s))
                slowest = std::max(slowest, *answered);
            else
                slowest = std::chrono::microseconds::max();
            std::this_thread::sleep_for(50ms);
        }
    });
    session.x().click(session.jugar());
    const std::vector<Cell> first = session.watchShow();
    ASSERT_EQ(first.size(), 1u) << session.lastShowSeen();
    session.x().click(session.cellCentre(first[0]));
    const std::vector<Cell> second = session.watchShow();
    watching = false;
    pings.join();
    EXPECT_EQ(second.size(), 2u) << session.lastShowSeen();
    std::printf("the server frozen: the slowest ping took %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count()));
    // A loaded machine answers pings in tens of ms; a call into the frozen server would
    // take its half-minute timeout.
    EXPECT_LT(slowest, 1s);
    session.x().click(session.salir());
    EXPECT_EQ(session.game().waitExit(5s), std::optional<int>(0)) << session.game().output();
}

// With the sounds asked for and no sound server at all, the game plays on silently: no box, no
// word about the sounds, the shows as ever.
TEST(CellSounds, withoutASoundServerTheGamePlaysSilentlyWithNoMessage)
{
    const std::string config = ListenedGame::makeConfigFolder();
    {
        // The session's default sound server is one that does not exist.
        GameSession session(BRINDEL_OBSERVED_PATH, {"--sonido"}, false, {{"XDG_CONFIG_HOME", config}});
        // The sounds are turned on a second after the window shows.
        std::this_thread::sleep_for(1500ms);
        session.setFastestSpeed();
        session.x().click(session.jugar());
        const std::vector<Cell> first = session.watchShow();
        ASSERT_EQ(first.size(), 1u) << session.lastShowSeen();
        session.x().click(session.cellCentre(first[0]));
        const std::vector<Cell> second = session.watchShow();
        ASSERT_EQ(second.size(), 2u) << session.lastShowSeen();
        EXPECT_EQ(second[0], first[0]);
        EXPECT_EQ(session.waitForFailureBox(0ms), 0u) << "a box came up";
        session.x().click(session.salir());
        EXPECT_EQ(session.game().waitExit(10s), std::optional<int>(0)) << session.game().output();
        std::string said = session.game().output();
        std::transform(said.begin(), said.end(), said.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* word : {"sonido", "sound", "canberra", "pulse"})
            EXPECT_EQ(said.find(word), std::string::npos) << "the game said: " << session.game().output();
    }
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
}
