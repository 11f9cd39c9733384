/*
 * Turns touch or mouse drags into a wheel angle, draws the wheel and sends the angle to the
 * vehicle in play. created() settles which vehicle that is; firstFrame() then lays out the wheel
 * and reads the platform code that tick() needs. While not paused, tick() follows the screen size,
 * takes input, springs back and steers, in that order. The input handlers and the spring-back
 * share total and isMouseUp. GUI rectangles run y down and pointer positions y up.
 */
#include "game/controls/Rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/platform.h"
#include "engine/vehicle/car_controller.h"
#include "game/controls/VehicleSpec.h"
#include "game/controls/vehicle_choice.h"
#include "game/state/contract.h"
#include "game/state/keys.h"
#include "game/state/vehicles.h"
#include "game/taxi/DriveScript.h"

namespace game {

namespace {
// Screens smaller than this on either side are not laid out (a minimised window, a zero-size
// surface): the wheel keeps its last layout, so it stays usable and still springs back.
constexpr int kSmallestScreen = 32;
constexpr glm::ivec2 kReferenceScreen{800, 480};

bool finite(eng::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

Rotation::Rotation() { driveScript.setLabel("driveScript"); }

// --- maths --------------------------------------------------------------------------------------

float Rotation::GetAngleOfLineBetweenTwoPoints(eng::Vec2 a, eng::Vec2 b) {
    // The factor is 180/pi, from radians to degrees.
    return std::atan2(b.y - a.y, b.x - a.x) * 57.295776f;
}

float Rotation::turnBetween(float previousAngle, float newestAngle) {
    // Must come before the casts: converting NaN or infinity to int is undefined.
    if (!std::isfinite(previousAngle) || !std::isfinite(newestAngle)) return 0;
    const int c = static_cast<int>(newestAngle);
    const int d = static_cast<int>(previousAngle);
    // The casts drop the fraction: from 50.7 to 47.2 the wheel turns 50 - 47 = 3 degrees
    // clockwise.
    if (c == d) return 0;
    // Clockwise on screen lowers the finger's angle and raises the wheel's.
    if ((c < 0 && d < 0) || (c >= 1 && d >= 1)) return static_cast<float>(d - c);
    return 0;
}

float Rotation::springBack(float value, float width, bool& returning) {
    // At a width of 800 the step is 14 degrees: 20 goes to 6, and the next call would reach -8, so
    // it stops at 0 and clears returning.
    const float step = kSpringBackPerWidth * width;
    if (value > 0) {
        value -= step;
        if (value < 0) {
            value = 0;
            returning = false;
        }
    } else if (value < 0) {
        value += step;
        if (value > 0) {
            value = 0;
            returning = false;
        }
    }
    return value;
}

eng::Vec2 Rotation::centre() const {
    // Flips the y-down layout into screen space: at 800 x 480 the wheel is about 220 wide at (25,
    // 260), so its centre is near (135, 110).
    return {stx + steeringRect.width / 2, height_ - sty - steeringRect.height / 2};
}

bool Rotation::isInBounds(eng::Vec2 p) const {
    if (!finite(p)) return false;
    // The catch area is kept y down like the wheel, so the point's y is flipped first.
    return steeringRect2.contains({p.x, height_ - p.y});
}

// --- start ----------------------------------------------------------------------------------------

void Rotation::created() { pickVehicle(); }

void Rotation::firstFrame() {
    layout(platform().screenSize());
    Platform = platform().platformCode();
    driveScript = Vehicle->getComponent<DriveScript>();
}

void Rotation::layout(glm::ivec2 size) {
    if (size.x < kSmallestScreen || size.y < kSmallestScreen) {
        if (!warnedSize_)
            eng::log().warn("controls", "Rotation: screen of {}x{} pixels is too small to lay the wheel out; keeping {}",
                       size.x, size.y, laidOut_.x > 0 ? "its last layout" : "the 800x480 layout");
        // While the screen stays too small, tick() calls layout() every frame, as the size never
        // matches laidOut_; this flag keeps the warning to one.
        warnedSize_ = true;
        if (laidOut_.x > 0) return;
        size = kReferenceScreen;
    }
    laidOut_ = size;
    const float W = static_cast<float>(size.x), H = static_cast<float>(size.y);
    width_ = W;
    height_ = H;
    sty = H * 0.5416667f;
    stx = W * 0.03125f;
    // The side follows the width; on screens wider than 5:3 that would run the wheel off the
    // bottom edge, so there it shrinks (with its catch area) to end at the edge.
    const float k = std::min(1.0f, (H - sty) / (0.275f * W));
    // At 1000 x 480 the side would be 275, but about 220 pixels are left below sty, so k is 0.8
    // and the side 220.
    steeringRect = {stx, sty, 0.275f * W * k, 0.275f * W * k};
    // At 800 x 480 this is a square of about 400 from (-65, 170), reaching past the left and
    // bottom edges, so a press need not hit the wheel itself.
    steeringRect2 = {stx - 0.1125f * W * k, sty - 0.1875f * H * k, 0.5f * W * k, 0.5f * W * k};
}

eng::Ref<eng::GameObject>* Rotation::slot(int n) {
    eng::Ref<eng::GameObject>* slots[kSlots] = {&Vehicle1, &Vehicle2, &Vehicle3, &Vehicle4,
                                                &Vehicle5, &Vehicle6, &Vehicle7, &Vehicle8};
    // Slots count from 1; a choice of 0 or 9 gives null, which pickVehicle() takes as keeping the
    // scene's vehicle.
    return n >= 1 && n <= kSlots ? slots[n - 1] : nullptr;
}

void Rotation::pickVehicle() {
    eng::OperationScope op("pickVehicle");
    const int choice = prefs().getInt(keys::Vehicle);
    eng::GameObject* chosen = Vehicle.get();
    if (eng::Ref<eng::GameObject>* s = slot(choice)) {
        if (s->get()) chosen = s->get();
        else eng::log().error("controls", "Rotation: no vehicle in slot Vehicle{}; the scene's vehicle drives", choice);
    }
    // Runs even when the scene's own vehicle stays, because the other slot vehicles still have to
    // be switched off.
    if (chosen) switchIn(*chosen);
}

void Rotation::switchIn(eng::GameObject& chosen) {
    eng::GameObject* sceneVehicle = Vehicle.get();
    // Gathered before takePlaceOf, which is handed this script too, so the list comes from the
    // slots as they stood before the exchange.
    std::vector<eng::GameObject*> others;
    for (int n = 1; n <= kSlots; ++n)
        if (eng::GameObject* v = slot(n)->get(); v && v != &chosen) others.push_back(v);
    if (sceneVehicle && sceneVehicle != &chosen) {
        others.push_back(sceneVehicle);
        takePlaceOf(scene(), chosen, *sceneVehicle, *this);
        // The cab stands aside under its garage name rather than the chosen one's.
        if (const VehicleSpec* spec = sceneVehicle->getComponent<VehicleSpec>().get()) {
            // garagePosition indexes this list from 0; a position outside it leaves the name
            // alone.
            const std::vector<VehicleInfo>& list = vehicleList(engine());
            if (spec->garagePosition >= 0 && spec->garagePosition < static_cast<int>(list.size()))
                sceneVehicle->setName(list[static_cast<size_t>(spec->garagePosition)].name);
        }
    }
    for (eng::GameObject* v : others) v->setActive(false);
    chosen.setActive(true);
    Vehicle = &chosen;
}

// --- frame --------------------------------------------------------------------------------------

bool Rotation::editorPath() const { return Platform == static_cast<int>(eng::PlatformCode::LinuxEditor); }

void Rotation::release() {
    isMouseUp = true;
    // A later move that comes without a new press is then measured from the last drag angle.
    angle1 = angle2;
}

void Rotation::OnUp() { release(); }

void Rotation::OnDown(eng::Vec2 t) {
    if (!finite(t)) return;
    // Stops the spring-back with the wheel where it is: a press sets the angle to measure from but
    // does not change total.
    isMouseUp = false;
    p1 = t;
    angle1 = GetAngleOfLineBetweenTwoPoints(centre(), p1);
}

void Rotation::OnDrag(eng::Vec2 t) {
    if (!finite(t)) return;
    // The angle of the point stored last time: the wheel follows the finger one sample late.
    angle2 = GetAngleOfLineBetweenTwoPoints(centre(), p1);
    // Held before this step's turn is added, so total can pass 270 until gui() or the next drag
    // clamps it; steerVehicle() limits what the car gets.
    total = std::clamp(total, -kMaxTurn, kMaxTurn);
    const bool whole = std::isfinite(angle1) && std::isfinite(angle2);
    if (whole && static_cast<int>(angle2) != static_cast<int>(angle1)) {
        total += turnBetween(angle1, angle2);
        prevtotal = total;
    }
    // Moves on even when no whole degree was crossed. Slow drags still add up: 50.6, 50.2, 49.9
    // gives 0 and then 1.
    angle1 = angle2;
    p1 = t;
}

void Rotation::devicePath() {
    const std::vector<eng::Touch>& touches = input().touches();
    // Repeated on every frame without touches, so the wheel is let go even if no Ended phase was
    // seen.
    if (touches.empty()) release();
    const int count = static_cast<int>(touches.size());
    for (int i = 0; i < count; ++i) {
        const eng::Touch& t = touches[static_cast<size_t>(i)];
        if (t.phase == eng::TouchPhase::Began && isInBounds(t.position)) {
            OnDown(t.position);
            steeringTouchPoint = i;
        } else if (t.phase == eng::TouchPhase::Moved && isInBounds(t.position)) {
            OnDrag(t.position);
        } else if ((t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled) && i == steeringTouchPoint) {
            // No bounds check here: a finger that slid out of the catch area has its moves
            // ignored, yet lifting it must still free the wheel.
            release();
        }
    }
}

void Rotation::editorInput() {
    const float axis = input().axis(axes::Horizontal);
    if (axis > 0) {
        // Keeps tick() from springing back, also after the key is let go, until a pointer release.
        // An axis of 0.5 adds 4 degrees a frame.
        isMouseUp = false;
        total += axis * kKeyTurnPerFrame;
    }
    if (axis < 0) {
        isMouseUp = false;
        total += axis * kKeyTurnPerFrame;
    }
    const eng::Input& in = input();
    if (in.pointerDown()) OnDown(in.pointerPosition());
    // If the pointer also counts as held on the press frame, this adds nothing: OnDown has just
    // set angle1 from the same p1.
    if (in.pointerHeld()) OnDrag(in.pointerPosition());
    else if (in.pointerUp()) release();
}

void Rotation::tick() {
    // Leaves before steering, so a pause sends the car no new input and total stays as it was.
    if (isPaused) return;
    // Comes before input, since the bounds check and the drag angles use the layout's rectangles
    // and height.
    if (const glm::ivec2 size = platform().screenSize(); size != laidOut_) layout(size);
    if (editorPath()) editorInput();
    else devicePath();
    if (isMouseUp) total = springBack(total, width_, isMouseUp);
    // One NaN would otherwise stay in total through every later addition, and reach the car.
    if (!std::isfinite(total)) total = 0;
    steerVehicle();
}

void Rotation::steerVehicle() {
    // Straight from the angle, no easing and no dead zone: the car steers with it at its next
    // physics step. The car merges it with the keys and pad (the larger steering wins).
    if (!car_ && Vehicle) car_ = Vehicle->getComponent<eng::CarController>();
    // Clamped because sensitivity can push past full lock: total 200 at sensitivity 2 gives about
    // 1.48, sent as 1. Passing *this names the wheel as the source, as disabled() does when it
    // releases.
    if (eng::CarController* c = car_.get()) c->drive(*this, eng::CarControl{std::clamp(steering(), -1.0f, 1.0f), 0, 0, false});
}

void Rotation::disabled() {
    // car_ is empty if the wheel never steered, and then there is nothing to release.
    if (eng::CarController* c = car_.get()) c->release(*this);
}

void Rotation::gui() {
    // Clamped here too, because drags and keys add to total after the last clamp and tick() does
    // nothing while paused.
    total = std::isfinite(total) ? std::clamp(total, -kMaxTurn, kMaxTurn) : 0;
    eng::ImmediateGui& g = engine().gui();
    g.setDepth(2);
    g.setColor(eng::Vec4(1));
    // The pivot is the same centre as centre() but left y down, as GUI space expects.
    g.rotateAroundPivot(total, {stx + steeringRect.width / 2, sty + steeringRect.height / 2});
    g.drawTexture(steeringRect, touchRectTexture);
}

// --- editor fields ------------------------------------------------------------------------------

namespace {
eng::Json saveRect(const eng::Rect& r) { return eng::Json::array({r.x, r.y, r.width, r.height}); }

void loadRect(eng::Rect& r, const eng::Json& v) {
    // The size is tested before any element is read, and a bad value throws before r is written,
    // so the old rectangle survives.
    if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), [](const eng::Json& x) { return x.is_number(); }))
        throw eng::FieldError("expected a rectangle [x, y, width, height]");
    r = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}
}  // namespace

void Rotation::describe(eng::TypeBuilder<Rotation>& t) {
    // Loaded rectangles, stx and sty last only until the next layout(), which computes all four
    // from the screen size.
    t.custom(
        "steeringRect", "rect", [](const Rotation& r) { return saveRect(r.steeringRect); },
        [](Rotation& r, const eng::Json& v, eng::FieldLoader&) { loadRect(r.steeringRect, v); });
    t.custom(
        "steeringRect2", "rect", [](const Rotation& r) { return saveRect(r.steeringRect2); },
        [](Rotation& r, const eng::Json& v, eng::FieldLoader&) { loadRect(r.steeringRect2, v); });
    t.field("touchRectTexture", &Rotation::touchRectTexture).field("stx", &Rotation::stx).field("sty", &Rotation::sty);
    t.field("driveScript", &Rotation::driveScript).field("Vehicle", &Rotation::Vehicle);
    t.field("Vehicle1", &Rotation::Vehicle1).field("Vehicle2", &Rotation::Vehicle2);
    t.field("Vehicle3", &Rotation::Vehicle3).field("Vehicle4", &Rotation::Vehicle4);
    t.field("Vehicle5", &Rotation::Vehicle5).field("Vehicle6", &Rotation::Vehicle6);
    t.field("Vehicle7", &Rotation::Vehicle7).field("Vehicle8", &Rotation::Vehicle8);
    t.field("p1", &Rotation::p1).field("angle2", &Rotation::angle2).field("angle1", &Rotation::angle1);
    t.field("total", &Rotation::total).field("prevtotal", &Rotation::prevtotal);
    t.field("isMouseUp", &Rotation::isMouseUp).field("isPaused", &Rotation::isPaused);
    t.field("Platform", &Rotation::Platform).field("steeringTouchPoint", &Rotation::steeringTouchPoint);
    t.op("Pause", &Rotation::Pause).op("OnUp", &Rotation::OnUp);
}

}  // namespace game
