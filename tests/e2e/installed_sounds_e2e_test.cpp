// The game as a distribution installs it: the program in /usr/games, away from its data under
// /usr/share. Installed into a staging folder, as a package's build does, and started from
// there, it finds its sounds where it looks for them, and each cell sounds as its own.
#include "cell_sound_decoder.h"
#include "game_session.h"
#include "sound_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

// The sink runs at 44.1 kHz, as in the other tests that listen to the board.
constexpr int RecordingRate = 44100;

// A folder of the test's own in /tmp, removed with everything in it when the test is done.
struct Folder {
    explicit Folder(const std::string& name) : path("/tmp/" + name + "-XXXXXX")
    {
        if (!mkdtemp(path.data()))
            throw std::runtime_error("cannot make a folder for " + name);
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string path;
};

// The game built with /usr/games for its program (GAMES_LAYOUT_BUILD), installed into a
// staging folder as a package's build installs it.
struct StagedInstall {
    StagedInstall() : root("brindel-staged")
    {
        Process install(CMAKE_PROGRAM, {"--install", GAMES_LAYOUT_BUILD}, {{"DESTDIR", root.path}});
        exitCode = install.waitExit(60s);
        said = install.output();
    }

    Folder root;
    std::optional<int> exitCode;
    std::string said;
};

struct Step {
    const char* key;
    Cell to;
};

std::string name(Cell cell)
{
    return "(" + std::to_string(cell.row + 1) + "," + std::to_string(cell.col + 1) + ")";
}

} // namespace

// Started from /usr/games with --sonido, the game has the sound server keep all sixteen sounds,
// read from /usr/share/brindel/sounds; and as the keyboard's frame walks a row and a column,
// each cell is heard at the server's output as that cell.
TEST(InstalledGame, startedFromTheGamesFolderItFindsAndPlaysTheCellsSounds)
{
    const StagedInstall stage;
    ASSERT_EQ(stage.exitCode, std::optional<int>(0)) << stage.said;
    const std::string program = stage.root.path + "/usr/games/brindel";
    ASSERT_TRUE(std::filesystem::is_regular_file(program)) << "nothing installed at " << program << "\n" << stage.said;

    SoundServer server({}, "rate=44100");
    Recording recording(server, RecordingRate);
    const Folder config("brindel-config");
    GameSession session(program, {"--sonido"}, false,
                        {{"PULSE_SERVER", server.address()}, {"CANBERRA_DRIVER", "pulse"}, {"XDG_CONFIG_HOME", config.path}});
    // The sounds are loaded from their files a second after the window shows: a file the game
    // did not find is a sample the server never keeps.
    ASSERT_TRUE(XDisplay::waitUntil([&] { return server.samplesKept("brindel-casilla-") == 16; }, 20s, 100ms))
        << server.pactlOutput({"list", "samples", "short"}) << "the game said:\n" << session.game().output();

    // The sounds heard so far, once the last has ended: the recording has gone quiet after it.
    auto heardSoFar = [&] {
        const std::vector<short> samples = recording.samples();
        const std::vector<HeardSound> heard = decodeCellSounds(samples, RecordingRate);
        const double recorded = double(samples.size() / 2) / RecordingRate;
        if (!heard.empty() && recorded - heard.back().end < 0.1)
            return std::optional<std::vector<HeardSound>>();
        return std::optional(heard);
    };
    // Each step waits for its own sound before the next, so that no two overlap.
    XDisplay& x = session.x();
    x.focus(session.window());
    auto take = [&](const Step& step) {
        const std::size_t before = heardSoFar().value_or(std::vector<HeardSound>{}).size();
        if (std::string(step.key) == "Shift+Tab") {
            x.keyDown("Shift_L");
            x.key("Tab");
            x.keyUp("Shift_L");
        } else {
            x.key(step.key);
        }
        std::vector<HeardSound> heard;
        XDisplay::waitUntil(
            [&] {
                const auto now = heardSoFar();
                return now && (heard = *now).size() > before;
            },
            3s, 20ms);
        return heard;
    };
    // The game has the samples before its own player has taken the server's last answer, and
    // until then a cell's sound may be passed over: from "Jugar", backwards round the chain to
    // the board's top left cell, and back and forth along the top row until a sound comes.
    std::vector<HeardSound> heard = take({"Shift+Tab", {0, 0}});
    Cell frame{0, 0};
    int keys = 1;
    for (; heard.empty() && keys <= 10; ++keys) {
        frame = frame.col == 0 ? Cell{1, 0} : Cell{0, 0};
        heard = take({frame.col == 1 ? "Right" : "Left", frame});
    }
    ASSERT_EQ(heard.size(), 1u) << "no cell was heard:\n" << describe(heard) << session.game().output();
    std::printf("the first cell was heard after %d key(s)\n", keys);
    EXPECT_EQ(name(heard.back().cell), name(frame)) << describe(heard);

    // Then every step is heard, along the top row and down the right-hand column.
    std::vector<Step> walk;
    for (int col = frame.col + 1; col < 4; ++col)
        walk.push_back({"Right", {col, 0}});
    for (int row = 1; row < 4; ++row)
        walk.push_back({"Down", {3, row}});
    for (const Step& step : walk) {
        const std::size_t before = heard.size();
        heard = take(step);
        ASSERT_EQ(heard.size(), before + 1) << step.key << " to " << name(step.to) << ":\n" << describe(heard);
        EXPECT_EQ(name(heard.back().cell), name(step.to)) << step.key << ":\n" << describe(heard);
    }
}
