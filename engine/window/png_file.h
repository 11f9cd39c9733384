#pragma once
// PNG files for pictures and screenshots (stb_image / stb_image_write).
#include <string>

#include "engine/render/picture_art.h"

namespace eng {

/// Decodes a PNG (RGBA, top row first); false when it cannot be read.
bool readPng(const std::string& path, Picture& out);
bool writePng(const std::string& path, const Picture& p);

}  // namespace eng
