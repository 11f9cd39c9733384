#pragma once
// A level played by the `taxi --headless --autopilot` command, as CI plays it, and what its
// dump shows afterwards.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.h"
#include "support/temp_dir.h"

namespace testing_support {

struct LevelRun {
    int exitCode = -1;  // -1 when the command did not exit normally
    eng::Json state;    // the dump, null when none was written or it does not parse
    /// The frame the runner says the autopilot finished at, -1 when it never did.
    int finishedAt() const;
    /// Log lines that report an error.
    std::vector<std::string> errors() const;
};

/// Plays `scene` with the autopilot for at most `frames`, files in `dir`; `args` are added.
LevelRun runLevel(const TempDir& dir, const std::string& scene, int frames, const std::string& args = "");

/// Single-quoted for the shell.
std::string shellQuoted(const std::string& s);
bool hasComponent(const eng::Json& object, std::string_view type);

}  // namespace testing_support
