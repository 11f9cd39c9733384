// SDL events into the engine's input and UI: the mouse as pointer and touch 0, fingers as
// touches, keys, and the platform's link and vibration services. Events are pushed into SDL's
// queue of a hidden (offscreen when there is no display) window.
#ifdef TAXI_HAVE_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"
#include "engine/window/desktop.h"
#include "support/hidden_window.h"

namespace {

// Pushes hand-made SDL events into the queue, runs engine frames and checks what they become in
// the input state and the UI. The fixture opens a hidden window with one button, whose onClick is
// bound by name to a click counter, and its helpers fill in and queue the events. Queued events
// are handled when the engine runs a frame, so each check comes after a push and a frame.
class ClickCounter : public eng::Script {
public:
    int clicks = 0;
    void click() { ++clicks; }
};

struct SdlInput : ::testing::Test {
    void SetUp() override {
        eng::registerEngineTypes();
        // The type name and the op name registered here must match the strings in the button's
        // Binding below, which reaches the counter by name.
        eng::registerType<ClickCounter>("ClickCounter", true, [](eng::TypeBuilder<ClickCounter>& t) { t.op("click", &ClickCounter::click); });
        hidden = std::make_unique<testing_support::HiddenWindow>(glm::ivec2{400, 240});
        ASSERT_TRUE(hidden->window) << hidden->error;
        window = hidden->window.get();
        engine = hidden->engine.get();
        eng::Scene& scene = engine->newScene();
        auto& o = scene.createObject("Gas");
        counter = &o.addComponent<ClickCounter>();
        button = &o.addComponent<eng::Button>();  // 100 x 30 reference pixels in the middle
        button->onClick.push_back(eng::Binding{&o, "ClickCounter", "click", {}});
        // Opening the window queues events of its own; dropping them leaves only what the test
        // pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window, so x and y run from 0 to 1 and (0.5,
    // 0.5) is the middle.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<testing_support::HiddenWindow> hidden;
    eng::DesktopWindow* window = nullptr;
    eng::Engine* engine = nullptr;
    ClickCounter* counter = nullptr;
    eng::Button* button = nullptr;
};

TEST_F(SdlInput, TheMouseIsThePointerAndTouchZeroWithYUp) {
    mouse(SDL_MOUSEBUTTONDOWN, 200, 116);  // window y runs down
    engine->frame();
    const eng::Input& in = engine->input();
    EXPECT_TRUE(in.pointerDown());
    // 240 - 116 = 124. The point is 4 pixels off the middle row, still on the button, so a missing
    // flip would show.
    EXPECT_EQ(in.pointerPosition(), eng::Vec2(200, 124));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].id, 0);
    EXPECT_TRUE(button->held);
    mouse(SDL_MOUSEBUTTONUP, 200, 116);
    engine->frame();
    EXPECT_FALSE(button->held);
    EXPECT_EQ(counter->clicks, 1) << "counted once although it is both pointer and touch 0";
}

TEST_F(SdlInput, FingersBecomeTouchesTheFirstAlsoThePointer) {
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f);
    engine->frame();
    const eng::Input& in = engine->input();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].id, 0);
    EXPECT_EQ(in.touches()[1].id, 1);
    // 0.1 * 400 = 40 across, and (1 - 0.9) * 240 = 24 up from the bottom.
    EXPECT_NEAR(in.touches()[1].position.x, 40, 1e-3);
    EXPECT_NEAR(in.touches()[1].position.y, 24, 1e-3);
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(button->held);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    engine->frame();
    EXPECT_EQ(counter->clicks, 1);
    // Finger 78 is still down with id 1, yet the pointer is released, because it followed the
    // first finger only.
    EXPECT_FALSE(in.pointerHeld());
    finger(SDL_FINGERDOWN, 79, 0.5f, 0.2f);
    engine->frame();
    EXPECT_EQ(in.touches().back().id, 0) << "the freed id 0 is taken again";
}

TEST_F(SdlInput, KeysEscapeIsBackAndUnsafeLinksAreRefused) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_a);
    engine->frame();
    EXPECT_TRUE(engine->input().keyDown(eng::Key::Escape));
    EXPECT_TRUE(engine->input().key(eng::Key::A));
    key(SDL_KEYUP, SDLK_ESCAPE);
    engine->frame();
    EXPECT_TRUE(engine->input().keyUp(eng::Key::Escape));

    eng::Platform& p = window->platform();
    EXPECT_FALSE(p.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(p.openUrl("https://example.com/a b"));
    EXPECT_FALSE(p.openUrl("market://details?id=com.studio.taxigame")) << "no store app on a desktop";
    // Clearing first makes sure the last captured line comes from vibrate() and not from an
    // earlier step.
    eng::log().clearCaptured();
    p.vibrate();  // no gamepad here
    ASSERT_FALSE(eng::log().captured().empty());
    EXPECT_NE(eng::log().captured().back().find("vibrate"), std::string::npos);
    p.setNeverSleep(true);
    EXPECT_TRUE(p.neverSleep());
    EXPECT_EQ(p.screenSize(), glm::ivec2(400, 240));
    p.quit();
    EXPECT_TRUE(p.quitRequested());
}

TEST_F(SdlInput, AGamepadAnnouncedTwiceSteersOnce) {
    // SDL announces the pads present at start although the platform opened them already.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the hidden window has no focus
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_TRUE(stick);
    SDL_Event again{};
    again.type = SDL_CONTROLLERDEVICEADDED;
    // In an added event, which holds the device index, not the instance id, so the index from the
    // attach call fits.
    again.cdevice.which = index;
    SDL_PushEvent(&again);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 16384);  // half way right
    engine->frame();
    engine->frame();
    // 16384 of 32767 is about 0.5. Taking off 0.15 and stretching the rest gives 0.35 / 0.85,
    // about 0.41; a pad counted twice would give about 0.82.
    EXPECT_NEAR(engine->input().gamepadSteer(), (0.5f - 0.15f) / 0.85f, 0.01f);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    // The engine learns that the pad is gone from SDL while running this frame, so the steering is
    // read only after it.
    engine->frame();
    EXPECT_EQ(engine->input().gamepadSteer(), 0) << "a pad that is gone steers no more";
}

}  // namespace
#endif
