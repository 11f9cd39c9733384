#pragma once
// The moving part of a loading overlay: a spinner that turns a step every twelfth of a second
// while the overlay shows, so that a player sees the game is busy rather than stuck. It runs
// on real time, as the overlays often show while the game stands still or in slow motion, and
// it is drawn over the overlay, `offset` reference pixels from the screen's centre (y up).
#include "engine/runtime/script.h"

namespace game {

class LoadingIndicator : public eng::Script {
public:
    eng::Vec2 offset{0, -40};
    /// The spinner's side, reference pixels.
    float size = 56;
    eng::Vec4 color{1, 0.78f, 0.1f, 1};

    void enabled() override;
    void gui() override;

    /// The spinner's step now, 0..11 (a turn of 30 degrees each).
    int step() const;

    static void describe(eng::TypeBuilder<LoadingIndicator>& t);

private:
    double shownAt_ = 0;
};

}  // namespace game
