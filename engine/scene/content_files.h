#pragma once
// Files of the content folder. Names written in data (scene files, template names) only ever
// open files inside it: absolute paths, "..", and symbolic links that lead out are refused.
#include <map>
#include <string>

#include "engine/scene/scene_builder.h"

namespace eng::scene {

/// `relative` inside `root`, or "" with `error` set when it would leave it or is not a plain name.
std::string resolveInside(const std::string& root, const std::string& relative, std::string& error);

/// Reads a regular file of at most `maxBytes`; false with `error` set otherwise.
bool readTextFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

/// Reads `relative` from the content folder into `out`, its label being the path shown in errors.
bool readContentFile(const std::string& root, const std::string& relative, size_t maxBytes, SourceText& out,
                     std::string& error);

/// Templates in CONTENT/templates/NAME.json.
class ContentTemplates final : public TemplateSource {
public:
    explicit ContentTemplates(std::string root, size_t maxBytes = LoadLimits{}.maxFileBytes)
        : root_(std::move(root)), maxBytes_(maxBytes) {}
    bool open(const std::string& name, SourceText& out, std::string& error) override;

private:
    std::string root_;
    size_t maxBytes_;
};

/// Templates held in memory, by name.
class MemoryTemplates final : public TemplateSource {
public:
    std::map<std::string, std::string> texts;
    bool open(const std::string& name, SourceText& out, std::string& error) override;
};

}  // namespace eng::scene
