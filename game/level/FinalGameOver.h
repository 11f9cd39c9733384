#pragma once
// The result scene "Game Over", entered after a crash or a time-out: the saved reason picks the
// panel ("Crash" or "TimeUp"), and its buttons retry the level, skip to the next one (up to
// level 15) or return to the main menu. A scene that fails to load leaves the screen as it was,
// with the loading overlay gone, so another button can be chosen.
#include "engine/runtime/script.h"
#include "game/level/level_parts.h"

namespace game {

class FinalGameOver : public eng::Script {
public:
    /// The result screen's next-level action stops below this level.
    static constexpr int kLastSkip = 15;
    static constexpr float kLeaveWait = 2;
    /// The saved reason of the level-complete branch (no level stores it today).
    static constexpr std::string_view kLevelComplete = "LevelComplete";

    eng::Ref<eng::GameObject> crash;
    eng::Ref<eng::GameObject> timeUp;
    eng::Ref<eng::GameObject> levelComplete;
    /// Rate-the-app dialog.
    eng::Ref<eng::GameObject> dialog;
    eng::Ref<eng::GameObject> NextButtonSkip;
    eng::Ref<eng::GameObject> loading;

    static inline eng::Ref<FinalGameOver> instance{nullptr, "FinalGameOver.instance"};

    void created() override;
    void firstFrame() override;

    void Restart();
    void mainMenu();
    void Next();
    void rateusnow();
    void rateuslater();

    static void describe(eng::TypeBuilder<FinalGameOver>& t);

private:
    eng::Sequence Wait();
    eng::Sequence Wait1();
    eng::Sequence LoadAsync();
    void completedLevel();
    eng::Sequence watchLoad(std::shared_ptr<eng::AsyncLoad> load);
    void stayHere();

    PanelSet panels_;
};

}  // namespace game
