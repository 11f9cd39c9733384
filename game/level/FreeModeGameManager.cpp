/*
 * Runs a level from its objective dialog to the scene change that ends it. Saved preferences carry
 * the level number, the unlocked level and the failure reason from scene to scene. Buttons and
 * endings start coroutines that wait first and act afterwards; those that change the scene share
 * leaving_, so the first to claim it loads and later ones stop. The per-frame path releases
 * delayed controls and counts down the timer, whose end takes the same route as a crash.
 * Operations that show the loading overlay first record the time scale, which loadFailed puts
 * back.
 */
#include "game/level/FreeModeGameManager.h"

#include <cmath>
#include <cstdio>

#include "game/controls/SmoothFollowCSharp.h"
#include "game/state/contract.h"
#include "game/state/keys.h"

namespace game {

namespace {
constexpr const char* kTag = "level";
constexpr float kLowTime = 10;  // the time-left label turns red below this
constexpr eng::Vec4 kTimeColor{1, 1, 1, 1}, kLowTimeColor{1, 0.3f, 0.25f, 1};
}  // namespace

// --- start ---------------------------------------------------------------------------------------

void FreeModeGameManager::created() {
    // No level follows 20, so its next button is hidden; Next refuses from that level on as well.
    if (prefs().getInt(keys::Level) == kLastLevel) showPanel(nextbtn, false);
    instance = this;
}

void FreeModeGameManager::firstFrame() {
    // A level opens on its objective; the controls wait for its OK (unless it came already).
    // Done here rather than on creation, so that every control has woken first (the steering
    // wheel picks the vehicle when it is created).
    if (!objectiveClosed_) {
        showPanel(objectivedialoge, true);
        showControls(false);
    }
    levelpref = prefs().getInt(keys::Level);
    platform().setNeverSleep(true);
    panels_.check(*this, {&pauseMenu, &gameoverpanel, &OutSideCamera, &Loading, &controls, &objectivedialoge,
                          &smoothFollowScript, &nextbtn, &levelComplete});
    timeLeft = timeLimit;
    // The panel is switched when there is one, otherwise the label's own object; with neither,
    // nothing is touched.
    if (eng::GameObject* clock = timerPanel ? timerPanel.get() : timeLeftText ? &timeLeftText->gameObject() : nullptr)
        clock->setActive(timeLimit > 0);
    if (timeLimit > 0) showTimeLeft();
    // The switch below applies view 1 and leaves cameraPosition at 2, so the first press of the
    // camera button gives distance 6, height 8.
    cameraPosition = 1;
    switchCameraFunction();
}

void FreeModeGameManager::tick() {
    // Asked again each frame until the camera is back; showControls then clears the flag itself.
    if (controlsWaiting_ && cameraLive()) showControls(true);
    tickTimer();
}

// --- camera views --------------------------------------------------------------------------------

void FreeModeGameManager::switchCameraFunction() {
    eng::OperationScope op;
    CameraTarget = findWithTag(tags::MainCamera);
    // Any value outside 1 to 4 counts as view 1, which keeps the index into kViews valid.
    const int view = cameraPosition >= 1 && cameraPosition <= 4 ? cameraPosition : 1;
    if (panels_.present(*this, smoothFollowScript)) {
        smoothFollowScript->distance = kViews[view - 1].distance;
        smoothFollowScript->height = kViews[view - 1].height;
    }
    // Stores the view for the next switch: 1 becomes 2, and 4 wraps to 1 because 4 % 4 + 1 is 1.
    cameraPosition = view % 4 + 1;
}

// --- panels --------------------------------------------------------------------------------------

void FreeModeGameManager::objectiveok() {
    engine().setTimeScale(1);
    showPanel(objectivedialoge, false);
    showControls(true);
    // Remembered so that an OK arriving before the first frame keeps firstFrame from opening the
    // dialog again.
    objectiveClosed_ = true;
}

void FreeModeGameManager::pauseFunction() {
    // Hiding also drops a pending request to show the controls, so tick cannot bring them up
    // behind the pause panel; resuming asks for them afresh.
    showControls(false);
    engine().setTimeScale(0);
    showPanel(pauseMenu, true);
}

void FreeModeGameManager::resumeFunction() {
    showControls(true);
    showPanel(pauseMenu, false);
    engine().setTimeScale(1);
}

void FreeModeGameManager::showControls(bool on) {
    // A request to show while the camera is off only sets the flag and leaves the objects as they
    // are. A request to hide takes effect at once.
    controlsWaiting_ = on && !cameraLive();
    if (controlsWaiting_) return;
    showPanel(controls, on);
    for (const auto& more : moreControls)
        if (eng::GameObject* o = more.get()) o->setActive(on);
}

// --- endings -------------------------------------------------------------------------------------

void FreeModeGameManager::LevelComplete() {
    showControls(false);
    startSequence(CompleteWait());
}

eng::Sequence FreeModeGameManager::CompleteWait() {
    co_await eng::waitSeconds(kCompleteWait);
    showPanel(levelComplete, true);
    const int unlocked = prefs().getInt(keys::UnlockedLevel);
    const int level = prefs().getInt(keys::Level);
    // Only finishing the newest unlocked level opens another: with 5 unlocked, completing 5 stores
    // 6, while replaying 3 changes nothing. A second run of this coroutine while "Level" is still
    // 5 finds 6 against 5 and does not count twice.
    if (unlocked == level) prefs().setInt(keys::UnlockedLevel, unlocked + 1);
    // Set after the wait, because at 0.01 one second of game time takes 100 real seconds.
    engine().setTimeScale(kSlowMotion);
    if (!completed_) eng::log().info(kTag, "level complete: {}", scene().name());
    completed_ = true;
}

void FreeModeGameManager::GameOver() {
    showControls(false);
    startSequence(GameOverActive());
}

eng::Sequence FreeModeGameManager::GameOverActive() { return leaveForResult(keys::Crash); }

void FreeModeGameManager::TimeOver() { startSequence(TimerOverWait()); }

eng::Sequence FreeModeGameManager::TimerOverWait() { return leaveForResult(keys::TimeUp); }

// The reason is a view held across the wait, so the text behind it must outlive the coroutine;
// both callers pass a name from keys.
eng::Sequence FreeModeGameManager::leaveForResult(std::string_view reason) {
    co_await eng::waitSeconds(kLeaveWait);
    if (leaving_) co_return;  // another ending or a button already changes the scene
    // Written only once this ending has won, so a later one cannot replace the reason the result
    // scene reads.
    prefs().setString(keys::GameOver, reason);
    leaving_ = true;
    std::shared_ptr<eng::AsyncLoad> load = engine().loadSceneAsync(std::string(scenes::GameOver));
    // The loop below waits by frames, not by game seconds, so slow motion does not stretch it.
    engine().setTimeScale(kSlowMotion);
    while (!load->done) co_await eng::nextFrame();
    // On success leaving_ stays true, which keeps other endings and buttons from starting a second
    // load.
    if (!load->failed) co_return;
    // No result scene: fail inside the level, whose panel offers restart and menu.
    leaving_ = false;
    showPanel(gameoverpanel, true);
}

void FreeModeGameManager::failed(const std::string& why) {
    // The first reason stands; later calls neither replace it nor log.
    if (!failReason.empty()) return;
    failReason = why;
    eng::log().info(kTag, "level failed: {}", why);
}

// --- level timer ---------------------------------------------------------------------------------

bool FreeModeGameManager::cameraLive() const {
    // Without a follow script the camera counts as live, so such a level still gets its controls
    // and its clock.
    return !smoothFollowScript || smoothFollowScript->gameObject().activeInHierarchy();
}

bool FreeModeGameManager::playerDrives() const {
    // Not behind the objective, the pause panel, an intro or an ending.
    return objectiveClosed_ && !leaving_ && !controlsWaiting_ && (!controls || controls->activeInHierarchy()) && cameraLive();
}

void FreeModeGameManager::tickTimer() {
    if (timeLimit <= 0 || timedOut_ || !playerDrives()) return;
    timeLeft = std::max(0.0f, timeLeft - deltaTime());
    showTimeLeft();
    if (timeLeft > 0) return;
    // TimeOver only starts a wait and leaving_ stays false meanwhile, so this flag is what keeps
    // the following frames from starting it again.
    timedOut_ = true;
    failed("time is up");
    TimeOver();
}

void FreeModeGameManager::showTimeLeft() {
    if (!timeLeftText) return;
    // Rounded up, so 64.2 seconds reads "1:05" and "0:00" appears only when the time is really
    // gone.
    const int seconds = static_cast<int>(std::ceil(timeLeft));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    timeLeftText->text = text;
    // The colour follows the unrounded value: at 9.9 the label still reads "0:10" but is already
    // red.
    timeLeftText->color = timeLeft < kLowTime ? kLowTimeColor : kTimeColor;
}

// --- leaving -------------------------------------------------------------------------------------

void FreeModeGameManager::beginLeaving() {
    // Must run before the caller sets the time scale to 1, or the earlier scale would be lost.
    scaleBeforeLeaving_ = engine().timeScale();
    frozenCar_ = nullptr;
}

void FreeModeGameManager::freezeCar() {
    eng::GameObject* car = find(names::PlayerCar).get();
    eng::RigidBody* body = car ? car->getComponent<eng::RigidBody>().get() : nullptr;
    // The freeze only keeps the car still during the wait: a car by another name never stops
    // the button.
    if (!body) {
        eng::log().warn(kTag, "no car \"{}\" with a rigid body to hold while the scene changes", names::PlayerCar);
        return;
    }
    // Read before the freeze overwrites them; loadFailed writes these constraints back.
    if (!frozenCar_) carConstraintsBefore_ = body->constraints();
    frozenCar_ = body;
    body->setConstraints(eng::kFreezeAll);
}

void FreeModeGameManager::Next() {
    const int level = prefs().getInt(keys::Level);
    if (level >= kLastLevel) return;
    beginLeaving();
    engine().setTimeScale(1);
    showPanel(Loading, true);
    startSequence(Wait2());
    // Saved while Wait2 is still waiting. Going on from level 7 stores 8 here, and Wait2 reads 8
    // when it picks the scene.
    prefs().setInt(keys::Level, level + 1);
}

eng::Sequence FreeModeGameManager::Wait2() {
    co_await eng::waitSeconds(kLeaveWait);
    const std::string name = scenes::level(levelToLoad(prefs()));
    startSequence(loadInBackground(name), "Wait2");
}

void FreeModeGameManager::RestartBTnFun() {
    beginLeaving();
    freezeCar();
    engine().setTimeScale(1);
    startSequence(Wait());
    showPanel(Loading, true);
}

eng::Sequence FreeModeGameManager::Wait() {
    co_await eng::waitSeconds(kLeaveWait);
    if (leaving_) co_return;
    leaving_ = true;
    // This call gives no load handle to poll, so still running one frame later is taken as the
    // sign of failure.
    engine().loadScene(scene().buildIndex());
    co_await eng::nextFrame();
    loadFailed();  // only reached when this scene is still the current one
}

void FreeModeGameManager::Menu() {
    beginLeaving();
    engine().setTimeScale(1);
    startSequence(returnmenu());
    showPanel(Loading, true);
    freezeCar();
}

eng::Sequence FreeModeGameManager::returnmenu() {
    co_await eng::waitSeconds(kLeaveWait);
    startSequence(loadInBackground(std::string(scenes::Mainmenu)), "returnmenu");
}

void FreeModeGameManager::EndGame() {
    beginLeaving();
    engine().setTimeScale(1);
    showPanel(Loading, true);
    startSequence(endgamewait());
}

eng::Sequence FreeModeGameManager::endgamewait() {
    co_await eng::waitSeconds(kLeaveWait);
    startSequence(loadInBackground(std::string(scenes::GameCompleted)), "endgamewait");
}

// The name is taken by value because the calling coroutine ends right after starting this one, and
// its own string goes with it.
eng::Sequence FreeModeGameManager::loadInBackground(std::string name) {
    if (leaving_) co_return;
    // Claimed after the callers' waits: two buttons pressed within 2 seconds both wait, but only
    // the first to get here loads.
    leaving_ = true;
    std::shared_ptr<eng::AsyncLoad> load = engine().loadSceneAsync(name);
    while (!load->done) co_await eng::nextFrame();
    if (load->failed) loadFailed();
}

void FreeModeGameManager::loadFailed() {
    // The engine has said why; the level stays as it was before the button.
    leaving_ = false;
    showPanel(Loading, false);
    // Menu pressed on the pause panel recorded 0, so after a failed load the level is paused
    // again, not running behind the panel.
    engine().setTimeScale(scaleBeforeLeaving_);
    // Empty after Next or EndGame, which do not freeze the car.
    if (eng::RigidBody* body = frozenCar_.get()) body->setConstraints(carConstraintsBefore_);
    frozenCar_ = nullptr;
}

// --- field table ---------------------------------------------------------------------------------

void FreeModeGameManager::describe(eng::TypeBuilder<FreeModeGameManager>& t) {
    ENG_FIELDS(t, pauseMenu, gameoverpanel, OutSideCamera, CameraTarget, timeBarValue, totalTime, mycontrol,
               cameraPosition, earning, Loading, controls, objectivedialoge, check, levelpref, smoothFollowScript,
               nextbtn, levelComplete, timeLimit, timeLeftText, timerPanel, timeLeft, failReason, moreControls);
    ENG_OPS(t, GameOver, LevelComplete, pauseFunction, resumeFunction, objectiveok, Next, RestartBTnFun, Menu,
            switchCameraFunction, EndGame);
}

}  // namespace game
