#pragma once
// The tap-to-play panel that "Mainmenu" opens on: a tap plays the click, shows the loading
// overlay, fills its bar one step a frame and after 3 seconds hands over to the main menu.
#include <string>

#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class TabToPlay : public eng::Script {
public:
    static constexpr double kWait = 3;

    eng::Ref<eng::Slider> loadingbar;
    bool check = false;
    eng::Ref<eng::GameObject> TabPlayBtn;
    eng::Ref<eng::GameObject> Loading;
    eng::Ref<eng::GameObject> MainMenuPanel;
    eng::Ref<eng::GameObject> MainMenuScript;
    eng::Ref<eng::GameObject> TabBtnPanel;
    eng::Ref<eng::GameObject> TabBtnScript;
    std::string click = "click";

    void TabPlay();
    void tick() override;

    static void describe(eng::TypeBuilder<TabToPlay>& t);

private:
    eng::Sequence MenuActive();
};

}  // namespace game
