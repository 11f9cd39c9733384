#pragma once
// The moving part of a loading overlay: a spinner that turns a step every twelfth of a second
// while the overlay shows, so that a player sees the game is busy rather than stuck. It runs
// on real time, as the overlays often show while the game stands still or in slow motion, and
// it is drawn over the overlay, `offset` reference pixels from the screen's centre (y up).
// Each time the overlay shows, `tipText` (when set) reads the next of the game's tips:
// something useful to read while waiting.
#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class LoadingIndicator : public eng::Script {
public:
    eng::Vec2 offset{0, -40};
    /// The spinner's side, reference pixels.
    float size = 56;
    eng::Vec4 color{1, 0.78f, 0.1f, 1};
    /// Off for an overlay whose own bar shows the progress: then only the tip.
    bool showSpinner = true;
    eng::Ref<eng::Text> tipText;

    void enabled() override;
    void gui() override;

    /// The tips, in the order the overlays show them.
    static const std::vector<std::string>& gameTips();
    /// The spinner's step now, 0..11 (a turn of 30 degrees each).
    int step() const;

    static void describe(eng::TypeBuilder<LoadingIndicator>& t);

private:
    double shownAt_ = 0;
};

}  // namespace game
