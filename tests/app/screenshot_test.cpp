// The project's own screenshot command renders Level1 in CI (no display: SDL's offscreen driver
// on Mesa) and the picture shows the street, the taxi at the centre and the HUD's label once the
// objective dialog has been closed.
#ifdef TAXI_HAVE_WINDOW
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/window/png_file.h"
#include "support/temp_dir.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const eng::Picture& p, int x, int y) {  // y from the top
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

/// Pixels in the box [x0, x1) x [y0, y1) (top-down) that `match` accepts.
template <class F>
int count(const eng::Picture& p, int x0, int y0, int x1, int y1, F match) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += match(pixel(p, x, y)) ? 1 : 0;
    return n;
}

TEST(Screenshot, Level1ShowsStreetTaxiAndEarningsLabel) {
    testing_support::TempDir dir;
    const std::string png = dir.file("level1.png");
    const std::string script = dir.file("ok.txt");
    std::ofstream(script) << "2 call \"Level Flow/Objective Dialog/Card/OK\" Button.click\n";
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + TAXI_BINARY +
                            "' --scene Level1 --size 1280x720 --frames 30 --quiet --script '" + script + "' --screenshot '" + png +
                            "' --prefs '" + dir.file("prefs.sqlite") + "' --log '" + dir.file("run.log") + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << cmd;

    eng::Picture p;
    ASSERT_TRUE(eng::readPng(png, p));
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);

    // Not one flat colour: sky above, road below.
    const Rgb top = pixel(p, 640, 5), bottom = pixel(p, 640, 700);
    EXPECT_GT(std::abs(top.b - bottom.b) + std::abs(top.r - bottom.r), 60);

    // The taxi's yellow fills much of the middle of the view (the chase camera looks at it).
    const auto yellow = [](Rgb c) { return c.r > 200 && c.g > 160 && c.b < 90; };
    EXPECT_GT(count(p, 480, 300, 800, 580, yellow), 20000);

    // The earnings label: its light-gold glyph at the top-left, right of the coin.
    const auto labelGold = [](Rgb c) { return c.r > 220 && c.g > 195 && c.b > 40 && c.b < 140; };
    EXPECT_GT(count(p, 88, 25, 300, 90, labelGold), 60);
}

}  // namespace
#endif
