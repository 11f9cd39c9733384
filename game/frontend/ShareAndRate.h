#pragma once
// The share button: one frame later it hands the game's title and store link to the system's
// share sheet ("Share Via"). Where there is no share sheet (a desktop) the text lands on the
// clipboard and `copiedNotice` says so for a moment.
#include <string>

#include "engine/runtime/script.h"

namespace game {

class ShareAndRate : public eng::Script {
public:
    static constexpr double kNoticeSeconds = 2.5;

    /// Shown for a moment when the text went to the clipboard (optional).
    eng::Ref<eng::GameObject> copiedNotice;

    void created() override;

    void OnAndroidTextSharingClick();
    void OniOSTextSharingClick() {}
    void RateUs();

    static void describe(eng::TypeBuilder<ShareAndRate>& t);

private:
    eng::Sequence ShareAndroidText();
    eng::Sequence HideNotice();
    std::string subject;
    std::string body;
};

}  // namespace game
