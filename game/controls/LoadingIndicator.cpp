#include "game/controls/LoadingIndicator.h"

#include <cmath>

#include "engine/ui/layout.h"

namespace game {

namespace {
constexpr int kSteps = 12;
constexpr double kStepsPerSecond = 12;
}  // namespace

void LoadingIndicator::enabled() { shownAt_ = time().realNow; }

int LoadingIndicator::step() const {
    return static_cast<int>(std::floor((time().realNow - shownAt_) * kStepsPerSecond)) % kSteps;
}

void LoadingIndicator::gui() {
    eng::ImmediateGui& g = engine().gui();
    const glm::ivec2 screen = platform().screenSize();
    const float k = eng::UiScreen::of(screen).scale;
    const float side = size * k;
    // GUI space runs y down from the top-left corner.
    const eng::Vec2 centre(static_cast<float>(screen.x) / 2 + offset.x * k, static_cast<float>(screen.y) / 2 - offset.y * k);
    g.setDepth(0);
    g.setColor(color);
    g.rotateAroundPivot(360.0f / kSteps * static_cast<float>(step()), centre);
    g.drawTexture({centre.x - side / 2, centre.y - side / 2, side, side}, "spinner");
    g.setMatrix(glm::mat3(1));
}

void LoadingIndicator::describe(eng::TypeBuilder<LoadingIndicator>& t) { ENG_FIELDS(t, offset, size, color); }

}  // namespace game
