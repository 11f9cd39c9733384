#pragma once
// The level selection: one button per level with its lock overlay (child 0), the lock
// dialog, the loading overlay and back. Opening it writes the first unlock progress; choosing
// a level saves it as "Level" and loads its scene in the background, or answers a locked one
// with the lock dialog.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace eng {
struct AsyncLoad;
}

namespace game {

class Levelselection : public eng::Script {
public:
    static constexpr double kBackWait = 1;

    /// Element i is level i + 1.
    std::vector<eng::Ref<eng::Button>> levelButton;
    eng::Ref<eng::GameObject> loading;
    int levelNum = 1;
    int unlockLevelNum = 0;
    eng::Ref<eng::GameObject> lockDialog;
    eng::Ref<eng::GameObject> levelSelectionPanel;
    eng::Ref<eng::GameObject> levelSelectionScript;
    eng::Ref<eng::GameObject> mainMenuScript;
    eng::Ref<eng::GameObject> mainMenuPanel;

    void enabled() override;

    void LoadLevel(std::string levelName);
    void selectlevel();
    void nextButtonFunction();
    void OkButtonClick();
    void BackButton();
    void unlocklevelbutton();
    /// The unlock offer's watch button: a rewarded video watched to the end unlocks one more
    /// level (unlocklevelbutton); closed early, nothing.
    void watchToUnlock();

    /// True once a level's scene is being loaded (the menu is about to go).
    bool loadingLevel() const { return load_ != nullptr; }

    static void describe(eng::TypeBuilder<Levelselection>& t);

private:
    void showUnlocked();
    bool locked() const { return unlockLevelNum < levelNum; }
    eng::Sequence Wait();
    eng::Sequence WaitforBack();
    std::shared_ptr<eng::AsyncLoad> load_;
};

/// Pans the row of level buttons with a finger or the mouse. The drag moves `levels` along
/// its own x axis by the finger's travel × 0.01 (a 100-pixel drag is 1 unit); the row's UI
/// offset follows at 100 screen pixels a unit, so the row stays under the finger, and is kept
/// between `minOffset` and `maxOffset` (reference pixels). A drag that pans lets go of the
/// button it began on, so it does not also choose a level. The row also follows the
/// keyboard's focus, so the focused level is always on screen, and opens with the highest
/// unlocked level in the middle (and focused first), where the player goes on.
class LevelSelectionScroll : public eng::Script {
public:
    static constexpr float kUnitsPerPixel = 0.01f;
    static constexpr float kPanThreshold = 12;  // screen pixels before a press becomes a pan

    eng::Ref<eng::GameObject> levels;
    float minOffset = -1800;
    float maxOffset = 0;
    /// Room kept beside a focused button, reference pixels.
    float focusMargin = 120;

    void created() override;
    void enabled() override;
    void tick() override;

    static void describe(eng::TypeBuilder<LevelSelectionScroll>& t);

private:
    float pixelsPerUnitRef() const;
    void place();
    void followFocus();
    float baseX_ = 0;
    float travel_ = 0;
    bool panning_ = false;
};

}  // namespace game
