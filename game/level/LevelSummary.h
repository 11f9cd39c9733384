#pragma once
// The line on the level-complete panel that sums the level up: "3 fares, $300, 120 points,
// 2:05" (fares delivered, the fare money they brought, the score of pickups and props, game
// time from the start of the level to the panel). Written when the panel shows; the panel's
// own header already says the level is complete, and the HUD's readouts are cleared behind it.
#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class LevelSummary : public eng::Script {
public:
    /// The level-complete panel, the level manager's when not set; the summary is written when
    /// it shows.
    eng::Ref<eng::GameObject> panel;
    /// The panel's "Card/Summary" text when not set.
    eng::Ref<eng::Text> summaryText;
    /// The player's taxi (its score); the object named "NewCar_Lighting" when not set.
    eng::Ref<eng::GameObject> taxi;

    void firstFrame() override;
    void tick() override;

    /// "1 fare, $100, 0 points, 0:42".
    static std::string describeLevel(int fares, int money, int points, double seconds);

    static void describe(eng::TypeBuilder<LevelSummary>& t);

private:
    int fares() const;
    int points() const;
    double startedAt_ = 0;
    int earningAtStart_ = 0;
    bool written_ = false;
};

}  // namespace game
