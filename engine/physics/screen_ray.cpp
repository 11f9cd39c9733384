#include <cmath>

#include "engine/physics/physics.h"

namespace eng {

Ray screenPointToRay(const Vec3& cameraPosition, const Quat& cameraRotation, float verticalFovDegrees,
                     Vec2 screenSize, Vec2 screenPoint) {
    const float w = screenSize.x > 0 ? screenSize.x : 1;
    const float h = screenSize.y > 0 ? screenSize.y : 1;
    const float tanHalf = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
    // Normalised device coordinates, -1..1 with +x right and +y up.
    const float nx = 2 * screenPoint.x / w - 1;
    const float ny = 2 * screenPoint.y / h - 1;
    const Vec3 local{nx * tanHalf * (w / h), ny * tanHalf, 1};
    return {cameraPosition, glm::normalize(cameraRotation * local)};
}

}  // namespace eng
