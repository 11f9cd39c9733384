// Writes the game's pictures and sounds, which are made in code, into the content folder:
//   taxi_make_art [CONTENT_DIR]     (default: the source tree's content/)
//   taxi_make_art --level-card N FILE   the numbered card of level N, for a level with no scene yet
// The game loads these files and falls back to making them itself, so edit a file to try a
// new look, or change the code and run this again to keep files and code in step.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <fstream>

#include "engine/audio/sound_library.h"
#include "engine/render/picture_art.h"
#include "engine/window/png_file.h"

namespace fs = std::filesystem;

namespace {

bool writePictures(const fs::path& dir) {
    fs::create_directories(dir);
    for (const std::string& name : eng::pictureNames()) {
        eng::Picture p;
        const fs::path file = dir / (name + ".png");
        if (!eng::paintPicture(name, p) || !eng::writePng(file.string(), p)) {
            std::fprintf(stderr, "make_art: cannot write %s\n", file.c_str());
            return false;
        }
        std::printf("%s (%dx%d)\n", file.c_str(), p.width, p.height);
    }
    return true;
}

bool writeSounds(const fs::path& dir) {
    fs::create_directories(dir);
    for (const std::string& name : eng::soundNames()) {
        eng::SoundClip c;
        const fs::path file = dir / (name + ".wav");
        if (!eng::synthesizeSound(name, c)) return false;
        const std::vector<uint8_t> bytes = eng::encodeWav(c);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_art: cannot write %s\n", file.c_str());
            return false;
        }
        std::printf("%s (%.2f s)\n", file.c_str(), static_cast<double>(c.seconds()));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--level-card") {
        eng::Picture p;
        const int level = std::atoi(argv[2]);
        if (!eng::paintLevelCard(level, p) || !eng::writePng(argv[3], p)) {
            std::fprintf(stderr, "make_art: cannot write the card of level %s to %s\n", argv[2], argv[3]);
            return 1;
        }
        return 0;
    }
    const fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path(TAXI_CONTENT_DIR);
    const bool ok = writePictures(content / "pictures") && writeSounds(content / "sounds");
    return ok ? 0 : 1;
}
