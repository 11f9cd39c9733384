#pragma once
// The game's UI and sprite pictures, painted in code. tools/make_art writes them to
// content/pictures/*.png; the renderer loads those files and paints a picture itself when its
// file is missing, so a fresh checkout still looks right.
//
// Pictures: "white", "steering_wheel", "pedal_gas", "pedal_brake", "arrow_up", "arrow_down",
// "arrow_left", "arrow_right", "dollar", "logo", "button", "button_round", "panel",
// "slider_track", "slider_handle", "circle", "marker_arrow". White pictures are made to be tinted.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// RGBA pixels, top row first, straight (not premultiplied) alpha.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// Paints the named picture into `out`. False for an unknown name.
bool paintPicture(std::string_view name, Picture& out);
const std::vector<std::string>& pictureNames();
/// The numbered card a level shows in the level selection until a picture of its scene is
/// made ("level_thumb_N" paints the same when its file is missing).
bool paintLevelCard(int level, Picture& out);

}  // namespace eng
