/*
 * Registers the front end's script classes with the engine's type system in one call, so that
 * scenes can name them. It has to run before a scene that uses any of these scripts is loaded.
 */
#include "game/frontend/register.h"

#include "engine/core/types.h"
#include "game/frontend/garage_showroom.h"
#include "game/frontend/Levelselection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/ShareAndRate.h"
#include "game/frontend/splash.h"
#include "game/frontend/TabToPlay.h"
#include "game/frontend/VehicleSelection.h"

namespace game {

void registerFrontendScripts() {
    ENG_REGISTER_SCRIPTS(splash, TabToPlay, MainMenu, ShareAndRate, Levelselection, LevelSelectionScroll, VehicleSelection,
                         GarageShowroom, Turntable);
    // The settings panel of the main menu and the pause panel.
    ENG_REGISTER_SCRIPTS(SettingsPanel);
}

}  // namespace game
