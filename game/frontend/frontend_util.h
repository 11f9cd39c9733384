#pragma once
// Small helpers the front end's scripts share.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Script;
}

namespace game {

/// Plays `clip` once on the script's own object's audio source (missing: an error, as for
/// any reference the handler needs).
void playClick(eng::Script& s, const std::string& clip);

/// a + b held inside the int range: a total at the top stays there instead of wrapping.
int32_t addClamped(int32_t a, int32_t b);

/// A level number written as plain decimal digits ("7"), within 1..last; nothing otherwise.
std::optional<int> parseLevelNumber(std::string_view text, int last);

}  // namespace game
