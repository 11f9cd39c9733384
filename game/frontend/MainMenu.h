#pragma once
// The main menu: Play goes on to the level selection through the loading overlay; every
// showing counts towards the rating prompt (the 3rd, 6th, 9th ... until the player rates);
// holding the back key shows the exit dialog; the outside links open through the platform.
#include "engine/runtime/script.h"

namespace game {

class MainMenu : public eng::Script {
public:
    static constexpr double kWait = 3;

    eng::Ref<eng::GameObject> Loading;
    eng::Ref<eng::GameObject> levelselection;
    eng::Ref<eng::GameObject> levelselectioncript;
    eng::Ref<eng::GameObject> MainMenupanel;
    eng::Ref<eng::GameObject> mainmenuscript;
    eng::Ref<eng::GameObject> exitdialoge;
    eng::Ref<eng::GameObject> RateUsDialog;

    static inline eng::Ref<MainMenu> instance{nullptr, "MainMenu.instance"};

    void created() override;
    void enabled() override;
    void firstFrame() override;
    void tick() override;

    void Play();
    void RateUsButton();
    /// The prompt's "later": only hides it; the schedule asks again at the next third showing.
    void RateLater();
    void MoreAppsButton();
    void inhouse();
    void facebook();
    void ExitDialogYesButton();
    void ExitDialogNoButton();

    static void describe(eng::TypeBuilder<MainMenu>& t);

private:
    eng::Sequence Wait();
};

}  // namespace game
