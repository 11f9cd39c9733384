// The splash, the tap-to-play panel and the main menu: the rating schedule, the exit dialog,
// Play, the outside links with their web fallback, and sharing to the clipboard.
#include "game/state/keys.h"
#include "menu_fixture.h"

namespace {

using Menu = testing_support::Menu;
// Paths are built by adding a card button to this, which needs a std::string because two character
// pointers cannot be added.
constexpr const char* kRate = "UI/Dialogs/Rate Dialog";
constexpr const char* kExit = "UI/Dialogs/Exit Dialog";

// The ten frames after the tap bring the bar to 10, one step a frame, and take about 0.17 seconds.
// With 2.8 more the wait stands at 2.97, still short of three seconds, and the last 0.1 carries it
// past.
TEST_F(Menu, OpensOnTapToPlayAndTheTapFillsTheBarAFrameAStepThenShowsTheMenuAfterThreeSeconds) {
    load();
    EXPECT_TRUE(shown("UI/Tap Panel"));
    EXPECT_FALSE(shown("UI/Main Menu Panel"));
    click("UI/Tap Panel/Tap Button");
    f.frames(10);
    EXPECT_FALSE(shown("UI/Tap Panel/Tap Button"));
    EXPECT_TRUE(shown("UI/Loading"));
    EXPECT_EQ(at("UI/Loading/Bar").getComponent<eng::Slider>()->value, 10);
    seconds(2.8);
    EXPECT_FALSE(shown("UI/Main Menu Panel"));
    seconds(0.1);
    EXPECT_TRUE(shown("UI/Main Menu Panel"));
    EXPECT_TRUE(shown("MainMenu Script"));
    EXPECT_FALSE(shown("UI/Tap Panel"));
    EXPECT_FALSE(shown("UI/Loading"));
    EXPECT_TRUE(f.platform.neverSleep());
    EXPECT_EQ(errors(), 0);
}

// toMainMenu() is the first showing, and going to the levels and back makes each further one. The
// saved counter holds the number of the next showing, so after nine it reads 10.
TEST_F(Menu, TheRatingPromptComesOnEveryThirdShowingUntilThePlayerRates) {
    load();
    toMainMenu();
    std::vector<int> prompted;
    for (int showing = 1; showing <= 9; ++showing) {
        if (showing > 1) {
            toLevels();
            levelsBack();
        }
        if (shown(kRate)) {
            prompted.push_back(showing);
            // The prompt has to be dismissed, or it would still be up at the next showing and be
            // recorded again.
            click(kRate + std::string("/Card/Later"));
        }
    }
    EXPECT_EQ(prompted, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(pref("ShowRateDialog"), 10);

    // Rated on a later prompt: never again.
    for (int showing = 10; showing <= 12; ++showing) {
        toLevels();
        levelsBack();
    }
    ASSERT_TRUE(shown(kRate));  // the 12th
    click(kRate + std::string("/Card/Rate"));
    EXPECT_FALSE(shown(kRate));
    EXPECT_EQ(pref("AlreadyRated"), 1);
    // Showings 15 and 18 would be due by the rule of three, so they are the ones that show the
    // rating is remembered.
    for (int showing = 13; showing <= 18; ++showing) {
        toLevels();
        levelsBack();
        EXPECT_FALSE(shown(kRate)) << showing;
    }
    EXPECT_EQ(errors(), 0);
}

// The counter starts at 3, when a prompt is due, and AlreadyRated at 2, which is neither unrated
// nor the 1 that rating saves. No prompt may appear, yet the showing is still counted and the
// counter moves to 4.
TEST_F(Menu, AnOddRatedValueSuppressesThePromptWithoutHidingIt) {
    f.prefs->setInt(game::keys::ShowRateDialog, 3);
    f.prefs->setInt(game::keys::AlreadyRated, 2);
    load();
    toMainMenu();
    EXPECT_FALSE(shown(kRate));
    EXPECT_EQ(pref("ShowRateDialog"), 4);
}

TEST_F(Menu, RatingOpensTheStorePageOrItsWebPageWhereThereIsNoStoreApp) {
    // Makes the first showing count as the third, so the prompt appears without going round the
    // menu.
    f.prefs->setInt(game::keys::ShowRateDialog, 3);
    f.platform.setStoreApp(false);  // a desktop
    load();
    toMainMenu();
    ASSERT_TRUE(shown(kRate));
    click(kRate + std::string("/Card/Rate"));
    ASSERT_EQ(f.platform.openedUrls().size(), 1u);
    EXPECT_EQ(f.platform.openedUrls()[0], "https://play.google.com/store/apps/details?id=com.studio.taxigame");

    f.platform.setStoreApp(true);
    // The dialog is gone once it has been answered, so the operation is called directly. The
    // opened addresses add up, which puts this one at index 1.
    call("Share Script", "ShareAndRate", "RateUs");
    ASSERT_EQ(f.platform.openedUrls().size(), 2u);
    EXPECT_EQ(f.platform.openedUrls()[1], "market://details?id=com.studio.taxigame");
}

TEST_F(Menu, TheOutsideLinksOpenTheirSettings) {
    // With no store app the web addresses are expected. They are recorded in the order of the
    // clicks, which the indexes below rely on.
    f.platform.setStoreApp(false);
    load();
    toMainMenu();
    click("UI/Main Menu Panel/More Games");
    click("UI/Main Menu Panel/Other Game");
    click("UI/Main Menu Panel/Social");
    const auto& urls = f.platform.openedUrls();
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0], "https://play.google.com/store/search?q=pub:Yellow+Lane+Games");
    EXPECT_EQ(urls[1], "https://play.google.com/store/apps/details?id=com.yellowlane.citybus");
    EXPECT_EQ(urls[2], "https://www.facebook.com/yellowlanegames");
}

TEST_F(Menu, HoldingBackKeepsTheExitDialogUpAndOnlyItsButtonsAnswerIt) {
    load();
    toMainMenu();
    // Pressed and not released, so the key stays down for the next 30 frames; a dialog that
    // toggled on every held frame would not stay up.
    frameWith([](eng::Input& in) { in.setKey(eng::Key::Escape, true); });
    f.frames(30);
    EXPECT_TRUE(shown(kExit));
    frameWith([](eng::Input& in) { in.setKey(eng::Key::Escape, false); });
    f.frames(30);
    EXPECT_TRUE(shown(kExit)) << "releasing the key does not close it";
    click(kExit + std::string("/Card/No"));
    f.frames(1);
    EXPECT_FALSE(shown(kExit));
    // No must close the dialog without asking the platform to quit; the second round, opened by
    // the Quit button, ends with Yes and does ask.
    EXPECT_FALSE(f.platform.quitRequested());
    click("UI/Main Menu Panel/Quit");
    EXPECT_TRUE(shown(kExit));
    click(kExit + std::string("/Card/Yes"));
    EXPECT_TRUE(f.platform.quitRequested());
}

// The first wait ends three seconds after the first click and the second would end one second
// later. At 3.1 seconds the panels have switched once; another 1.5 bring it to 4.6, past the
// second end.
TEST_F(Menu, PlayTwiceWithinTheWaitSwitchesTheSamePanelsTwice) {
    load();
    toMainMenu();
    click("UI/Main Menu Panel/Play");
    seconds(1);
    click("UI/Main Menu Panel/Play");
    seconds(2.1);
    EXPECT_TRUE(shown("UI/Level Selection Panel"));
    EXPECT_FALSE(shown("UI/Main Menu Panel"));
    EXPECT_FALSE(shown("UI/Loading Spinner"));
    seconds(1.5);  // the second wait ended with its owner switched off: nothing else changes
    EXPECT_TRUE(shown("UI/Level Selection Panel"));
    EXPECT_FALSE(shown("UI/Main Menu Panel"));
    EXPECT_EQ(errors(), 0);
}

TEST_F(Menu, ShareCopiesTheTextWhereThereIsNoShareSheetAndSaysSoForAMoment) {
    load();
    toMainMenu();
    click("UI/Main Menu Panel/Share");
    EXPECT_EQ(f.platform.shares(), 0) << "the request goes at the end of the frame";
    // The share request is sent as this frame ends, so the clipboard and the notice can be read
    // after it.
    f.frames(1);
    EXPECT_EQ(f.platform.shares(), 1);
    EXPECT_NE(f.platform.clipboard().find("https://play.google.com/store/apps/details?id=com.studio.taxigame"), std::string::npos);
    EXPECT_TRUE(shown("UI/Share Notice"));
    seconds(2.6);
    EXPECT_FALSE(shown("UI/Share Notice"));
    EXPECT_TRUE(logged("(Share Via)"));
}

TEST_F(Menu, TheSplashLoadsTheMenuAfterThreeSeconds) {
    // Installs the scenes itself, because load() would go straight to the main menu and skip the
    // splash.
    ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
    ASSERT_TRUE(f.engine.loadSceneNow("Splash"));
    // The scene is checked at 2.9 and at 3.1 seconds, on either side of the three-second wait.
    seconds(2.9);
    EXPECT_EQ(f.engine.scene()->name(), "Splash");
    seconds(0.2);
    EXPECT_EQ(f.engine.scene()->name(), "Mainmenu");
    EXPECT_TRUE(shown("UI/Tap Panel"));
}

}  // namespace

namespace {

TEST_F(Menu, TheLevelsPanelsTakeTheKeysToo) {
    ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
    ASSERT_TRUE(f.engine.loadSceneNow("Level1"));
    f.frames(5);
    eng::GameObject* objective = nullptr;
    // Searches the whole scene by name, so the test does not depend on where the dialog sits in
    // the level.
    for (eng::GameObject* o : scene().allObjects())
        if (o->name() == "Objective Dialog") objective = o;
    ASSERT_NE(objective, nullptr);
    // The dialog must be up before the key is pressed, or finding it closed afterwards would prove
    // nothing.
    ASSERT_TRUE(objective->activeInHierarchy());
    press(eng::Key::Enter);
    f.frames(2);
    EXPECT_FALSE(objective->activeInHierarchy()) << "Enter presses the objective's OK";
}

}  // namespace
