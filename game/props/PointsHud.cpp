#include "game/props/PointsHud.h"

#include "game/props/GetPoints.h"

namespace game {

void PointsHud::tick() {
    const GetPoints* points = GetPoints::instance.get();
    const int score = points ? points->score : 0;
    if (score == shown_) return;  // the label changes only when the score does
    shown_ = score;
    label->text = std::to_string(score);
}

void PointsHud::describe(eng::TypeBuilder<PointsHud>& t) { ENG_FIELDS(t, label); }

}  // namespace game
