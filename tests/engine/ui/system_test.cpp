// UI layout on the reference screen and pointer handling (buttons, sliders, drag relays), headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/script.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "support/engine_fixture.h"

using testing_support::EngineFixture;

namespace {

/// What the widgets' bindings call.
class UiProbe : public eng::Script {
public:
    // Kept in call order, so comparing the whole list also catches extra or repeated calls.
    std::vector<std::string> calls;
    void press() { calls.push_back("press"); }
    // std::to_string writes six decimals and the first four characters are kept: 7.5 gives "7.50",
    // while 10 gives "10.0".
    void level(float v) { calls.push_back("level " + std::to_string(v).substr(0, 4)); }
};

// The type and operation names given here are the strings that bindings use to find them, so they
// must match the ones in bindingTo and in the tests.
void registerProbe() {
    eng::registerType<UiProbe>("UiProbe", true, [](eng::TypeBuilder<UiProbe>& t) {
        t.op("press", &UiProbe::press).op("level", &UiProbe::level);
    });
}

// The operation is named by text, so a misspelt one still compiles and shows up only when the
// binding is checked or run.
eng::Binding bindingTo(eng::GameObject& target, const char* op) {
    eng::Binding b;
    b.target = &target;
    b.component = "UiProbe";
    b.operation = op;
    return b;
}

/// Reference-pixel rect for an element anchored at one point.
template <class W>
W& widget(eng::GameObject& o, eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
    W& w = o.addComponent<W>();
    // With both anchors and the pivot equal, the element's own corner is pinned to the same corner
    // of the screen. Anchor {1, 0} with position {-10, 10} and width 100 on an 800-wide screen
    // gives x = 800 - 10 - 100 = 690.
    w.anchorMin = w.anchorMax = w.pivot = anchor;
    w.position = position;
    w.size = size;
    return w;
}

// A base class rather than a line in the fixture's constructor: bases are built before members, so
// the type is registered by the time the fixture's probe member is added as a component.
struct ProbeType {
    ProbeType() { registerProbe(); }
};

// At 800x480 one reference pixel is one screen pixel, so tests that keep this size can use the
// same numbers for widget positions and for pointer positions.
struct UiFixture : ::testing::Test, ProbeType {
    UiFixture() { f.platform.setScreenSize({800, 480}); }
    EngineFixture f;
    // Members are initialised in the order they are declared, so the engine fixture must stay
    // above this object, and this object above the probe that is added to it.
    eng::GameObject& probeObject = f.scene.createObject("Probe");
    UiProbe& probe = probeObject.addComponent<UiProbe>();

    eng::Button& button(const char* name, eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size = {100, 60}) {
        auto& o = f.scene.createObject(name);
        auto& b = widget<eng::Button>(o, anchor, position, size);
        b.onClick.push_back(bindingTo(probeObject, "press"));
        return b;
    }
    /// A press and a release in two frames, at screen pixels (origin bottom-left).
    void tap(eng::Vec2 p) {
        f.engine.onBeforeFrame = [&] { f.engine.input().pointerPress(p); };
        f.engine.frame();
        f.engine.onBeforeFrame = [&] { f.engine.input().pointerRelease(p); };
        f.engine.frame();
        // The hooks above hold p by reference, so none may be left installed when this returns.
        f.engine.onBeforeFrame = nullptr;
    }
};

// --- layout ----------------------------------------------------------------------------------

struct AnchorCase {
    glm::ivec2 screen;
    eng::Vec2 anchor, position, size;
    eng::Rect expected;  // screen pixels, y up
};

TEST(UiLayout, AnchorsKeepElementsAtTheirEdgesOnEveryAspectRatio) {
    EngineFixture f;
    const AnchorCase cases[] = {
        // Reference screen: one reference pixel is one screen pixel.
        {{800, 480}, {1, 0}, {-10, 10}, {100, 50}, {690, 10, 100, 50}},
        // 16:9 at 720 lines: scale 1.5; the right edge stays 15 px from the right.
        {{1280, 720}, {1, 0}, {-10, 10}, {100, 50}, {1115, 15, 150, 75}},
        // 21:9 phone: scale 2.25, the screen is 1066.7 reference pixels wide.
        {{2400, 1080}, {1, 1}, {-10, -10}, {100, 50}, {2152.5f, 945, 225, 112.5f}},
        // 4:3: narrower than the reference, so scaled by the width (0.8) and the whole 800
        // reference pixels fit; centred elements stay centred.
        {{640, 480}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {280, 220, 80, 40}},
        {{1024, 768}, {1, 0}, {-10, 10}, {100, 50}, {883.2f, 12.8f, 128, 64}},
        {{1280, 720}, {0, 1}, {20, -20}, {200, 40}, {30, 630, 300, 60}},
    };
    // The smaller of the two ratios to 800x480 sets the scale. For 1024x768 these are 1.28 and
    // 1.6, so 1.28 is used: the 100-wide element becomes 128 wide and ends 12.8 from the right,
    // which puts x at 1024 - 12.8 - 128 = 883.2.
    for (const AnchorCase& c : cases) {
        auto& o = f.scene.createObject("W");
        widget<eng::Image>(o, c.anchor, c.position, c.size);
        const auto items = eng::layoutUi(f.scene, eng::UiScreen::of(c.screen));
        ASSERT_EQ(items.size(), 1u);
        const eng::Rect& r = items[0].pixels;
        // Adds the screen size to a failure message, since the checks in this loop are otherwise
        // the same for every case.
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        EXPECT_NEAR(r.x, c.expected.x, 0.01);
        EXPECT_NEAR(r.y, c.expected.y, 0.01);
        EXPECT_NEAR(r.width, c.expected.width, 0.01);
        EXPECT_NEAR(r.height, c.expected.height, 0.01);
        f.scene.destroy(o);
        // Destroyed objects go at the end of a frame. Without this frame the next case would lay
        // out the old element as well and fail the check for exactly one item.
        f.frames(1);
    }
}

TEST(UiLayout, StretchedChildrenFillTheirParentAndInactiveSubtreesAreLeftOut) {
    EngineFixture f;
    auto& panel = f.scene.createObject("Panel");
    // Covers x 100 to 500 and y 50 to 250, the area the child below is measured against.
    widget<eng::Image>(panel, {0, 0}, {100, 50}, {400, 200});
    auto& fill = f.scene.createObject("Fill", &panel);
    auto& img = fill.addComponent<eng::Image>();
    img.anchorMin = {0, 0};
    img.anchorMax = {1, 1};
    // When the anchors are spread apart, the size is added to the anchored span instead of being
    // the size itself: 400 - 20 = 380 wide and 200 - 20 = 180 high, starting at 100 + 10 = 110 and
    // 50 + 10 = 60.
    img.size = {-20, -20};  // a 10 px margin all round
    auto& hidden = f.scene.createObject("Hidden", &panel);
    hidden.addComponent<eng::Text>();
    hidden.setActive(false);

    const auto items = eng::layoutUi(f.scene, eng::UiScreen::of({800, 480}));
    // The panel and its fill. The hidden text would have been a third item.
    ASSERT_EQ(items.size(), 2u);
    // The parent is listed before its child, so the fill is the second item.
    EXPECT_EQ(items[1].element, &img);
    EXPECT_FLOAT_EQ(items[1].rect.x, 110);
    EXPECT_FLOAT_EQ(items[1].rect.y, 60);
    EXPECT_FLOAT_EQ(items[1].rect.width, 380);
    EXPECT_FLOAT_EQ(items[1].rect.height, 180);
}

// --- buttons ---------------------------------------------------------------------------------

TEST_F(UiFixture, TapAtAScaledPositionClicksTheButtonUnderIt) {
    f.platform.setScreenSize({1280, 720});
    eng::Button& left = button("Left", {0, 0}, {20, 20});
    eng::Button& right = button("Right", {1, 0}, {-20, 20});
    // A different operation with an argument lets the log tell the two buttons apart, as the left
    // one keeps the fixture's plain "press".
    right.onClick[0].operation = "level";
    right.onClick[0].argument = 1.0f;
    // The right button's reference rect is x 733..833 of an 853-wide screen, scaled by 1.5.
    tap({1280 - 30 * 1.5f - 10, 40});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"level 1.00"}));
    probe.calls.clear();
    // x is 55 on the screen, inside the left button, which covers 20 to 120 in reference pixels
    // and so 30 to 180 after scaling by 1.5.
    tap({30 * 1.5f + 10, 40});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"press"}));
    EXPECT_FALSE(left.held);
}

TEST_F(UiFixture, AClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    eng::Button& b = button("B", {0.5f, 0.5f}, {0, 0});
    // The button covers x 350 to 450 and y 210 to 270, so the first point is its centre and the
    // second is well clear of it.
    const eng::Vec2 inside{400, 240}, outside{100, 100};

    f.engine.onBeforeFrame = [&] { f.engine.input().pointerPress(inside); };
    f.engine.frame();
    EXPECT_TRUE(b.held);
    f.engine.onBeforeFrame = [&] { f.engine.input().pointerRelease(outside); };
    f.engine.frame();
    EXPECT_FALSE(b.held);
    EXPECT_TRUE(probe.calls.empty()) << "released elsewhere: no click";

    tap(outside);
    EXPECT_TRUE(probe.calls.empty());

    // The same tap is repeated with the button not interactable, then inactive, then restored. The
    // final click shows that those two states were what blocked it, not the position of the tap.
    b.interactable = false;
    tap(inside);
    EXPECT_TRUE(probe.calls.empty());
    b.interactable = true;
    b.gameObject().setActive(false);
    tap(inside);
    EXPECT_TRUE(probe.calls.empty());
    b.gameObject().setActive(true);
    tap(inside);
    EXPECT_EQ(probe.calls.size(), 1u);
}

TEST_F(UiFixture, TheTopmostButtonTakesThePointer) {
    button("Under", {0.5f, 0.5f}, {0, 0});
    eng::Button& over = button("Over", {0.5f, 0.5f}, {20, 0});
    over.onClick[0].operation = "level";
    over.onClick[0].argument = 2.0f;
    // The lower button covers x 350 to 450 and the upper one 370 to 470, so 410 lies in both. The
    // one created later gets the click, and the one beneath gets none.
    tap({410, 240});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"level 2.00"}));
}

TEST_F(UiFixture, TwoTouchesHoldTwoPedalsAtOnceAndLetGoWhenTheyLift) {
    eng::Button& gas = button("Gas", {1, 0}, {-10, 10});
    eng::Button& steer = button("SteerLeft", {0, 0}, {10, 10});
    auto& in = f.engine.input();
    // Both fingers go down within one frame, so neither pedal has a head start on the other.
    f.engine.onBeforeFrame = [&] {
        in.touch(1, eng::TouchPhase::Began, {750, 40});
        in.touch(2, eng::TouchPhase::Began, {50, 40});
    };
    f.engine.frame();
    EXPECT_TRUE(gas.held);
    EXPECT_TRUE(steer.held);
    // Capture is asked for by touch id, so other code can tell that this finger belongs to the
    // interface.
    EXPECT_TRUE(f.engine.ui().captured(1));
    f.engine.onBeforeFrame = [&] { in.touch(2, eng::TouchPhase::Ended, {50, 40}); };
    f.engine.frame();
    EXPECT_TRUE(gas.held) << "the other finger still holds the gas";
    EXPECT_FALSE(steer.held);
    // Switching the pedal off lets go of it even though the finger stays down.
    f.engine.onBeforeFrame = nullptr;
    gas.gameObject().setActive(false);
    f.engine.frame();
    EXPECT_FALSE(gas.held);
    // The finger has not lifted since its press, and no new touch is sent. Holding the pedal again
    // would take a fresh Began.
    gas.gameObject().setActive(true);
    f.engine.frame();
    EXPECT_FALSE(gas.held) << "a finger that was already down does not press what it slides onto";
}

TEST_F(UiFixture, TouchZeroMirrorsThePointerSoAMouseClickCountsOnce) {
    button("B", {0.5f, 0.5f}, {0, 0});
    auto& in = f.engine.input();
    // The same press arrives by both routes in one frame, as pointer and as touch 0. Counting each
    // of them would log two clicks.
    f.engine.onBeforeFrame = [&] {
        in.pointerPress({400, 240});
        in.touch(0, eng::TouchPhase::Began, {400, 240});
    };
    f.engine.frame();
    f.engine.onBeforeFrame = [&] {
        in.pointerRelease({400, 240});
        in.touch(0, eng::TouchPhase::Ended, {400, 240});
    };
    f.engine.frame();
    EXPECT_EQ(probe.calls.size(), 1u);
}

TEST_F(UiFixture, AClickThatDestroysItsButtonDoesNotCrash) {
    eng::Button& b = button("B", {0.5f, 0.5f}, {0, 0});
    eng::Binding missing;
    missing.component = "UiProbe";
    missing.operation = "press";  // no target: logged, and the next binding still runs
    // Put in front of the fixture's own binding so that it is met first. At the end of the list it
    // could not show that a failure leaves later bindings running.
    b.onClick.insert(b.onClick.begin(), missing);
    tap({400, 240});
    EXPECT_EQ(probe.calls.size(), 1u);
    // The second tap lands where the button was, and the count must stay at one.
    f.scene.destroy(b.gameObject());
    tap({400, 240});
    EXPECT_EQ(probe.calls.size(), 1u);
}

// --- sliders and drag relays ---------------------------------------------------------------

TEST_F(UiFixture, PressingAndDraggingASliderSetsItsValueAndCallsTheBinding) {
    auto& o = f.scene.createObject("Volume");
    auto& s = widget<eng::Slider>(o, {0.5f, 0.5f}, {0, 0}, {200, 40});  // x 300..500
    s.minValue = 0;
    s.maxValue = 10;
    s.onValueChanged.push_back(bindingTo(probeObject, "level"));
    auto& in = f.engine.input();
    // 450 is 150 of 200 pixels along the slider, or 0.75, and 0.75 of the range 0 to 10 is 7.5.
    f.engine.onBeforeFrame = [&] { in.pointerPress({450, 240}); };
    f.engine.frame();
    EXPECT_FLOAT_EQ(s.value, 7.5f);
    // This point is right of the slider and above it, even off the 800-wide screen. A drag that
    // began on the slider goes on following the pointer there.
    f.engine.onBeforeFrame = [&] { in.pointerMove({900, 300}); };
    f.engine.frame();
    EXPECT_FLOAT_EQ(s.value, 10) << "clamped at the end";
    f.engine.onBeforeFrame = [&] { in.pointerRelease({900, 300}); };
    f.engine.frame();
    // Two entries for three pointer events: the release leaves the value at 10 and so calls
    // nothing.
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"level 7.50", "level 10.0"}));
    s.wholeNumbers = true;
    // Setting the value from code calls the binding too. 3.4 is rounded to 3, a change from 10,
    // which makes the third call.
    s.setValue(3.4f);
    EXPECT_FLOAT_EQ(s.value, 3);
    // Rounds to 3 again, so the comparison that matters is made on the rounded value.
    s.setValue(3.2f);
    EXPECT_EQ(probe.calls.size(), 3u) << "no call when the value stays the same";
}

TEST_F(UiFixture, DragRelayReportsMovementThenTheEndToLiveListenersOnly) {
    auto& o = f.scene.createObject("Orbit");
    auto& relay = o.addComponent<eng::PointerDragRelay>();
    // Anchors at opposite corners with a zero size make the relay cover the whole screen, so a
    // press anywhere starts a drag.
    relay.anchorMin = {0, 0};
    relay.anchorMax = {1, 1};
    relay.size = {0, 0};
    std::vector<eng::Vec2> drags;
    int ends = 0;
    auto& listenerObject = f.scene.createObject("Camera");
    auto& owner = listenerObject.addComponent<UiProbe>();
    // The component passed as owner ties the listener's life to its own. The other two listeners
    // are given no owner and stay for as long as the relay does.
    relay.addDragListener([&](const eng::PointerDrag& d) { drags.push_back(d.delta); }, &owner);
    relay.addEndDragListener([&](const eng::PointerDrag&) { ++ends; });
    relay.addDragListener([](const eng::PointerDrag&) { throw std::runtime_error("listener fault"); });

    auto& in = f.engine.input();
    f.engine.onBeforeFrame = [&] { in.pointerPress({100, 100}); };
    f.engine.frame();
    f.engine.onBeforeFrame = [&] { in.pointerMove({130, 90}); };
    f.engine.frame();
    f.engine.onBeforeFrame = [&] { in.pointerRelease({130, 90}); };
    f.engine.frame();
    // One report from three pointer events: the press and the release do not count as movement.
    ASSERT_EQ(drags.size(), 1u) << "a throwing listener does not stop the others";
    // The delta is the movement, not the position: 130 - 100 = 30 and 90 - 100 = -10.
    EXPECT_EQ(drags[0], eng::Vec2(30, -10));
    EXPECT_EQ(ends, 1);

    f.scene.destroy(listenerObject);
    // Gives the destroyed object a frame to be removed before the next drag starts.
    f.frames(1);
    f.engine.onBeforeFrame = [&] { in.pointerPress({100, 100}); };
    f.engine.frame();
    f.engine.onBeforeFrame = [&] { in.pointerMove({120, 100}); };
    f.engine.frame();
    EXPECT_EQ(drags.size(), 1u) << "the destroyed owner's listener is gone";
    // Three were added. The one whose owner was destroyed has been dropped, which leaves the end
    // listener and the throwing one.
    EXPECT_EQ(relay.listenerCount(), 2u);
}

TEST_F(UiFixture, ADragListenerWhoseOwnerIsDestroyedThisFrameIsNotCalled) {
    auto& o = f.scene.createObject("Orbit");
    auto& relay = o.addComponent<eng::PointerDragRelay>();
    relay.anchorMin = {0, 0};
    relay.anchorMax = {1, 1};
    relay.size = {0, 0};
    auto& doomed = f.scene.createObject("Old Camera");
    auto& owner = doomed.addComponent<UiProbe>();
    int calls = 0;
    // The first listener destroys the second one's owner, whose removal waits for the frame's end.
    relay.addDragListener([&](const eng::PointerDrag&) { f.scene.destroy(doomed); });
    // Must be added after the listener that destroys the owner. In the other order it would be
    // called first, while its owner was still alive.
    relay.addDragListener([&](const eng::PointerDrag&) { ++calls; }, &owner);
    relay.addEndDragListener([&](const eng::PointerDrag&) { ++calls; }, &owner);

    auto& in = f.engine.input();
    f.engine.onBeforeFrame = [&] { in.pointerPress({100, 100}); };
    f.engine.frame();
    // Movement and release share a frame, so both reports fall in the gap between the owner being
    // destroyed and its removal at the end of that frame.
    f.engine.onBeforeFrame = [&] {
        in.pointerMove({130, 90});
        in.pointerRelease({130, 90});
    };
    f.engine.frame();
    EXPECT_EQ(calls, 0) << "no drag or end of drag into an owner on its way out";
}

}  // namespace

namespace {

TEST(UiBindings, BrokenOnesAreReportedWhenTheSceneStartsAndTheRestStillClick) {
    // This test does not use the fixture above, so it has to register the probe type itself.
    registerProbe();
    EngineFixture f;
    // The log is shared, so lines from earlier tests would otherwise be counted in the exact
    // number of errors below.
    eng::log().clearCaptured();
    auto s = std::make_unique<eng::Scene>(f.engine, "Panels", -1);
    eng::GameObject& target = s->createObject("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::GameObject& panel = s->createObject("Panel");
    panel.setActive(false);  // a hidden panel is checked too
    auto& good = s->createObject("Good", &panel).addComponent<eng::Button>();
    good.onClick = {bindingTo(target, "press")};
    auto& typo = s->createObject("Typo", &panel).addComponent<eng::Button>();
    // The last letter is left off on purpose: the component is found but has no such operation.
    // The button further down has the other fault, a target without the component.
    typo.onClick = {bindingTo(target, "pres")};
    auto& elsewhere = s->createObject("Elsewhere").addComponent<eng::Button>();
    eng::Binding noComponent = bindingTo(panel, "press");
    elsewhere.onClick = {noComponent};
    // Starting the scene is what runs the check, with no click needed. Ownership moves to the
    // engine, but the scene object stays where it is, so the references taken above remain valid.
    f.engine.setScene(std::move(s));

    std::vector<std::string> reported;
    for (const std::string& l : eng::log().captured())
        if (l.find("error:") != std::string::npos) reported.push_back(l);
    // Stops the test on a mismatch, because the lines below index into the list.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].find("button \"Panel/Typo\" calls UiProbe.pres, but UiProbe has no operation \"pres\""),
              std::string::npos)
        << reported[0];
    EXPECT_NE(reported[1].find("\"Panel\" has no UiProbe"), std::string::npos) << reported[1];
    // Clicked directly from code, so the inactive panel does not stand in the way as it would for
    // a pointer.
    good.click();
    EXPECT_EQ(probe.calls, std::vector<std::string>{"press"});
}

}  // namespace
