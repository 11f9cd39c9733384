/*
 * Reads links.json into a LinkSettings, puts the application identifier into its addresses and
 * share texts, and keeps the result for later calls. linkSettings is the way in: on a cache miss
 * it runs readSettings, which parses each entry with readLink and then applies withApplicationId.
 * openLink works on whichever Link the caller passes.
 */
#include "game/frontend/links.h"

#include <map>

#include "engine/runtime/script.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_json.h"

namespace game {

namespace {
constexpr const char* kTag = "links";
constexpr size_t kMaxBytes = 64 * 1024;

// Accepts a plain string, which sets only the main address, or an object with "open" and "web". An
// absent key gives an empty link.
Link readLink(const eng::Json& root, const char* key) {
    Link l;
    if (!root.contains(key)) return l;
    const eng::Json& v = root.at(key);
    if (v.is_string()) {
        l.open = v.get<std::string>();
    } else {
        l.open = v.value("open", std::string());
        l.web = v.value("web", std::string());
    }
    return l;
}

LinkSettings readSettings(const std::string& contentDir, const std::string& appId) {
    LinkSettings out;
    eng::scene::SourceText src;
    std::string error;
    if (!eng::scene::readContentFile(contentDir, "links.json", kMaxBytes, src, error)) {
        eng::log().error(kTag, "{}", error);
        return out;
    }
    try {
        const eng::Json root = eng::scene::parseDoc(src, {}).root;
        if (!root.is_object()) throw std::runtime_error("expected an object");
        out.rate = readLink(root, "rate");
        out.moreApps = readLink(root, "moreApps");
        out.otherGame = readLink(root, "otherGame");
        out.social = readLink(root, "social");
        if (root.contains("share")) {
            const eng::Json& sh = root.at("share");
            out.shareSubject = sh.value("subject", std::string());
            out.shareText = sh.value("text", std::string());
            // The default is the field's current value, so a share block without "chooser" keeps
            // "Share Via".
            out.shareChooser = sh.value("chooser", out.shareChooser);
        }
    } catch (const std::exception& e) {
        eng::log().error(kTag, "{}: {}", src.label, e.what());
        // Returns fresh settings instead of the partly filled ones, so an error halfway leaves no
        // mixture.
        return LinkSettings{};
    }
    for (Link* l : {&out.rate, &out.moreApps, &out.otherGame, &out.social}) {
        l->open = withApplicationId(l->open, appId);
        l->web = withApplicationId(l->web, appId);
    }
    out.shareSubject = withApplicationId(out.shareSubject, appId);
    out.shareText = withApplicationId(out.shareText, appId);
    return out;
}
}  // namespace

std::string withApplicationId(std::string text, const std::string& applicationId) {
    // The search resumes behind the inserted text: "a{id}b" with "xy" becomes "axyb" and continues
    // at index 3. An identifier that itself held "{id}" would therefore not loop forever.
    for (size_t at = text.find("{id}"); at != std::string::npos; at = text.find("{id}", at + applicationId.size()))
        text.replace(at, 4, applicationId);
    return text;
}

const LinkSettings& linkSettings(const eng::Script& s) {
    // One read per content folder: tests run several folders in one process.
    static std::map<std::string, LinkSettings> cache;
    const std::string& dir = s.engine().config().contentDir;
    auto it = cache.find(dir);
    // Failed reads are cached too, so their error is logged once per folder. Map entries do not
    // move, so references handed out earlier stay valid when another folder is added.
    if (it == cache.end()) it = cache.emplace(dir, readSettings(dir, s.platform().applicationId())).first;
    return it->second;
}

void openLink(eng::Script& s, const Link& link, const char* what) {
    if (link.open.empty()) {
        eng::log().error(kTag, "no address set for {}", what);
        return;
    }
    if (s.platform().openUrl(link.open)) return;
    if (!link.web.empty()) s.platform().openUrl(link.web);
}

}  // namespace game
