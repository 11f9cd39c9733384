#pragma once
// The outside addresses the menus open and the text the share button hands on, read once from
// content/links.json. "{id}" in them stands for the application identifier the platform
// reports. Each link may name a web address to fall back on where its own address cannot be
// opened (a desktop has no store app for "market://").
#include <string>

namespace eng {
class Script;
}

namespace game {

struct Link {
    std::string open;
    std::string web;  // may be empty
};

struct LinkSettings {
    Link rate;       // the game's own store page
    Link moreApps;   // the developer's store page
    Link otherGame;  // another game's store page
    Link social;     // the social-network page
    std::string shareSubject;
    std::string shareText;
    std::string shareChooser = "Share Via";
};

/// The settings of the running content folder (read at the first call; a missing or broken
/// file logs one error and leaves every link empty).
const LinkSettings& linkSettings(const eng::Script& s);

/// Opens `link` through the platform, or its web address when that fails. Logs and does
/// nothing for an empty link.
void openLink(eng::Script& s, const Link& link, const char* what);

/// `text` with "{id}" replaced by `applicationId`.
std::string withApplicationId(std::string text, const std::string& applicationId);

}  // namespace game
