#include "game/controls/LoadingIndicator.h"

#include <cmath>

#include "engine/ui/layout.h"

namespace game {

namespace {
constexpr int kSteps = 12;
constexpr double kStepsPerSecond = 12;
/// The tips go round across every overlay of the run, so a player seldom reads one twice.
size_t nextTip = 0;
}  // namespace

const std::vector<std::string>& LoadingIndicator::gameTips() {
    // Short enough for one line of the overlay at 800 reference pixels.
    static const std::vector<std::string> tips = {
        "Tip: stop on a yellow ring to let your passengers in.",
        "Tip: follow the orange arrow to your next stop.",
        "Tip: red stripes limit you to 60 km/h; green lift it.",
        "Tip: hit a pedestrian or the pond and the fare is lost.",
        "Tip: coins and smashed props add to your points.",
        "Tip: short of cash? Watch a video in the garage.",
        "Tip: pick your favourite camera view in the settings.",
    };
    return tips;
}

void LoadingIndicator::enabled() {
    shownAt_ = time().realNow;
    if (eng::Text* tip = tipText.get()) tip->text = gameTips()[nextTip++ % gameTips().size()];
}

int LoadingIndicator::step() const {
    return static_cast<int>(std::floor((time().realNow - shownAt_) * kStepsPerSecond)) % kSteps;
}

void LoadingIndicator::gui() {
    if (!showSpinner) return;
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

void LoadingIndicator::describe(eng::TypeBuilder<LoadingIndicator>& t) { ENG_FIELDS(t, offset, size, color, showSpinner, tipText); }

}  // namespace game
