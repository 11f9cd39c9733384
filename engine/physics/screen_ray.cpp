/*
 * Converts between screen pixels and world space for a perspective camera, the two functions being
 * inverses for points in front of it. Both work in camera space, with +Z forward.
 */
#include <cmath>

#include "engine/physics/physics.h"

namespace eng {

Ray screenPointToRay(const Vec3& cameraPosition, const Quat& cameraRotation, float verticalFovDegrees,
                     Vec2 screenSize, Vec2 screenPoint) {
    // An empty screen counts as one pixel, which avoids dividing by zero.
    const float w = screenSize.x > 0 ? screenSize.x : 1;
    const float h = screenSize.y > 0 ? screenSize.y : 1;
    const float tanHalf = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
    // Normalised device coordinates, -1..1 with +x right and +y up.
    const float nx = 2 * screenPoint.x / w - 1;
    const float ny = 2 * screenPoint.y / h - 1;
    // The point on the plane z = 1. With a 90 degree field of view on 200 x 100, pixel (200, 50)
    // gives (2, 0, 1).
    const Vec3 local{nx * tanHalf * (w / h), ny * tanHalf, 1};
    return {cameraPosition, glm::normalize(cameraRotation * local)};
}

bool worldToScreenPoint(const Vec3& cameraPosition, const Quat& cameraRotation, float verticalFovDegrees,
                        Vec2 screenSize, const Vec3& point, Vec2& screenPoint) {
    const float w = screenSize.x > 0 ? screenSize.x : 1;
    const float h = screenSize.y > 0 ? screenSize.y : 1;
    const Vec3 local = glm::inverse(cameraRotation) * (point - cameraPosition);
    // Also keeps the divisions below away from zero; screenPoint is left untouched.
    if (local.z <= 1e-4f) return false;
    const float tanHalf = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
    const float nx = local.x / (local.z * tanHalf * (w / h));
    const float ny = local.y / (local.z * tanHalf);
    screenPoint = {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h};
    return true;
}

}  // namespace eng
