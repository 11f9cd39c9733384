#include "game/traffic/TrafficDriver.h"

#include <algorithm>

namespace game {

void TrafficDriver::firstFrame() { functionState = 0; }

void TrafficDriver::tick() {
    rayCastFunction();
    if (functionState == 0) Accell();
    if (functionState == 1) Slow();
    const auto index = static_cast<size_t>(WPindexPointer);
    if (index < waypoints.size())
        waypoint = waypoints[index];
    else
        waypoint = nullptr;
}

void TrafficDriver::rayCastFunction() {
    const eng::Vec3 direction = self().forward();
    const eng::Vec3 p = self().position();
    const eng::Vec3 origins[3] = {p + eng::Vec3(kRaySide, kRayHeight, 0), p + eng::Vec3(0, kRayHeight, 0),
                                  p + eng::Vec3(-kRaySide, kRayHeight, 0)};
    // The three rays see the same world, so they are cast together and handled in order.
    physics().raycastParallel(origins, 3, direction, rays_, kLookAhead);
    for (int i = 0; i < 3; ++i) {
        hit = rays_[i];
        if (hit.collider)
            applyBrak(hit);
        else if (i == 2)
            functionState = 0;  // the third ray decides: nothing there, drive on
    }
}

void TrafficDriver::Accell() {
    const float dt = deltaTime();
    if (eng::GameObject* target = waypoint.get(); target && smoothRotation) {
        const eng::Vec3 v = target->position() - self().position();
        // Standing exactly on the waypoint there is no direction to turn to: keep the heading.
        if (glm::dot(v, v) > 1e-12f) {
            const float t = std::clamp(dt * rotationDamping, 0.0f, 1.0f);
            self().setRotation(eng::slerp(self().rotation(), eng::lookRotation(v, eng::axis::up), t));
        }
    }
    currentSpeed += accel * accel;
    moveForward(dt * currentSpeed);
    if (currentSpeed >= speedLimit) currentSpeed = speedLimit;  // after the move, as the car has always done
}

void TrafficDriver::Slow() {
    currentSpeed *= inertia;
    moveForward(deltaTime() * currentSpeed);
    if (currentSpeed <= minSpeed) {
        currentSpeed = 0;
        functionState = 0;
    }
}

void TrafficDriver::Stop() {
    currentSpeed *= inertia;
    moveForward(deltaTime() * currentSpeed);
    if (currentSpeed <= minSpeed) currentSpeed = 0;
}

void TrafficDriver::moveForward(float distance) {
    // Standing still moves nothing: physics then has nothing to pick up.
    if (distance != 0) self().translate(eng::axis::forward * distance);
}

void TrafficDriver::loadTargets() {
    eng::OperationScope op;
    eng::GameObject* holder = targetPoints.get();
    if (!holder) return;
    for (size_t i = 0; i < waypoints.size(); ++i) {
        eng::Ref<eng::GameObject> child = holder->child(static_cast<int>(i));
        if (!child) return;
        waypoints[i] = child;
    }
}

}  // namespace game
