// Menus without a pointer: the arrow keys move the focus between a panel's buttons, Enter
// clicks, Escape clicks the panel's back button, a dialog on top takes the focus, and panels
// without KeyNavigation (a level's HUD) leave the keys alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "engine/ui/key_navigation.h"
#include "engine/ui/widgets.h"
#include "support/engine_fixture.h"

namespace {

// Logs the name passed to each call, so a test can check both which buttons were clicked and in
// what order.
class NavProbe : public eng::Script {
public:
    std::vector<std::string> clicks;
    void hit(std::string name) { clicks.push_back(std::move(name)); }
};

// Builds the panels and buttons for these tests. The buttons are bound to one shared probe, whose
// log therefore shows clicks from every panel in a single list.
struct Nav : ::testing::Test {
    Nav() {
        // The test framework builds a new fixture for each test, while a static's initializer runs
        // once per process. The type name is therefore registered a single time, however many
        // tests run.
        static bool once = [] {
            eng::registerType<NavProbe>("NavProbe", true, [](eng::TypeBuilder<NavProbe>& t) { t.op("hit", &NavProbe::hit); });
            return true;
        }();
        (void)once;
        probe = &f.scene.createObject("Probe").addComponent<NavProbe>();
    }
    testing_support::EngineFixture f;
    NavProbe* probe;

    // The binding passes the button's own name as the argument, so an entry in the probe's log
    // identifies the button that was clicked.
    eng::Button& button(eng::GameObject& parent, const std::string& name, eng::Vec2 at) {
        eng::GameObject& o = f.scene.createObject(name, &parent);
        auto& b = o.addComponent<eng::Button>();
        b.position = at;
        b.size = {80, 40};
        b.onClick.push_back(eng::Binding{&probe->gameObject(), "NavProbe", "hit", name});
        return b;
    }
    eng::GameObject& panel(const std::string& name, bool navigable = true) {
        eng::GameObject& p = f.scene.createObject(name);
        if (navigable) p.addComponent<eng::KeyNavigation>();
        return p;
    }
    // A key press takes two frames, down in the first and up in the second. The hook is cleared
    // before returning because its lambda captures the parameter k by reference, and a later frame
    // would read a dead variable.
    void frameWith(eng::Key k) {
        f.engine.onBeforeFrame = [&] { f.engine.input().setKey(k, true); };
        f.frames(1);
        f.engine.onBeforeFrame = [&] { f.engine.input().setKey(k, false); };
        f.frames(1);
        f.engine.onBeforeFrame = nullptr;
    }
    // No focus is reported as an empty string, so a test can compare the result with a button name
    // without a null check.
    std::string focused() {
        eng::Button* b = f.engine.ui().focused();
        return b ? b->gameObject().name() : "";
    }
};

TEST_F(Nav, ArrowsMoveToTheNearestButtonThatWayAndEnterClicksIt) {
    eng::GameObject& menu = panel("Menu");
    // A plus of buttons round a centre one.
    eng::Button& centre = button(menu, "Centre", {0, 0});
    button(menu, "Up", {0, 100});
    button(menu, "Down", {0, -100});
    button(menu, "Left", {-150, 0});
    button(menu, "Right", {150, 0});
    button(menu, "Far Right Up", {300, 60});
    menu.getComponent<eng::KeyNavigation>()->first = &centre;
    f.frames(1);
    EXPECT_EQ(focused(), "");
    frameWith(eng::Key::Up);  // the first key shows the focus on the panel's first button
    EXPECT_EQ(focused(), "Centre");
    EXPECT_TRUE(centre.focused);
    frameWith(eng::Key::Up);
    EXPECT_EQ(focused(), "Up");
    frameWith(eng::Key::Up);
    EXPECT_EQ(focused(), "Up") << "nothing further up: the focus stays";
    // Down goes from Up back to Centre, and Right then picks the button at x 150 over the one at x
    // 300.
    frameWith(eng::Key::Down);
    frameWith(eng::Key::Right);
    EXPECT_EQ(focused(), "Right");
    // From x 150 the one button further right is at x 300 and 60 higher, so a move need not be
    // along a straight row.
    frameWith(eng::Key::Right);
    EXPECT_EQ(focused(), "Far Right Up");
    frameWith(eng::Key::Enter);
    EXPECT_EQ(probe->clicks, std::vector<std::string>{"Far Right Up"});
}

TEST_F(Nav, EnterWithNothingFocusedClicksTheFirstButtonAndEscapeClicksBack) {
    eng::GameObject& menu = panel("Menu");
    eng::Button& play = button(menu, "Play", {0, 0});
    eng::Button& back = button(menu, "Back", {-300, 200});
    menu.getComponent<eng::KeyNavigation>()->first = &play;
    menu.getComponent<eng::KeyNavigation>()->back = &back;
    // Enter acts at once here, unlike a first arrow key, which is spent on showing the focus.
    frameWith(eng::Key::Enter);
    frameWith(eng::Key::Escape);
    EXPECT_EQ(probe->clicks, (std::vector<std::string>{"Play", "Back"}));
}

TEST_F(Nav, ADialogOnTopTakesTheFocusAndGivesItBack) {
    eng::GameObject& menu = panel("Menu");
    button(menu, "Play", {0, 0});
    eng::GameObject& dialog = panel("Dialog");
    button(dialog, "OK", {0, -50});
    // Hidden before the first frame, so the menu is the one panel the Down key can reach.
    dialog.setActive(false);
    frameWith(eng::Key::Down);
    EXPECT_EQ(focused(), "Play");
    // No key is pressed after this: one plain frame is enough to move the focus onto the dialog,
    // and likewise to give it back once the dialog closes.
    dialog.setActive(true);
    f.frames(1);
    EXPECT_EQ(focused(), "OK");
    frameWith(eng::Key::Up);
    EXPECT_EQ(focused(), "OK") << "the menu under the dialog is out of reach";
    dialog.setActive(false);
    f.frames(1);
    EXPECT_EQ(focused(), "Play");
}

TEST_F(Nav, KeysAreLeftAloneWithoutANavigablePanelAndThePointerHidesTheFocus) {
    eng::GameObject& hud = panel("HUD", false);
    eng::Button& pedal = button(hud, "Gas", {0, 0});
    frameWith(eng::Key::Enter);
    frameWith(eng::Key::Right);
    EXPECT_TRUE(probe->clicks.empty());
    EXPECT_FALSE(pedal.focused);

    // A navigable panel added beside the HUD makes the same keys work, which shows that the panel
    // was what was lacking before.
    eng::GameObject& menu = panel("Menu");
    eng::Button& play = button(menu, "Play", {0, 200});
    frameWith(eng::Key::Down);
    EXPECT_TRUE(play.focused);
    f.engine.onBeforeFrame = [&] { f.engine.input().pointerPress({10, 10}); };
    f.frames(1);
    f.engine.onBeforeFrame = [&] { f.engine.input().pointerRelease({10, 10}); };
    f.frames(1);
    f.engine.onBeforeFrame = nullptr;
    EXPECT_FALSE(play.focused);
}

}  // namespace
