#pragma once
// What the level and result screens share: panels a scene may lack (reported once by name, then
// skipped, so one missing overlay never stops a button), the saved level number read for a
// scene load, and the recovery when a scene change fails.
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/script.h"

namespace game {

class PanelSet {
public:
    /// True when `part` is there; a missing one is reported once, naming its field.
    bool present(const eng::Script& owner, const eng::RefBase& part);
    /// Shows or hides `panel`; a missing panel is reported once and the step is skipped.
    void show(const eng::Script& owner, const eng::Ref<eng::GameObject>& panel, bool on);
    /// Reports every missing part of `parts` at once (a script's check when it starts).
    void check(const eng::Script& owner, std::initializer_list<const eng::RefBase*> parts);

private:
    std::vector<std::string> reported_;
};

/// "Level" as a level scene load uses it: 1 to 20, or 1 with a log line for a value outside
/// (a hand-edited store), so that no load ever asks for a level scene that cannot exist.
int levelToLoad(eng::PrefStore& prefs);

}  // namespace game
