#include "GameSounds.h"

#include "SoundPlayer.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#ifdef BRINDEL_WITH_CANBERRA
#include "CanberraOutput.h"
#endif

#include <vector>

namespace {

// The bell is the first sound of the list, the cells the sixteen after it, row by row.
constexpr int kBell = 0;

int cellSound(int col, int row)
{
    return 1 + row * 4 + col;
}

std::vector<int> allCells()
{
    std::vector<int> cells;
    for (int sound = cellSound(0, 0); sound <= cellSound(3, 3); ++sound)
        cells.push_back(sound);
    return cells;
}

std::vector<Sound> gameSounds(const QString& folder)
{
    // Named as a player would look for it, in the line that says a sample could not be used.
    const QString cellFolder = QDir::cleanPath(folder);
    std::vector<Sound> sounds{{"bell", "", "event"}};
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) {
            const std::string name = "casilla-" + std::to_string(row) + "-" + std::to_string(col);
            sounds.push_back({"brindel-" + name, (cellFolder + "/").toStdString() + name + ".wav", "game"});
        }
    return sounds;
}

std::unique_ptr<SoundOutput> desktopOutput()
{
#ifdef BRINDEL_WITH_CANBERRA
    return std::make_unique<CanberraOutput>(QApplication::applicationName().toStdString());
#else
    return nullptr;
#endif
}

std::shared_ptr<SoundPlayer> playerFor(std::unique_ptr<SoundOutput> output, const QString& cellFolder)
{
    if (!output)
        return nullptr;
    // A call the server has not answered in 50 ms will not sound with its cell. A server that
    // failed is looked for again 5 s later, at the next sound: one started after the game is
    // found then, and one that stopped answering holds only the player's thread.
    return std::make_shared<SoundPlayer>(std::move(output), gameSounds(cellFolder),
                                         SoundPlayer::Limits{std::chrono::milliseconds(50), std::chrono::seconds(5)});
}

} // namespace

GameSounds::GameSounds(QString cellFolder) : GameSounds(desktopOutput(), cellFolder) {}

GameSounds::GameSounds(std::unique_ptr<SoundOutput> output, QString cellFolder)
    : output_(std::move(output)), cellFolder_(std::move(cellFolder))
{
}

GameSounds::~GameSounds() = default;

SoundPlayer* GameSounds::player()
{
    // Made at the first sound asked for, not with the window: its thread and its memory come
    // after the first frame.
    if (!player_ && output_)
        player_ = playerFor(std::move(output_), cellFolder_);
    return player_.get();
}

void GameSounds::prepare()
{
    if (SoundPlayer* player = this->player())
        player->load({kBell});
}

void GameSounds::bell()
{
    // Many desktops mute the X bell, and under Wayland there is none: it stands in only for a
    // bell that cannot be heard.
    SoundPlayer* player = this->player();
    if (!player || !player->heard(kBell)) {
        QApplication::beep();
        return;
    }
    player->playAlert(kBell);
    // A server that fails just now: the X bell comes while it still sounds like the failure's,
    // and never beside the theme's.
    QTimer::singleShot(std::chrono::milliseconds(450), qApp, [player = std::weak_ptr<SoundPlayer>(player_)] {
        const std::shared_ptr<SoundPlayer> still = player.lock();
        if (still && still->alertStarted() != true)
            QApplication::beep();
    });
}

void GameSounds::setCellsOn(bool on)
{
    cellsOn_ = on;
    if (!on)
        return;
    if (SoundPlayer* player = this->player())
        player->load(allCells());
}

void GameSounds::playCell(int col, int row)
{
    if (cellsOn_ && player_)
        player_->play(cellSound(col, row));
}

bool GameSounds::cellHeard(int col, int row) const
{
    return cellsOn_ && player_ && player_->heard(cellSound(col, row));
}

bool GameSounds::anyCellHeard() const
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (cellHeard(col, row))
                return true;
    return false;
}

bool GameSounds::cellsSettled() const
{
    return !cellsOn_ || !player_ || player_->settled();
}

bool GameSounds::cellsReady() const
{
    return cellsOn_ && player_ && player_->settled() && player_->idle() && anyCellHeard();
}
