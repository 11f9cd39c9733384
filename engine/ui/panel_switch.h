#pragma once
// Switches objects on and off from a button or a scene event ("PanelSwitch.Switch"): menus
// open a panel and its script object this way where no script of theirs does it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {

class PanelSwitch final : public Component {
public:
    /// Switched off first, then `show` switched on.
    std::vector<Ref<GameObject>> hide;
    std::vector<Ref<GameObject>> show;

    void Switch();
};

}  // namespace eng
