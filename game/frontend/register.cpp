#include "game/frontend/register.h"

#include "engine/core/types.h"
#include "game/frontend/SettingsPanel.h"

namespace game {

void registerFrontendScripts() {
    // New scripts of this folder go in this list: ENG_REGISTER_SCRIPTS(TheScript, TheOther);
    // The settings panel of the main menu and the pause panel.
    ENG_REGISTER_SCRIPTS(SettingsPanel);
}

}  // namespace game
