/*
 * Bakes a range of characters from a font file into one atlas texture, then measures, wraps and
 * draws UTF-8 text from it. Until load() succeeds there are no glyphs, so widths come out as 0 and
 * nothing is drawn. Glyph boxes and advances are kept at kBakeSize and scaled by pixelSize /
 * kBakeSize on use. measure() and drawLine() step through text with the same decoder and advances,
 * so measured widths agree with the drawn ones. Quads go into the caller's Batch2D, which the
 * caller flushes.
 */
#include "engine/window/gl_font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace eng::gl {

namespace {
constexpr int kAtlas = 1024;

/// Next code point of UTF-8 `s` at `i`; malformed bytes read as '?'.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    // Needs i < s.size(). At least one byte is consumed per call, which is what lets the callers'
    // loops end.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The leading one bits give the number of continuation bytes; a stray continuation byte gives
    // -1 and becomes a single '?'.
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3, and the loop
    // makes (3 << 6) | 0x29 = 0xE9, "é".
    uint32_t cp = b & (0x3Fu >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so C3 followed by 'A' reads as '?' and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

/// stb_truetype trusts a font's table directory, so a cut-off or damaged file would send it
/// reading past the end of the bytes: every table must lie inside them.
bool tablesFit(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    // Font files are big-endian, so values are put together byte by byte whatever the machine's
    // own order.
    const auto u16 = [&](size_t at) { return static_cast<uint32_t>(d[at] << 8 | d[at + 1]); };
    const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    const uint32_t kind = u32(0);
    if (kind != 0x00010000u && kind != 0x74727565u && kind != 0x4F54544Fu) return false;  // TrueType, "true", "OTTO"
    const size_t tables = u16(4);
    // The directory itself must fit before the loop reads it: 10 tables need 12 + 160 = 172 bytes.
    if (12 + tables * 16 > d.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + i * 16;
        // Added in 64 bits, since offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits
        // and pass.
        if (static_cast<uint64_t>(u32(entry + 8)) + u32(entry + 12) > d.size()) return false;
    }
    return true;
}
}  // namespace

const std::vector<std::string>& fontSearchPaths() {
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    return paths;
}

Font::~Font() { texture_.release(); }

bool Font::load(const std::vector<std::string>& paths) {
    std::vector<unsigned char> data;
    std::string used;
    for (const std::string& p : paths) {
        std::ifstream f(p, std::ios::binary);
        // The first file that opens ends the search, even if its contents are refused further
        // down.
        if (!f) continue;
        data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        used = p;
        break;
    }
    if (data.empty()) {
        log().warn("render", "no font found (install fonts-dejavu-core); text is not drawn");
        return false;
    }
    stbtt_fontinfo info;
    if (!tablesFit(data) || !stbtt_InitFont(&info, data.data(), 0)) {
        log().warn("render", "font {} cannot be read; text is not drawn", used);
        return false;
    }
    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlas * kAtlas));
    std::vector<stbtt_packedchar> packed(kCount);
    stbtt_pack_context pc;
    // Two pixels of padding keep filtered samples of one glyph from picking up its neighbour.
    if (!stbtt_PackBegin(&pc, alpha.data(), kAtlas, kAtlas, 0, 2, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, 2, 2);
    // Zero means that not every character found room in the atlas. It is tested after
    // stbtt_PackEnd so that the packer's memory is freed either way.
    const int ok = stbtt_PackFontRange(&pc, data.data(), 0, kBakeSize, kFirst, kCount, packed.data());
    stbtt_PackEnd(&pc);
    if (!ok) {
        log().warn("render", "font {} cannot be read; text is not drawn", used);
        return false;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // This scale makes ascent minus descent equal kBakeSize pixels; descent is normally negative,
    // being below the baseline.
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    ascent_ = static_cast<float>(asc) * scale;
    descent_ = static_cast<float>(desc) * scale;

    glyphs_.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        // The pen restarts at 0 for each character, so the stored box is relative to its own
        // origin and drawLine() adds the running pen.
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), kAtlas, kAtlas, i, &x, &y, &q, 0);
        // The texture is stored bottom row first, so v runs the other way from stb's t.
        glyphs_[static_cast<size_t>(i)] = Glyph{q.x0, q.y0, q.x1, q.y1, q.s0, 1 - q.t0, q.s1, 1 - q.t1, packed[static_cast<size_t>(i)].xadvance};
    }
    Picture atlas{kAtlas, kAtlas, std::vector<uint8_t>(static_cast<size_t>(kAtlas * kAtlas * 4), 255)};
    // Colour stays white and the coverage goes into alpha, so the batch's tint alone decides the
    // text colour.
    for (size_t i = 0; i < alpha.size(); ++i) atlas.rgba[i * 4 + 3] = alpha[i];
    texture_.upload(atlas);
    return true;
}

const Font::Glyph* Font::glyph(uint32_t cp) const {
    if (glyphs_.empty()) return nullptr;
    // Characters outside the baked range show as '?', which must itself be in that range for the
    // index to hold.
    if (cp < static_cast<uint32_t>(kFirst) || cp >= static_cast<uint32_t>(kFirst + kCount)) cp = '?';
    return &glyphs_[cp - kFirst];
}

float Font::measure(std::string_view text, float pixelSize) const {
    float w = 0;
    for (size_t i = 0; i < text.size();)
        if (const Glyph* g = glyph(nextCodepoint(text, i))) w += g->advance;
    return w * pixelSize / kBakeSize;
}

std::vector<std::string> Font::wrap(std::string_view text, float pixelSize, float width) const {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <=, an empty text still gives one empty line, and "a\n" gives "a" and then an empty
    // line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        std::string line;
        size_t at = 0;
        while (at < para.size()) {
            size_t space = para.find(' ', at);
            if (space == std::string_view::npos) space = para.size();
            const std::string word(para.substr(at, space - at));
            const std::string tryLine = line.empty() ? word : line + " " + word;
            // An empty line takes its word whatever the width, so a word that is too long stands
            // whole on its own line.
            if (!line.empty() && measure(tryLine, pixelSize) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
            at = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void Font::drawLine(Batch2D& batch, std::string_view text, Vec2 baseline, float pixelSize, const Vec4& color) const {
    if (!ready()) return;
    // Turns bake-size units into screen pixels; the pen stays in bake-size units throughout.
    const float k = pixelSize / kBakeSize;
    float pen = 0;
    for (size_t i = 0; i < text.size();) {
        const Glyph* g = glyph(nextCodepoint(text, i));
        if (!g) continue;
        if (g->x1 > g->x0) {
            // stb's quads are y down from the baseline; the screen here is y up.
            const float x0 = baseline.x + (pen + g->x0) * k, x1 = baseline.x + (pen + g->x1) * k;
            const float y0 = baseline.y - g->y1 * k, y1 = baseline.y - g->y0 * k;
            const Vec2 c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            // y0 is the lower edge on screen, which is stb's y1, so the two lower corners take v1.
            const Vec2 uv[4] = {{g->u0, g->v1}, {g->u1, g->v1}, {g->u1, g->v0}, {g->u0, g->v0}};
            batch.quad(c, uv, color, texture_.id);
        }
        // Moves on even when the glyph's box is empty and no quad was added.
        pen += g->advance;
    }
}

}  // namespace eng::gl
