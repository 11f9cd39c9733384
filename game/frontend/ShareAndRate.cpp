#include "game/frontend/ShareAndRate.h"

#include "game/frontend/links.h"

namespace game {

void ShareAndRate::created() {
    const LinkSettings& l = linkSettings(*this);
    subject = l.shareSubject;
    body = l.shareText;
}

void ShareAndRate::OnAndroidTextSharingClick() { startSequence(ShareAndroidText(), "ShareAndroidText"); }

eng::Sequence ShareAndRate::ShareAndroidText() {
    co_await eng::endOfFrame();
    const eng::ShareResult r = platform().shareText(subject, body, linkSettings(*this).shareChooser);
    if (r != eng::ShareResult::Copied) co_return;
    if (eng::GameObject* n = copiedNotice.get()) {
        n->setActive(true);
        startSequence(HideNotice(), "HideNotice");
    }
}

eng::Sequence ShareAndRate::HideNotice() {
    co_await eng::waitSeconds(kNoticeSeconds);
    copiedNotice->setActive(false);
}

void ShareAndRate::RateUs() { openLink(*this, linkSettings(*this).rate, "the game's store page"); }

void ShareAndRate::describe(eng::TypeBuilder<ShareAndRate>& t) {
    t.field("copiedNotice", &ShareAndRate::copiedNotice);
    t.op("OnAndroidTextSharingClick", &ShareAndRate::OnAndroidTextSharingClick);
    t.op("OniOSTextSharingClick", &ShareAndRate::OniOSTextSharingClick).op("RateUs", &ShareAndRate::RateUs);
}

}  // namespace game
