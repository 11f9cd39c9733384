#pragma once
// The level's controller, one per level scene. It owns the overlay panels (objective dialog,
// pause panel, level-complete panel, loading overlay), the group of on-screen driving controls
// and the chase camera's four views, and carries out every way a level ends or is left:
// complete, crash, time-out, pause and resume, next level, restart, main menu.
//
// Waits count scaled game time: a pause holds an ending, and the 1-second wait after the finish
// lasts 5 real seconds at the slow motion of 0.2. The leaving operations set the time scale to
// 1 first, so their 2-second wait is 2 real seconds.
//
// Sturdiness beyond the bare flow:
//   - a panel or button the scene lacks is reported once by name and its step skipped;
//   - one scene change at a time: once a load is under way, later ones are dropped (the taxi
//     reports a crash or the finish from several colliders at once);
//   - a scene that fails to load leaves the level where it was: the loading overlay goes, the
//     time scale and the car come back (after a crash, the in-level failure panel shows);
//   - "Level" outside 1-20 loads level 1 (see levelToLoad).
//
// Additions of this game: an optional time limit (`timeLimit`, shown in `timeLeftText`, calls
// TimeOver when it runs out; it counts only while the player drives, see playerDrives), the
// end-of-game button of the last level (`EndGame`), and `failed`, the reason of a failed level
// for the log. While an intro has the gameplay camera off (the helicopter's), the controls
// wait for it to come back before they show: nobody can drive through the intro's cameras.
#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"
#include "game/level/level_parts.h"

namespace game {

class SmoothFollowCSharp;

class FreeModeGameManager : public eng::Script {
public:
    static constexpr int kLastLevel = 20;
    static constexpr float kCompleteWait = 1;
    static constexpr float kLeaveWait = 2;
    static constexpr float kSlowMotion = 0.01f;

    struct CameraView {
        float distance, height;
    };
    /// The view applied when `cameraPosition` reads 1, 2, 3, 4 at a switch.
    static constexpr CameraView kViews[4] = {{6, 10}, {6, 8}, {7.8f, 6}, {3, 8}};

    eng::Ref<eng::GameObject> pauseMenu;
    /// In-level failure panel; shown by PlayerTriger after a prop crash.
    eng::Ref<eng::GameObject> gameoverpanel;
    /// Turned by PlayerTriger after the finish or a prop crash.
    eng::Ref<eng::GameObject> OutSideCamera;
    /// Set at every camera switch to the object tagged "MainCamera".
    eng::Ref<eng::GameObject> CameraTarget;
    float timeBarValue = 0;
    float totalTime = 0;
    int mycontrol = 0;
    /// The view the next switch applies, 1 to 4.
    int cameraPosition = 0;
    int earning = 0;
    eng::Ref<eng::GameObject> Loading;
    eng::Ref<eng::GameObject> controls;
    eng::Ref<eng::GameObject> objectivedialoge;
    bool check = false;
    /// "Level" as read on the first frame.
    int levelpref = 0;
    eng::Ref<SmoothFollowCSharp> smoothFollowScript;
    eng::Ref<eng::GameObject> nextbtn;
    eng::Ref<eng::GameObject> levelComplete;

    /// Seconds of game time the level may last once the objective is accepted; 0: no limit.
    float timeLimit = 0;
    /// Shows the time left ("1:05").
    eng::Ref<eng::Text> timeLeftText;
    /// The HUD's clock (the label's panel): shown only in a level with a time limit.
    eng::Ref<eng::GameObject> timerPanel;
    /// Seconds left (counts down while the driving controls show).
    float timeLeft = 0;
    /// Why the level failed, for the log and the autopilot; empty while it has not.
    std::string failReason;
    /// Further on-screen controls shown and hidden with `controls` (the steering wheel beside
    /// the pedals).
    std::vector<eng::Ref<eng::GameObject>> moreControls;

    static inline eng::Ref<FreeModeGameManager> instance{nullptr, "FreeModeGameManager.instance"};

    void created() override;
    void firstFrame() override;
    void tick() override;

    void GameOver();
    void LevelComplete();
    void pauseFunction();
    void resumeFunction();
    void objectiveok();
    void Next();
    void RestartBTnFun();
    void Menu();
    void switchCameraFunction();
    /// The last level's own button: the end-of-game scene.
    void EndGame();

    /// Notes why the level failed (logged once); the crash itself is GameOver's or PlayerTriger's.
    void failed(const std::string& why);
    /// Shows or hides one of the manager's panels, or skips a missing one (reported once).
    void showPanel(const eng::Ref<eng::GameObject>& panel, bool on) { panels_.show(*this, panel, on); }
    /// Shows or hides the driving controls (`controls` and `moreControls`).
    void showControls(bool on);
    bool completed() const { return completed_; }
    /// The player has the car: the objective is accepted, the driving controls show, the
    /// gameplay camera is on (no intro holds the level) and the level is not being left.
    bool playerDrives() const;

    static void describe(eng::TypeBuilder<FreeModeGameManager>& t);

private:
    void TimeOver();
    eng::Sequence CompleteWait();
    eng::Sequence GameOverActive();
    eng::Sequence TimerOverWait();
    eng::Sequence Wait2();
    eng::Sequence Wait();
    eng::Sequence returnmenu();
    eng::Sequence endgamewait();

    /// The two endings that leave for the result scene.
    eng::Sequence leaveForResult(std::string_view reason);
    /// What a leaving operation changes, so that a failed load can put it back.
    void beginLeaving();
    eng::Sequence loadInBackground(std::string name);
    void loadFailed();
    void freezeCar();
    void tickTimer();
    bool cameraLive() const;
    void showTimeLeft();

    PanelSet panels_;
    bool leaving_ = false;       // a scene change is under way
    bool completed_ = false;     // the level-complete panel has shown
    bool timedOut_ = false;
    bool objectiveClosed_ = false;
    bool controlsWaiting_ = false;  // shown once the gameplay camera is back
    float scaleBeforeLeaving_ = 1;
    uint32_t carConstraintsBefore_ = 0;
    eng::Ref<eng::RigidBody> frozenCar_;
};

}  // namespace game
