#include "game/state/vehicles.h"

#include <map>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/content_files.h"

namespace game {

namespace {
constexpr size_t kMaxFileBytes = 1 << 20;

float numberAt(const eng::Json& o, const char* key, float fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) throw eng::FieldError(std::string(key) + " must be a number");
    return it->get<float>();
}
}  // namespace

float VehicleInfo::number(std::string_view key, float fallback) const {
    auto it = handling.find(key);
    return it != handling.end() && it->is_number() ? it->get<float>() : fallback;
}

bool parseVehicles(std::string_view text, std::vector<VehicleInfo>& out, std::string& error) {
    out.clear();
    eng::Json doc;
    try {
        doc = eng::Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const eng::Json::exception& e) {
        error = e.what();
        return false;
    }
    if (!doc.is_array()) {
        error = "expected an array of vehicles";
        return false;
    }
    for (size_t i = 0; i < doc.size(); ++i) {
        const eng::Json& v = doc[i];
        try {
            if (!v.is_object()) throw eng::FieldError("expected an object");
            VehicleInfo info;
            if (!v.contains("name") || !v["name"].is_string()) throw eng::FieldError("name must be a string");
            if (!v.contains("model") || !v["model"].is_string()) throw eng::FieldError("model must be a string");
            info.name = v["name"].get<std::string>();
            info.model = v["model"].get<std::string>();
            if (auto c = v.find("color"); c != v.end()) {
                if (!c->is_array() || c->size() < 3 || c->size() > 4) throw eng::FieldError("color must be [r, g, b] or [r, g, b, a]");
                for (size_t k = 0; k < c->size(); ++k) {
                    if (!(*c)[k].is_number()) throw eng::FieldError("color must hold numbers");
                    info.color[static_cast<int>(k)] = (*c)[k].get<float>();
                }
            }
            info.price = static_cast<int>(numberAt(v, "price", 0));
            info.displayPrice = static_cast<int>(numberAt(v, "displayPrice", static_cast<float>(info.price)));
            info.mass = numberAt(v, "mass", info.mass);
            for (const auto& [k, x] : v.items())
                if (k != "name" && k != "model" && k != "color" && k != "price" && k != "displayPrice" && k != "mass")
                    info.handling[k] = x;
            out.push_back(std::move(info));
        } catch (const eng::FieldError& e) {
            error = "vehicle " + std::to_string(i) + ": " + e.what();
            out.clear();
            return false;
        }
    }
    return true;
}

const std::vector<VehicleInfo>& vehicleList(const eng::Engine& engine) {
    // Read once per content folder: every vehicle of every level asks.
    static std::map<std::string, std::vector<VehicleInfo>> cache;
    const std::string& root = engine.config().contentDir;
    if (auto it = cache.find(root); it != cache.end()) return it->second;
    std::vector<VehicleInfo>& list = cache[root];
    eng::scene::SourceText src;
    std::string error;
    if (!eng::scene::readContentFile(root, kVehiclesFile, kMaxFileBytes, src, error) || !parseVehicles(src.text, list, error))
        eng::log().error("vehicles", "{}/{}: {}", root, kVehiclesFile, error);
    return list;
}

}  // namespace game
