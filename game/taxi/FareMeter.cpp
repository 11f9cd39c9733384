#include "game/taxi/FareMeter.h"

#include "game/state/contract.h"
#include "game/state/keys.h"
#include "game/taxi/HudCameraScript.h"

namespace game {

namespace {
constexpr float kPopRise = 8;  // reference pixels the "+100" climbs inside the meter
}

std::string FareMeter::money(int amount) {
    const std::string digits = std::to_string(amount < 0 ? -static_cast<int64_t>(amount) : static_cast<int64_t>(amount));
    std::string out = amount < 0 ? "-$" : "$";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

void FareMeter::enabled() {
    // Before the HUD's first frame writes its label: the label then shows the level's start total.
    if (eng::GameObject* o = find(names::HudCamera).get())
        if (HudCameraScript* hud = o->getComponent<HudCameraScript>().get()) hud->pointget = prefs().getInt(keys::Earning);
}

void FareMeter::firstFrame() {
    shown_ = prefs().getInt(keys::Earning);
    if (meterText) meterText->text = money(shown_);
    if (popText) {
        popHome_ = popText->position;
        popText->text.clear();
    }
}

void FareMeter::tick() {
    eng::OperationScope op;
    const int saved = prefs().getInt(keys::Earning);
    if (saved != shown_) {
        if (saved > shown_) pop(saved - shown_);
        shown_ = saved;
        if (meterText) meterText->text = money(shown_);
    }
    if (popStarted_ < 0 || !popText) return;
    // Real time: the level-complete panel slows the game a hundredfold, the pop still ends.
    const float t = static_cast<float>(time().realNow - popStarted_) / kPopSeconds;
    if (t >= 1) {
        popText->text.clear();
        popStarted_ = -1;
        return;
    }
    popText->position = popHome_ + eng::Vec2(0, kPopRise * t);
    popText->color.a = t < 0.7f ? 1 : (1 - t) / 0.3f;
}

void FareMeter::pop(int amount) {
    if (popText) {
        popText->text = "+" + std::to_string(amount);
        popText->position = popHome_;
        popText->color.a = 1;
        popStarted_ = time().realNow;
    }
    if (coinSound) coinSound->playOneShot("coin");
}

void FareMeter::describe(eng::TypeBuilder<FareMeter>& t) {
    ENG_FIELDS(t, meterText, popText, coinSound);
}

}  // namespace game
