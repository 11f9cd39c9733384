/*
 * Boils a level's results down to one line of text and writes it once for each showing of the
 * panel. The first frame fills in the references left unset and takes the clock and the stored
 * earnings as baselines. When the panel appears, tick subtracts those baselines, so time and money
 * cover this level alone, while the fare count and the score are read at that moment from the HUD
 * camera and the taxi.
 */
#include "game/level/LevelSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/level/FreeModeGameManager.h"
#include "game/state/contract.h"
#include "game/state/keys.h"
#include "game/taxi/FareMeter.h"
#include "game/taxi/HudCameraScript.h"

namespace game {

namespace {
// The score lives with the props' pickups on the taxi; read through the type table, so a level
// without them sums up with 0 points.
constexpr std::string_view kScoreKeeper = "GetPoints";
constexpr std::string_view kScoreField = "score";
}  // namespace

std::string LevelSummary::describeLevel(int fares, int money, int points, double seconds) {
    // A negative time counts as 0, and rounding comes before the split into minutes, so 59.6
    // seconds prints as 1:00 and not as 0:60.
    const long total = std::lround(std::max(0.0, seconds));
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d fare%s, %s, %d point%s, %ld:%02ld", fares, fares == 1 ? "" : "s",
                  FareMeter::money(money).c_str(), points, points == 1 ? "" : "s", total / 60, total % 60);
    return buf;
}

void LevelSummary::firstFrame() {
    if (!taxi) taxi = find(names::PlayerCar);
    // By default the level manager's complete panel and the text "Card/Summary" on it.
    if (FreeModeGameManager* manager = FreeModeGameManager::instance.get(); manager && !panel) panel = manager->levelComplete;
    if (eng::GameObject* p = panel.get(); p && !summaryText)
        if (eng::GameObject* card = p->findChild("Card").get())
            if (eng::GameObject* line = card->findChild("Summary").get()) summaryText = line->getComponent<eng::Text>();
    startedAt_ = time().now;
    // The stored earnings may already hold money from before the level, so the fares' money is the
    // difference from this value.
    earningAtStart_ = prefs().getInt(keys::Earning);
}

int LevelSummary::fares() const {
    const eng::GameObject* hud = find(names::HudCamera).get();
    const HudCameraScript* script = hud ? hud->getComponent<HudCameraScript>().get() : nullptr;
    return script ? script->numberOfPassengers : 0;
}

int LevelSummary::points() const {
    const eng::GameObject* car = taxi.get();
    const eng::Component* keeper = car ? car->findComponent(kScoreKeeper) : nullptr;
    const eng::FieldInfo* field = keeper ? keeper->type().field(kScoreField) : nullptr;
    if (!field) return 0;
    const eng::Json v = field->save(*keeper);
    // A score saved as anything but an integer counts as 0, like a missing field.
    return v.is_number_integer() ? v.get<int>() : 0;
}

void LevelSummary::tick() {
    eng::OperationScope op;
    const bool showing = panel && summaryText && panel->activeInHierarchy();
    if (!showing) {
        // Hiding the panel arms the write again, so the next showing gets fresh numbers.
        written_ = false;
        return;
    }
    if (written_) return;
    written_ = true;
    summaryText->text = describeLevel(fares(), prefs().getInt(keys::Earning) - earningAtStart_, points(), time().now - startedAt_);
}

void LevelSummary::describe(eng::TypeBuilder<LevelSummary>& t) { ENG_FIELDS(t, panel, summaryText, taxi); }

}  // namespace game
