/*
 * Decodes an image file into a four-channel Picture and writes such a picture out as PNG, both
 * through the stb libraries.
 */
#include "engine/window/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace eng {

bool readPng(const std::string& path, Picture& out) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

bool writePng(const std::string& path, const Picture& p) {
    // The encoder reads height rows of width * 4 bytes, so a 2 x 3 picture must hold exactly 24.
    if (p.width <= 0 || p.height <= 0 || p.rgba.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4)
        return false;
    return stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4) != 0;
}

}  // namespace eng
