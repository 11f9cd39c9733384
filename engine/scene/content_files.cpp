/*
 * Turns names found in data into file contents. resolveInside first checks the name as text, then
 * resolves links on disk and compares the result with the root; readTextFile checks type and size
 * before reading. readContentFile chains the two, and ContentTemplates adds its own name rules on
 * top, while MemoryTemplates answers from a map. Failures are reported through the return value
 * and an error text.
 */
#include "engine/scene/content_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace eng::scene {

namespace fs = std::filesystem;

namespace {
// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count as
// control characters.
bool hasControlCharacters(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}
}  // namespace

std::string resolveInside(const std::string& root, const std::string& relative, std::string& error) {
    if (relative.empty() || hasControlCharacters(relative)) {
        error = "not a usable file name";
        return {};
    }
    const fs::path rel(relative);
    // All three tests are needed: on Windows "C:x" has a root name and "\x" a root directory, yet
    // neither is absolute.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "absolute paths are not allowed";
        return {};
    }
    // Compares whole parts, so "a..b" passes, while "a/../b" is refused even though it would stay
    // inside.
    for (const fs::path& part : rel)
        if (part == "..") {
            error = "\"..\" is not allowed in content paths";
            return {};
        }
    std::error_code ec;
    // The root is resolved too, so a link within the root's own path does not make the comparison
    // below fail.
    const fs::path base = fs::weakly_canonical(fs::path(root), ec);
    if (ec) {
        error = "content folder " + root + ": " + ec.message();
        return {};
    }
    // Symbolic links are followed as far as the path exists; the result must stay inside.
    const fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // Compares part by part, not as strings: with base /data/content, the path /data/content2/x
    // differs at the last base part and is refused, though it shares the text prefix.
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end()) {
        error = "leads outside the content folder";
        return {};
    }
    return full.string();
}

bool readTextFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        error = "no such file";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        error = "not a regular file";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    // ec is tested first because file_size returns the largest possible value on failure.
    if (ec || size > maxBytes) {
        error = ec ? ec.message() : "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return false;
    }
    // Binary mode prevents newline translation, which on Windows would make the count read differ
    // from the file size.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Catches a file that shrank after it was measured. text is already resized by now, so callers
    // must ignore it on failure.
    if (static_cast<size_t>(in.gcount()) != size) {
        error = "cannot be read";
        return false;
    }
    return true;
}

bool readContentFile(const std::string& root, const std::string& relative, size_t maxBytes, SourceText& out,
                     std::string& error) {
    // Set before any check, so the label is there for error messages even when the name is
    // refused.
    out.label = (fs::path(root) / relative).lexically_normal().string();
    const std::string full = resolveInside(root, relative, error);
    if (full.empty()) return false;
    return readTextFile(full, maxBytes, out.text, error);
}

bool ContentTemplates::open(const std::string& name, SourceText& out, std::string& error) {
    if (name.empty() || name.front() == '/' || name.back() == '/') {
        error = "not a template name";
        return false;
    }
    // Slashes inside a name are allowed: "cars/red" opens templates/cars/red.json.
    for (const fs::path& part : fs::path(name))
        if (part == "." || part == ".." || part.empty()) {
            error = "not a template name";
            return false;
        }
    std::string readError;
    if (readContentFile(root_, "templates/" + name + ".json", maxBytes_, out, readError)) return true;
    error = out.label + ": " + readError;
    return false;
}

// The label imitates the path of a template on disk. On a miss, out is left untouched.
bool MemoryTemplates::open(const std::string& name, SourceText& out, std::string& error) {
    auto it = texts.find(name);
    if (it == texts.end()) {
        error = "not found";
        return false;
    }
    out.label = "templates/" + name + ".json";
    out.text = it->second;
    return true;
}

}  // namespace eng::scene
