#include "engine/ui/immediate_gui.h"

#include <cmath>

namespace eng {

void ImmediateGui::rotateAroundPivot(float degrees, Vec2 pivot) {
    // y points down in GUI space, so a positive angle turns clockwise on screen.
    const float a = glm::radians(degrees);
    const float c = std::cos(a), s = std::sin(a);
    glm::mat3 toOrigin(1), back(1), rot(1);
    toOrigin[2] = glm::vec3(-pivot.x, -pivot.y, 1);
    back[2] = glm::vec3(pivot.x, pivot.y, 1);
    rot[0] = glm::vec3(c, s, 0);
    rot[1] = glm::vec3(-s, c, 0);
    matrix_ = back * rot * toOrigin * matrix_;
}

void ImmediateGui::drawTexture(const Rect& r, const std::string& texture) {
    if (!recording_) return;
    commands_.push_back(GuiCommand{texture, r, tint_, depth_, matrix_});
}

}  // namespace eng
