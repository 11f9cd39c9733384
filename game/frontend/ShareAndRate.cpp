/*
 * Copies the share texts from the link settings at creation, then runs each share as a sequence
 * that may start a second, timed one to hide the clipboard notice; rating just opens a link.
 */
#include "game/frontend/ShareAndRate.h"

#include "game/frontend/links.h"

namespace game {

void ShareAndRate::created() {
    const LinkSettings& l = linkSettings(*this);
    subject = l.shareSubject;
    body = l.shareText;
}

void ShareAndRate::OnAndroidTextSharingClick() { startSequence(ShareAndroidText()); }

eng::Sequence ShareAndRate::ShareAndroidText() {
    co_await eng::endOfFrame();
    const eng::ShareResult r = platform().shareText(subject, body, linkSettings(*this).shareChooser);
    // Any other result ends the sequence here, since the notice speaks of the clipboard alone.
    if (r != eng::ShareResult::Copied) co_return;
    if (eng::GameObject* n = copiedNotice.get()) {
        n->setActive(true);
        startSequence(HideNotice());
    }
}

eng::Sequence ShareAndRate::HideNotice() {
    co_await eng::waitSeconds(kNoticeSeconds);
    copiedNotice->setActive(false);
}

void ShareAndRate::RateUs() { openLink(*this, linkSettings(*this).rate, "the game's store page"); }

void ShareAndRate::describe(eng::TypeBuilder<ShareAndRate>& t) {
    ENG_FIELDS(t, copiedNotice);
    ENG_OPS(t, OnAndroidTextSharingClick, OniOSTextSharingClick, RateUs);
}

}  // namespace game
