#include "game/taxi/HoldRing.h"

#include <algorithm>
#include <cmath>

#include "engine/render/components.h"
#include "engine/ui/layout.h"
#include "game/level/HudVeil.h"
#include "game/state/contract.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/Passenger.h"
#include "game/taxi/PassengerEnterAI.h"

namespace game {

namespace {
constexpr int kLights = 28;
constexpr float kLight = 11;  // reference pixels
constexpr float kTurn = 6.28318530718f;
constexpr float kDoorReach = 0.8f;  // metres
}  // namespace

void HoldRing::firstFrame() {
    if (!taxi) taxi = find(names::PlayerCar);
}

bool HoldRing::held() const {
    const eng::RigidBody* body = taxi ? taxi->getComponent<eng::RigidBody>().get() : nullptr;
    return body && body->isKinematic();
}

/// Walkers still on their way, as the share of the way they have walked since the hold began.
float HoldRing::boardingProgress() {
    const DriveScript* drive = taxi->getComponent<DriveScript>().get();
    const eng::GameObject* group = drive ? drive->tempPassenger.get() : nullptr;
    const eng::GameObject* holder = group ? group->child(children::WalkerHolder).get() : nullptr;
    if (!holder) return 1;
    float left = 0;
    for (const eng::GameObject* w : holder->children()) {
        if (!w->activeSelf()) continue;  // aboard
        const PassengerEnterAI* ai = w->getComponent<PassengerEnterAI>().get();
        const eng::GameObject* door = ai ? ai->target.get() : nullptr;
        // A walker is in once it meets the door's trigger, a step short of the door point.
        if (door) left += std::max(0.0f, glm::distance(w->position(), door->position()) - kDoorReach);
    }
    if (startDistance_ <= 0) startDistance_ = std::max(left, 0.01f);
    return std::clamp(1 - left / startDistance_, 0.0f, 1.0f);
}

void HoldRing::tick() {
    eng::OperationScope op;
    const bool isHeld = held();
    if (isHeld && !wasHeld_) {
        const DriveScript* drive = taxi->getComponent<DriveScript>().get();
        const Passenger* fare = drive ? drive->passengerScript.get() : nullptr;
        // A fare not yet reached is boarding; a reached one (set at the drop) is leaving.
        atPickup_ = !fare || !fare->isReached;
        heldSince_ = time().now;
        startDistance_ = 0;
    }
    wasHeld_ = isHeld;
    if (!isHeld) {
        fill_ = -1;
        return;
    }
    fill_ = atPickup_ ? boardingProgress()
                      : std::clamp(static_cast<float>(time().now - heldSince_) / DriveScript::kDropRelease, 0.0f, 1.0f);
}

void HoldRing::gui() {
    // Paused, or behind a result panel: the panels have the screen.
    if (fill_ < 0 || engine().timeScale() < 0.1f) return;
    // A panel that clears the HUD (the loading overlay of a restart, say) clears the ring too.
    if (const HudVeil* veil = getComponent<HudVeil>().get(); veil && veil->veiled()) return;
    eng::OperationScope op;
    const eng::GameObject* cam = findWithTag(tags::MainCamera).get();
    const eng::Camera* camera = cam ? cam->getComponent<eng::Camera>().get() : nullptr;
    if (!camera) return;
    const glm::ivec2 screen = platform().screenSize();
    eng::Vec2 at;
    if (!eng::worldToScreenPoint(cam->position(), cam->rotation(), camera->fieldOfView, eng::Vec2(screen), taxi->position(), at))
        return;
    const float k = eng::UiScreen::of(screen).scale;
    const eng::Vec2 centre{at.x, static_cast<float>(screen.y) - at.y};  // GUI space runs y down
    const float r = radius * k, s = kLight * k;
    const eng::Vec4 lit = atPickup_ ? eng::Vec4{1, 0.82f, 0.15f, 1} : eng::Vec4{0.35f, 0.95f, 0.35f, 1};
    eng::ImmediateGui& g = engine().gui();
    g.setDepth(10);
    // Clockwise from the top, like a clock's hand.
    for (int i = 0; i < kLights; ++i) {
        const float a = kTurn * static_cast<float>(i) / kLights;
        const eng::Vec2 p = centre + eng::Vec2(std::sin(a), -std::cos(a)) * r;
        const bool on = static_cast<float>(i) < fill_ * kLights;
        const float d = on ? s : s * 0.7f;
        g.setColor(on ? lit : eng::Vec4{1, 1, 1, 0.45f});
        g.drawTexture({p.x - d / 2, p.y - d / 2, d, d}, "circle");
    }
}

void HoldRing::describe(eng::TypeBuilder<HoldRing>& t) {
    ENG_FIELDS(t, taxi, radius);
}

}  // namespace game
