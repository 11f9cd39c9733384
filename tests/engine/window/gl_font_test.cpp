// Font files are read from the system, so a cut-off or damaged one must be refused before the
// glyph baker reads it (no OpenGL is needed to find that out).
#ifdef TAXI_HAVE_WINDOW
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/window/gl_font.h"
#include "support/temp_dir.h"

namespace {

std::vector<char> firstFont() {
    for (const std::string& p : eng::gl::fontSearchPaths()) {
        std::ifstream f(p, std::ios::binary);
        if (f) return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    return {};
}

TEST(FontFile, CutOffOrDamagedFontsAreRefused) {
    const std::vector<char> font = firstFont();
    if (font.size() < 1024) GTEST_SKIP() << "no font installed";
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<char> noTables(font.begin(), font.begin() + 12);
    const Case cases[] = {
        {"cut after the table directory's header", noTables},
        {"cut to 1 KiB", {font.begin(), font.begin() + 1024}},
        {"cut in half", {font.begin(), font.begin() + static_cast<std::ptrdiff_t>(font.size() / 2)}},
        {"eight bytes", {font.begin(), font.begin() + 8}},
        {"not a font", std::vector<char>(4096, 'x')},
    };
    testing_support::TempDir dir;
    const std::string path = dir.file("cut.ttf");
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        eng::gl::Font f;
        EXPECT_FALSE(f.load({path})) << c.what;
        EXPECT_FALSE(f.ready()) << c.what;
    }
}

}  // namespace
#endif
