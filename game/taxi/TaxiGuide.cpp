#include "game/taxi/TaxiGuide.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/physics/physics.h"
#include "engine/ui/layout.h"
#include "game/controls/scenery_ray.h"
#include "game/level/HudVeil.h"
#include "game/state/contract.h"
#include "game/taxi/arrow.h"
#include "game/taxi/arrow1.h"

namespace game {

namespace {
constexpr double kReplanSeconds = 0.5;  // real seconds between route plans
constexpr float kRouteDotSpacing = 7;   // metres between the route's dots on the map
constexpr float kMapBorder = 2;         // reference pixels
constexpr float kPanelTimeScale = 0.1f;  // below this a panel covers the game
constexpr float kArrowProbe = 3;         // metres above and below the route arrow's place searched for the road
constexpr float kArrowLift = 0.08f;      // metres between the road and the route arrow

eng::Vec2 flat(const eng::Vec3& p) { return {p.x, p.z}; }

eng::Vec4 goalColour(TaxiGuide::Goal g) {
    switch (g) {
        case TaxiGuide::Goal::Pickup: return {1, 0.8f, 0.1f, 1};
        case TaxiGuide::Goal::Dropoff: return {0.35f, 0.95f, 0.35f, 1};
        case TaxiGuide::Goal::Finish: return {0.25f, 0.65f, 1, 1};
        case TaxiGuide::Goal::None: break;
    }
    return {1, 1, 1, 0};
}

/// The first object at or under `o` that carries a T.
template <class T>
eng::GameObject* withScript(eng::GameObject& o) {
    if (o.getComponent<T>()) return &o;
    for (eng::GameObject* c : o.children())
        if (eng::GameObject* found = withScript<T>(*c)) return found;
    return nullptr;
}

/// Shows or hides an arrow's models (its children), leaving the arrow's own object and script be.
void showModels(eng::GameObject* arrowObject, bool on) {
    if (!arrowObject) return;
    for (eng::GameObject* c : arrowObject->children())
        if (c->activeSelf() != on) c->setActive(on);
}

/// The nearest of `candidates` to `from` on the ground.
eng::GameObject* nearest(const std::vector<eng::GameObject*>& candidates, const eng::Vec3& from) {
    eng::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (eng::GameObject* o : candidates) {
        const float d = glm::distance(flat(o->position()), flat(from));
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best;
}
}  // namespace

std::string TaxiGuide::describeGoal(Goal goal, float metres) {
    const char* word = goal == Goal::Pickup ? "Pickup" : goal == Goal::Dropoff ? "Drop-off" : goal == Goal::Finish ? "Finish" : "";
    if (!*word) return {};
    char buf[48];
    if (metres >= 1000) std::snprintf(buf, sizeof buf, "%s %.1f km", word, static_cast<double>(metres) / 1000);
    else std::snprintf(buf, sizeof buf, "%s %d m", word, static_cast<int>(std::lround(metres)));
    return buf;
}

void TaxiGuide::firstFrame() {
    if (!taxi) taxi = find(names::PlayerCar);
    if (eng::GameObject* car = taxi.get()) {
        routeArrow_ = withScript<arrow>(*car);
        endArrow_ = withScript<arrow1>(*car);
        if (routeArrow_) routeArrowOffset_ = car->inverseTransformPoint(routeArrow_->position());
    }
    if (!nextStop)
        if (eng::GameObject* route = findWithTag(tags::Circle).get()) nextStop = &scene().createObject("Next Stop", route);
    router_.emplace(RoadRouter::fromScene(scene()));
    // The map shows the whole street grid, square, with a street's width to spare round it.
    eng::Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const RoadTile& t : router_->tiles()) {
        lo = glm::min(lo, t.min);
        hi = glm::max(hi, t.max);
    }
    if (router_->tiles().empty()) lo = hi = eng::Vec2(0);
    const float side = std::max({hi.x - lo.x, hi.y - lo.y, 20.0f}) + 10;
    worldMin_ = (lo + hi) * 0.5f - eng::Vec2(side / 2);
    worldSpan_ = eng::Vec2(side);
}

void TaxiGuide::tick() {
    eng::OperationScope op;
    chooseTarget();
    placeNextStop();
    choosePointer();
    placeRouteArrow();
    if (distanceText) {
        distanceText->text = describeGoal(goal_, distance_);
        // The label takes the target's colour, lightened to stay readable on its dark panel.
        distanceText->color = glm::mix(goalColour(goal_), eng::Vec4(1), 0.35f);
    }
    if (goal_ != Goal::None && time().realNow - routePlannedAt_ >= kReplanSeconds) planRoute();
}

void TaxiGuide::chooseTarget() {
    const Goal before = goal_;
    goal_ = Goal::None;
    target_ = nullptr;
    distance_ = 0;
    if (!taxi) return;
    const eng::Vec3 at = taxi->position();
    // An active destination marker means a fare is aboard (they show from the pick to the drop).
    if (eng::GameObject* o = nearest(scene().findAllWithTag(tags::PassengerEnd), at)) {
        goal_ = Goal::Dropoff;
        target_ = o;
    } else if (eng::GameObject* p = nearest(scene().findAllWithTag(tags::PassengerStart), at)) {
        goal_ = Goal::Pickup;
        target_ = p;
    } else if (eng::GameObject* f = scene().findWithTag(tags::CompletePoint).get()) {
        goal_ = Goal::Finish;
        target_ = f;
    } else if (eng::GameObject* e = scene().findWithTag(tags::EndPoint).get()) {
        goal_ = Goal::Finish;
        target_ = e;
    }
    if (target_) distance_ = glm::distance(flat(target_->position()), flat(at));
    if (goal_ != before) routePlannedAt_ = -1;  // a new target: plan at once
}

void TaxiGuide::placeNextStop() {
    eng::GameObject* marker = nextStop.get();
    if (!marker) return;
    if (target_) marker->setPosition(target_->position());
    if (marker->activeSelf() != (target_ != nullptr)) marker->setActive(target_ != nullptr);
}

void TaxiGuide::choosePointer() {
    // With no stop to go to, both arrows do as they always did (the route's checkpoints, the end).
    bool route = true;
    if (target_ && taxi) {
        const eng::Vec2 to = flat(target_->position()) - flat(taxi->position());
        const eng::Vec2 heading = flat(taxi->forward());
        const float length = glm::length(to), headingLength = glm::length(heading);
        const float cosine = length > 1e-3f && headingLength > 1e-3f ? glm::dot(to, heading) / (length * headingLength) : 1;
        // A little slack on the way out, so that the arrow does not flicker at the edge.
        const float slack = routeShown_ ? 0 : 3;
        const bool ahead = cosine > std::cos(glm::radians(aheadDegrees + slack));
        route = !(ahead && distance_ < nearMetres + slack);
    }
    // Behind a panel or during an intro the arrows stay out of the picture, like the HUD; and
    // while the taxi is held at a stop its ring says why it stands, not an arrow.
    const HudVeil* veil = getComponent<HudVeil>().get();
    const bool veiled = veil && veil->veiled();
    const eng::RigidBody* body = taxi ? taxi->getComponent<eng::RigidBody>().get() : nullptr;
    const bool held = body && body->isKinematic();
    routeShown_ = route && !veiled && !held;
    endShown_ = target_ == nullptr && !veiled;
    showModels(routeArrow_.get(), routeShown_);
    showModels(endArrow_.get(), endShown_);
}

void TaxiGuide::placeRouteArrow() {
    eng::GameObject* a = routeArrow_.get();
    if (!a || !taxi || !routeShown_) return;
    // Its place ahead of the taxi as the taxi's heading alone has it (no pitch, no roll) ...
    eng::Vec3 forward = taxi->forward(), right = taxi->right();
    forward.y = right.y = 0;
    if (glm::length(forward) < 1e-3f || glm::length(right) < 1e-3f) return;
    forward = glm::normalize(forward);
    right = glm::normalize(right);
    const eng::Vec3 origin = taxi->position();
    eng::Vec3 at = origin + right * routeArrowOffset_.x + forward * routeArrowOffset_.z;
    at.y = origin.y + routeArrowOffset_.y;
    // ... then down (or up) onto the road there: a ramp, a dip, a kerb.
    if (eng::PhysicsWorld* world = scene().physics()) {
        const eng::Vec3 top = at + eng::Vec3(0, kArrowProbe, 0);
        const float drop = sceneryClearLength(*world, top, {0, -1, 0}, 2 * kArrowProbe);
        if (drop < 2 * kArrowProbe) at.y = top.y - drop + kArrowLift;
    }
    a->setPosition(at);
}

void TaxiGuide::planRoute() {
    routePlannedAt_ = time().realNow;
    route_ = {};
    if (!router_ || !taxi || !target_ || router_->tileCount() == 0) return;
    route_ = router_->plan(taxi->position(), taxi->forward(), target_->position());
}

eng::Vec2 TaxiGuide::toMap(const eng::Vec3& world, const eng::Rect& frame) const {
    const eng::Vec2 t = (flat(world) - worldMin_) / worldSpan_;
    // North (+z) is up on the map; GUI space runs y down.
    return {frame.x + t.x * frame.width, frame.y + (1 - t.y) * frame.height};
}

void TaxiGuide::gui() {
    // Paused, or behind a result panel (the game slowed a hundredfold): the panels have the screen.
    if (!showMap || !taxi || engine().timeScale() < kPanelTimeScale) return;
    if (distanceText && !distanceText->isLive()) return;  // a panel cleared the HUD: the map goes with its label
    if (!engine().gui().recording()) return;  // headless: a few hundred commands nobody draws
    eng::OperationScope op;
    drawMap();
}

void TaxiGuide::drawMap() {
    eng::ImmediateGui& g = engine().gui();
    const glm::ivec2 screen = platform().screenSize();
    const float k = eng::UiScreen::of(screen).scale;
    const float side = mapSize * k;
    const eng::Rect frame{static_cast<float>(screen.x) - (mapMargin.x + mapSize) * k, mapMargin.y * k, side, side};
    const float b = kMapBorder * k;
    g.setDepth(5);
    g.setColor({1, 1, 1, 0.85f});
    g.drawTexture({frame.x - b, frame.y - b, side + 2 * b, side + 2 * b}, "white");
    g.setColor({0.16f, 0.24f, 0.17f, 0.92f});
    g.drawTexture(frame, "white");

    g.setColor({0.62f, 0.64f, 0.68f, 1});
    for (const RoadTile& t : router_->tiles()) {
        const eng::Vec2 a = toMap({t.min.x, 0, t.max.y}, frame), c = toMap({t.max.x, 0, t.min.y}, frame);
        g.drawTexture({a.x, a.y, std::max(c.x - a.x, 1.0f), std::max(c.y - a.y, 1.0f)}, "white");
    }

    const eng::Vec4 colour = goalColour(goal_);
    if (route_.found) {
        g.setColor({colour.r, colour.g, colour.b, 0.9f});
        const float dot = 4 * k;
        float carried = 0;
        for (size_t i = 1; i < route_.points.size(); ++i) {
            const eng::Vec3 from = route_.points[i - 1], to = route_.points[i];
            const float length = glm::distance(flat(from), flat(to));
            for (float s = kRouteDotSpacing - carried; s < length; s += kRouteDotSpacing) {
                const eng::Vec2 p = toMap(from + (to - from) * (s / length), frame);
                g.drawTexture({p.x - dot / 2, p.y - dot / 2, dot, dot}, "circle");
            }
            carried = std::fmod(carried + length, kRouteDotSpacing);
        }
    }
    if (target_) {
        // The target pulses gently so the eye finds it.
        const float pulse = 1 + 0.15f * std::sin(static_cast<float>(time().realNow) * 5);
        const float r = 6 * k * pulse;
        const eng::Vec2 p = toMap(target_->position(), frame);
        g.setColor({0, 0, 0, 0.6f});
        g.drawTexture({p.x - r - k, p.y - r - k, 2 * r + 2 * k, 2 * r + 2 * k}, "circle");
        g.setColor(colour);
        g.drawTexture({p.x - r, p.y - r, 2 * r, 2 * r}, "circle");
    }
    const eng::Vec2 car = toMap(taxi->position(), frame);
    const float s = 17 * k, o = 3 * k;
    g.rotateAroundPivot(taxi->eulerAngles().y, car);
    g.setColor({0, 0, 0, 0.7f});
    g.drawTexture({car.x - s / 2 - o / 2, car.y - s / 2 - o / 2, s + o, s + o}, "arrow_up");
    g.setColor({1, 1, 1, 1});
    g.drawTexture({car.x - s / 2, car.y - s / 2, s, s}, "arrow_up");
    g.setMatrix(glm::mat3(1));
}

void TaxiGuide::describe(eng::TypeBuilder<TaxiGuide>& t) {
    ENG_FIELDS(t, distanceText, taxi, mapSize, mapMargin, showMap, nextStop, nearMetres, aheadDegrees);
}

}  // namespace game
