#include "game/frontend/vehicle_catalog.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/content_files.h"
#include "engine/scene/scene_json.h"

namespace game {

namespace {
constexpr size_t kMaxBytes = 256 * 1024;

float number(const eng::Json& o, const char* key, float fallback) {
    if (!o.contains(key)) return fallback;
    const eng::Json& v = o.at(key);
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw std::runtime_error(std::string(key) + ": expected a number");
    return v.get<float>();
}

int whole(const eng::Json& o, const char* key) {
    const double v = number(o, key, 0);
    if (v < 0 || v > 2e9) throw std::runtime_error(std::string(key) + ": expected a whole number from 0 up");
    return static_cast<int>(v);
}

float acceleration(const GarageVehicle& v) { return v.engineForce / std::max(v.mass, 1.0f); }
float handling(const GarageVehicle& v) { return v.friction * v.maxSteerAngle / std::sqrt(std::max(v.mass, 1.0f) / 1000); }
}  // namespace

bool readGarageVehicles(const std::string& contentDir, std::vector<GarageVehicle>& out, std::string& error) {
    out.clear();
    eng::scene::SourceText src;
    if (!eng::scene::readContentFile(contentDir, "vehicles.json", kMaxBytes, src, error)) return false;
    try {
        const eng::Json root = eng::scene::parseDoc(src, {}).root;
        if (!root.is_array()) throw std::runtime_error("expected an array of vehicles");
        for (size_t i = 0; i < root.size(); ++i) {
            const eng::Json& o = root[i];
            try {
                if (!o.is_object()) throw std::runtime_error("expected an object");
                GarageVehicle v;
                v.name = o.value("name", std::string("Vehicle ") + std::to_string(i + 1));
                v.model = o.value("model", std::string("sedan"));
                if (o.contains("color") && o.at("color").is_array() && o.at("color").size() >= 3) {
                    const eng::Json& c = o.at("color");
                    v.color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f};
                }
                v.price = whole(o, "price");
                v.displayPrice = o.contains("displayPrice") ? whole(o, "displayPrice") : v.price;
                v.mass = number(o, "mass", v.mass);
                v.maxSpeed = number(o, "maxSpeed", v.maxSpeed);
                v.engineForce = number(o, "engineForce", v.engineForce);
                v.friction = number(o, "friction", v.friction);
                v.maxSteerAngle = number(o, "maxSteerAngle", v.maxSteerAngle);
                out.push_back(std::move(v));
            } catch (const std::exception& e) {
                throw std::runtime_error("/" + std::to_string(i) + ": " + e.what());
            }
        }
    } catch (const std::exception& e) {
        error = src.label + ": " + e.what();
        out.clear();
        return false;
    }
    return true;
}

SpecBars specBars(const GarageVehicle& v, const std::vector<GarageVehicle>& fleet) {
    float bestSpeed = 1, bestAccel = 0.01f, bestHandling = 0.01f;
    for (const GarageVehicle& f : fleet) {
        bestSpeed = std::max(bestSpeed, f.maxSpeed);
        bestAccel = std::max(bestAccel, acceleration(f));
        bestHandling = std::max(bestHandling, handling(f));
    }
    const auto bar = [](float value, float best) { return std::clamp(value / best, 0.08f, 1.0f); };
    SpecBars b;
    b.topSpeed = bar(v.maxSpeed, bestSpeed);
    b.acceleration = bar(acceleration(v), bestAccel);
    b.handling = bar(handling(v), bestHandling);
    b.accelerationSeconds = (100 / 3.6f) / std::max(acceleration(v), 0.01f);
    return b;
}

}  // namespace game
