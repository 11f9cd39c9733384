// The level selection: the first unlock, locks, choosing a level, bad level arguments, back,
// the unlock button and the finger pan of the row.
#include <climits>

#include "engine/ui/layout.h"
#include "game/frontend/Levelselection.h"
#include "game/state/keys.h"
#include "menu_fixture.h"

namespace {

using Menu = testing_support::Menu;
const std::string kRow = "UI/Level Selection Panel/Row";
// A plain character pointer, unlike kRow, so a path built from it needs a std::string on one side
// of the plus.
constexpr const char* kLock = "UI/Dialogs/Lock Dialog";

// lockOf(3) gives "UI/Level Selection Panel/Row/Level 3/Lock"; the number is the level's own,
// counted from 1.
std::string lockOf(int n) { return kRow + "/Level " + std::to_string(n) + "/Lock"; }

// open() reaches the panel through the tap panel and the main menu. Tests that need another
// unlocked level save it before calling open(), so the locks and the row's position are set up
// from it.
struct Levels : Menu {
    void open() {
        load();
        toMainMenu();
        toLevels();
    }
    // Passes the argument as text straight to LoadLevel, so tests can send values that no level
    // card carries.
    void choose(const std::string& arg) { call("LevelSelection Script", "Levelselection", "LoadLevel", arg); }
};

TEST_F(Levels, AFreshInstallUnlocksLevelOneOnly) {
    open();
    EXPECT_EQ(pref("UnlockedLevel"), 1);
    EXPECT_EQ(f.prefs->getString("1"), "20");
    EXPECT_FALSE(shown(lockOf(1)));
    for (int n = 2; n <= 20; ++n) EXPECT_TRUE(shown(lockOf(n))) << n;
}

// The chosen number is saved before the lock matters, so Level becomes 3 even though level 3 stays
// shut.
TEST_F(Levels, ALockedLevelSavesItsNumberAndShowsTheLockDialogButLoadsNothing) {
    f.prefs->setInt(game::keys::UnlockedLevel, 2);
    open();
    EXPECT_FALSE(shown(lockOf(2)));
    EXPECT_TRUE(shown(lockOf(3)));
    click(kRow + "/Level 3");
    // A background load needs some frames to show itself; after five, a scene still named Mainmenu
    // means none was started.
    f.frames(5);
    EXPECT_EQ(pref("Level"), 3);
    EXPECT_TRUE(shown(kLock));
    EXPECT_FALSE(shown("UI/Loading Spinner"));
    EXPECT_EQ(f.engine.scene()->name(), "Mainmenu");
    click(kLock + std::string("/Card/OK"));
    EXPECT_FALSE(shown(kLock));
}

// On a fresh store the highest unlocked level is 1, the boundary between loading and the lock
// dialog.
TEST_F(Levels, TheHighestUnlockedLevelLoadsInTheBackgroundOnce) {
    open();
    click(kRow + "/Level 1");
    click(kRow + "/Level 1");  // a second tap while it loads
    EXPECT_EQ(pref("Level"), 1);
    EXPECT_TRUE(shown("UI/Loading Spinner"));
    f.frames(4);
    ASSERT_EQ(f.engine.scene()->name(), "Level1");
    // Gives a second load time to finish. It would end in a scene of the same name, so the name
    // proves nothing and the start lines in the log are counted instead.
    f.frames(30);
    EXPECT_EQ(f.engine.scene()->name(), "Level1");
    EXPECT_EQ(std::count_if(eng::log().captured().begin(), eng::log().captured().end(),
                            [](const std::string& l) { return l.find("scene \"Level1\" started") != std::string::npos; }),
              1);
}

TEST_F(Levels, ALevelArgumentThatIsNoLevelNumberLogsOneLineAndChangesNothing) {
    // Above the 20 levels, so a refusal below cannot come from a lock.
    f.prefs->setInt(game::keys::UnlockedLevel, 30);
    open();
    // A marker set after opening: it must still read 4 after each bad argument, whereas a refused
    // locked level would have overwritten it.
    f.prefs->setInt(game::keys::Level, 4);
    // The whole text has to be a number from 1 to 20. A lenient conversion would read "2x" and "
    // 2" as 2 and "3.5" as 3, and 99999999999 does not fit a 32-bit int.
    for (const char* bad : {"abc", "0", "21", "-1", "3.5", "", " 2", "2x", "99999999999"}) {
        // Cleared for every argument, so the count of one belongs to this argument alone.
        eng::log().clearCaptured();
        choose(bad);
        f.frames(3);
        int lines = 0;
        for (const std::string& l : eng::log().captured()) lines += l.find("is not a level number") != std::string::npos;
        EXPECT_EQ(lines, 1) << '"' << bad << '"';
        EXPECT_EQ(pref("Level"), 4) << bad;
        EXPECT_FALSE(shown("UI/Loading Spinner")) << bad;
        EXPECT_EQ(f.engine.scene()->name(), "Mainmenu") << bad;
    }
}

TEST_F(Levels, ALevelThatWillNotLoadLeavesThePlayerInTheMenu) {
    f.prefs->setInt(game::keys::UnlockedLevel, 20);
    open();
    // Replaced once the menu is already running. Level 7 is unlocked and a valid number, so the
    // build list is the one thing left to stop it.
    f.engine.setBuildList({"Splash", "Mainmenu", "Level1"});  // Level7 is not in this build
    choose("7");
    f.frames(5);
    EXPECT_EQ(f.engine.scene()->name(), "Mainmenu");
    // The spinner must not stay on after a failed load, or the player would be left waiting in the
    // menu.
    EXPECT_FALSE(shown("UI/Loading Spinner"));
    EXPECT_TRUE(logged("level 7 could not be loaded"));
}

TEST_F(Levels, BackReturnsToTheMainMenuAfterOneSecond) {
    open();
    click("UI/Level Selection Panel/Back");
    // 0.9 and then 0.2 seconds put the two checks at 0.9 and 1.1, on either side of the one-second
    // wait.
    seconds(0.9);
    EXPECT_TRUE(shown("UI/Level Selection Panel"));
    seconds(0.2);
    EXPECT_FALSE(shown("UI/Level Selection Panel"));
    EXPECT_TRUE(shown("UI/Main Menu Panel"));
    EXPECT_TRUE(shown("MainMenu Script"));
}

TEST_F(Levels, UnlockingOneMoreLevelStopsAtTheTopOfTheIntRange) {
    open();
    call("LevelSelection Script", "Levelselection", "unlocklevelbutton");
    EXPECT_EQ(pref("UnlockedLevel"), 2);
    EXPECT_EQ(pref("unlockleveladd"), 1);
    EXPECT_FALSE(shown(lockOf(2)));
    EXPECT_TRUE(shown(lockOf(3)));
    // Adding one here would overflow a signed int, so the value has to stay where it is. It is far
    // above 20, so every lock must be open.
    f.prefs->setInt(game::keys::UnlockedLevel, INT_MAX);
    call("LevelSelection Script", "Levelselection", "unlocklevelbutton");
    EXPECT_EQ(pref("UnlockedLevel"), INT_MAX);
    for (int n = 1; n <= 20; ++n) EXPECT_FALSE(shown(lockOf(n))) << n;
}

TEST_F(Levels, TheUnlockButtonUnlocksOnlyForAVideoWatchedToTheEnd) {
    open();
    // Shared by both rounds. A failed ASSERT_TRUE inside the lambda leaves only the lambda, and
    // the test goes on.
    const auto watch = [&] {
        click("UI/Level Selection Panel/Unlock Next");
        ASSERT_TRUE(shown("UI/Dialogs/Unlock Offer"));
        click("UI/Dialogs/Unlock Offer/Card/Watch");
        EXPECT_FALSE(shown("UI/Dialogs/Unlock Offer"));
        EXPECT_TRUE(shown("UI/Video Ad/Screen"));
    };
    watch();
    // Closed two seconds into a five-second video. The four seconds after that pass its normal
    // end, so a late unlock would be noticed.
    seconds(2);
    click("UI/Video Ad/Screen/Close");
    seconds(4);
    EXPECT_EQ(pref("UnlockedLevel"), 1);
    watch();
    seconds(5.1);
    EXPECT_EQ(pref("UnlockedLevel"), 2);
    EXPECT_FALSE(shown(lockOf(2)));
}

TEST_F(Levels, AHundredPixelDragMovesTheRowOneUnitAndTheRowStaysWithinItsEnds) {
    open();
    eng::GameObject& row = at(kRow);
    // Later positions are compared with this one, so the test does not depend on where the scene
    // places the row.
    const float startUi = row.getComponent<eng::UIElement>()->position.x;
    const eng::Vec2 from(640, 360);
    // Each touch event gets a frame of its own, as the phases of a real finger would arrive.
    const auto touch = [&](eng::TouchPhase phase, eng::Vec2 p) { frameWith([&](eng::Input& in) { in.touch(0, phase, p); }); };
    touch(eng::TouchPhase::Began, from);
    touch(eng::TouchPhase::Moved, from - eng::Vec2(100, 0));
    // 100 pixels make one unit of local position, negative to the left. The same drag moves the
    // interface position by 100 / 1.5, about 66.67 reference pixels.
    EXPECT_NEAR(row.localPosition().x, -1, 1e-4);
    // On a 1280 x 720 screen a reference pixel is 1.5 screen pixels: the row stays under the finger.
    EXPECT_NEAR(row.getComponent<eng::UIElement>()->position.x, startUi - 100 / 1.5f, 1e-2);
    touch(eng::TouchPhase::Ended, from - eng::Vec2(100, 0));
    f.frames(1);
    EXPECT_FALSE(shown("UI/Loading Spinner")) << "a pan that began on a level card does not choose it";
    EXPECT_EQ(f.prefs->getInt("Level", -1), -1);

    // Past the start: held at the start.
    touch(eng::TouchPhase::Began, from);
    // From -1, a drag of 900 pixels to the right would reach 8 units, so the row has to be held at
    // 0.
    touch(eng::TouchPhase::Moved, from + eng::Vec2(900, 0));
    EXPECT_NEAR(row.localPosition().x, 0, 1e-4);
    // Far past the end: held at the scene's end.
    touch(eng::TouchPhase::Moved, from - eng::Vec2(20000, 0));
    // The end is read from the scene's own component, as an offset from the start, so changing it
    // there needs no change here.
    const auto& scroll = *at("LevelSelection Script").getComponent<game::LevelSelectionScroll>();
    EXPECT_NEAR(row.getComponent<eng::UIElement>()->position.x, startUi + scroll.minOffset, 1e-2);
    touch(eng::TouchPhase::Ended, from);
}

TEST_F(Levels, TheRowOpensOnTheHighestUnlockedLevelAndFollowsTheArrowKeys) {
    f.prefs->setInt(game::keys::UnlockedLevel, 12);
    open();
    const eng::UiScreen screen = eng::UiScreen::of(f.platform.screenSize());
    // Lays out the interface and looks for a button by name. Both its left and right edges must
    // lie inside the screen, so a half-visible card counts as off screen, and so does one that is
    // not found.
    const auto onScreen = [&](const std::string& name) {
        for (const eng::UiItem& i : eng::layoutUi(scene(), screen))
            if (auto* b = dynamic_cast<eng::Button*>(i.element); b && b->gameObject().name() == name)
                return i.pixels.x > 0 && i.pixels.x + i.pixels.width < static_cast<float>(screen.pixels.x);
        return false;
    };
    EXPECT_TRUE(onScreen("Level 12"));
    EXPECT_FALSE(onScreen("Level 1"));
    press(eng::Key::Right);  // shows the focus, on level 12
    // Ends the test on a null focus, since the next line follows the pointer.
    ASSERT_NE(f.engine.ui().focused(), nullptr);
    EXPECT_EQ(f.engine.ui().focused()->gameObject().name(), "Level 12");
    // Eleven steps lead from level 12 to level 1, each press taking two frames.
    for (int i = 0; i < 11; ++i) press(eng::Key::Left);
    EXPECT_EQ(f.engine.ui().focused()->gameObject().name(), "Level 1");
    EXPECT_TRUE(onScreen("Level 1")) << "the row follows the focus";
    press(eng::Key::Enter);
    EXPECT_EQ(pref("Level"), 1);
}

}  // namespace
