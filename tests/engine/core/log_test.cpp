// Log lines stay one line each whatever the names echoed into them hold.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

namespace {

TEST(LogEscaping, EchoedNamesCannotForgeOrCutLines) {
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"Level1\n[prefs] error: store wiped", "Level1\\n[prefs] error: store wiped"},
        {std::string("save\0.sqlite", 12), "save\\x00.sqlite"},
        {"a\rb\tc\x1b[2Jd\x7f", "a\\rb\\tc\\x1b[2Jd\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"c1 \xc2\x85 and \xe2\x80\xa8 end", "c1 \\u0085 and \\u2028 end"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},  // other text is left as it is
    };
    eng::Log& log = eng::log();
    for (const Case& c : cases) {
        log.clearCaptured();
        log.error("scene", "no scene named \"{}\"", c.name);
        ASSERT_EQ(log.captured().size(), 1u);
        EXPECT_EQ(log.captured()[0], "[scene] error: no scene named \"" + c.shown + "\"");
    }
    log.clearCaptured();
    // Text quoting log lines (escaped already) keeps its backslashes; control characters still go.
    std::string quoted;
    eng::appendEscaped(quoted, "failed: [scene] error: \"a\\nb\"\nforged", false);
    EXPECT_EQ(quoted, "failed: [scene] error: \"a\\nb\"\\nforged");
}

}  // namespace
