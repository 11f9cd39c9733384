#pragma once
// The shipped "Mainmenu" scene in a headless engine with an in-memory store: the front end's
// stories run against the real panels, dialogs and bindings.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/widgets.h"
#include "support/taxi_fixture.h"

namespace testing_support {

struct Menu : ::testing::Test {
    Menu() { eng::log().clearCaptured(); }
    GameTypes types;
    EngineFixture f;

    void load() {
        ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
        ASSERT_TRUE(f.engine.loadSceneNow("Mainmenu"));
    }
    eng::Scene& scene() { return *f.engine.scene(); }
    eng::GameObject& at(const std::string& path) {
        eng::GameObject* o = scene().findPath(path).get();
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    /// A bound operation, as the button or a scene event calls it.
    bool call(const std::string& path, const std::string& component, const std::string& op, eng::OpArg arg = {}) {
        eng::GameObject& o = at(path);
        eng::Component* c = o.findComponent(component);
        if (!c) {
            ADD_FAILURE() << "no " << component << " on " << path;
            return false;
        }
        return scene().callOperation(*c, op, arg);
    }
    /// Clicks the button at `path` through its bindings.
    void click(const std::string& path) {
        for (const eng::Binding& b : at(path).getComponent<eng::Button>()->onClick) eng::invoke(b);
    }
    void seconds(double s) { f.frames(framesIn(s)); }
    /// One frame whose input `fn` sets, as a device would after the frame began.
    template <class F>
    void frameWith(F fn) {
        f.engine.onBeforeFrame = [&] { fn(f.engine.input()); };
        f.frames(1);
        f.engine.onBeforeFrame = nullptr;
    }
    /// A key pressed for one frame and released the next.
    void press(eng::Key k) {
        frameWith([k](eng::Input& in) { in.setKey(k, true); });
        frameWith([k](eng::Input& in) { in.setKey(k, false); });
    }
    std::string text(const std::string& path) { return at(path).getComponent<eng::Text>()->text; }
    int pref(const char* key) { return f.prefs->getInt(key); }
    bool logged(const std::string& part) {
        for (const std::string& l : eng::log().captured())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int errors() {
        int n = 0;
        for (const std::string& l : eng::log().captured()) n += l.find("] error: ") != std::string::npos;
        return n;
    }

    /// From the tap-to-play panel to the main menu (the first showing).
    void toMainMenu() {
        click("UI/Tap Panel/Tap Button");
        seconds(3.1);
    }
    void toLevels() {
        click("UI/Main Menu Panel/Play");
        seconds(3.1);
    }
    void levelsBack() {
        click("UI/Level Selection Panel/Back");
        seconds(1.1);
    }
    void toGarage() { click("UI/Main Menu Panel/Garage"); f.frames(1); }
};

}  // namespace testing_support
