/*
 * Copies the held state of four buttons into a car's touch controls on each tick and clears them
 * when disabled. The `held` flags are set by UiSystem, so this only reads them.
 */
#include "engine/ui/touch_drive_controls.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/types.h"

namespace eng {

namespace {
bool held(const Ref<Button>& b) {
    const Button* p = b.get();
    return p && p->isLive() && p->held;
}
}  // namespace

void TouchDriveControls::tick() {
    // One failed search sets warned_, which stops both the search and the log line from repeating
    // on later ticks; a `car` assigned afterwards is still used.
    if (!car && !warned_) car = scene().findObjectOfType<PlayerCarInput>();
    PlayerCarInput* c = car.get();
    if (!c) {
        if (!warned_) log().error("ui", "TouchDriveControls on \"{}\": no PlayerCarInput to drive", gameObject().path());
        warned_ = true;
        return;
    }
    // The whole struct is replaced, so a released button writes false.
    c->touchControls = TouchControls{held(left), held(right), held(gas), held(brake)};
}

void TouchDriveControls::disabled() {
    // Hidden controls must not leave the car steering or on the gas.
    if (PlayerCarInput* c = car.get()) c->touchControls = TouchControls{};
}

void registerTouchDriveControls() {
    registerType<TouchDriveControls>("TouchDriveControls", false, [](TypeBuilder<TouchDriveControls>& t) {
        t.field("left", &TouchDriveControls::left).field("right", &TouchDriveControls::right);
        t.field("gas", &TouchDriveControls::gas).field("brake", &TouchDriveControls::brake);
        t.field("car", &TouchDriveControls::car);
    });
}

}  // namespace eng
