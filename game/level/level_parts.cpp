/*
 * Lets screens carry on without parts they lack and keeps level loads in range. A PanelSet
 * remembers the names it has logged, and show and check both go through present, so a missing part
 * gives one log line per set however often it is asked for.
 */
#include "game/level/level_parts.h"

#include <algorithm>

#include "game/state/contract.h"
#include "game/state/keys.h"

namespace game {

namespace {
constexpr const char* kTag = "level";
}

bool PanelSet::present(const eng::Script& owner, const eng::RefBase& part) {
    if (part) return true;
    const std::string name = part.label();
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.push_back(name);
        eng::log().error(kTag, "{} on \"{}\": no {} in scene \"{}\"; going on without it", owner.typeName(),
                         owner.gameObject().path(), name, owner.scene().name());
    }
    return false;
}

void PanelSet::show(const eng::Script& owner, const eng::Ref<eng::GameObject>& panel, bool on) {
    if (present(owner, panel)) panel->setActive(on);
}

void PanelSet::check(const eng::Script& owner, std::initializer_list<const eng::RefBase*> parts) {
    for (const eng::RefBase* p : parts) present(owner, *p);
}

int levelToLoad(eng::PrefStore& prefs) {
    const int level = prefs.getInt(keys::Level);
    // A saved 0 or LevelCount + 1 loads level 1; the stored value itself is not corrected.
    if (level >= 1 && level <= scenes::LevelCount) return level;
    eng::log().warn(kTag, "saved level {} is outside 1-{}; loading level 1", level, scenes::LevelCount);
    return 1;
}

}  // namespace game
