#pragma once
// Text with stb_truetype: Latin-1 glyphs baked once into a texture, drawn as quads at any size.
// Without a font file the text is left out (one warning), the rest of the UI still draws.
#include <string>
#include <string_view>
#include <vector>

#include "engine/window/gl_batch.h"

namespace eng::gl {

/// Where the game looks for its font, first found wins.
const std::vector<std::string>& fontSearchPaths();

class Font {
public:
    ~Font();
    /// Loads the first readable font of `paths`; false (warned once) when there is none.
    bool load(const std::vector<std::string>& paths);
    bool ready() const { return texture_.id != 0; }

    /// Width in pixels of one line of `text` at `pixelSize`.
    float measure(std::string_view text, float pixelSize) const;
    /// Splits `text` into lines that fit `width` (words wrap; '\n' always breaks).
    std::vector<std::string> wrap(std::string_view text, float pixelSize, float width) const;
    /// Draws one line with its baseline at `baseline` (screen pixels, y up).
    void drawLine(Batch2D& batch, std::string_view text, Vec2 baseline, float pixelSize, const Vec4& color) const;
    /// Ascent and descent (negative) of a line at `pixelSize`.
    float ascent(float pixelSize) const { return ascent_ * pixelSize / kBakeSize; }
    float descent(float pixelSize) const { return descent_ * pixelSize / kBakeSize; }

private:
    static constexpr float kBakeSize = 48;
    static constexpr int kFirst = 32, kCount = 224;  // U+0020 .. U+00FF
    struct Glyph {
        float x0, y0, x1, y1;  // from the pen, baked pixels, y down
        float u0, v0, u1, v1;
        float advance;
    };
    const Glyph* glyph(uint32_t codepoint) const;
    Texture texture_;
    std::vector<Glyph> glyphs_;
    float ascent_ = 0, descent_ = 0;
};

}  // namespace eng::gl
