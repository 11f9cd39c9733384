/*
 * Builds the two pieces of a raised road, a sloped wedge and a flat slab on pillars, from shared
 * size constants. The wedge's origin is at ground level and the slab's is on its road surface, so
 * a slab placed kRampHeight higher carries on from the wedge's top edge. buildRampModel looks the
 * name up in kModels, and rampModelNames lists the same table.
 */
#include "engine/render/models_ramps.h"

#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

namespace {

Vec4 rgb(float r, float g, float b) { return {r, g, b, 1}; }

const Vec4 kAsphalt = rgb(0.23f, 0.23f, 0.25f);
const Vec4 kConcrete = rgb(0.68f, 0.67f, 0.64f);
const Vec4 kParapet = rgb(0.86f, 0.85f, 0.82f);
const Vec4 kStripe = rgb(0.95f, 0.78f, 0.2f);

constexpr float kHalf = 5;        // half the width and the length
constexpr float kParapetH = 0.8f;
constexpr float kParapetW = 0.3f;

void ramp(MeshBuilder& b, Mesh&) {
    const float h = kRampHeight;
    // The slope runs along (0, h, 10), so (0, 10, -h) is square to it: 10h - 10h = 0.
    const Vec3 up = glm::normalize(Vec3(0, 2 * kHalf, -h));
    b.setColor(kAsphalt);
    b.quad({-kHalf, 0, -kHalf}, {-kHalf, h, kHalf}, {kHalf, h, kHalf}, {kHalf, 0, -kHalf}, up);
    b.setColor(kConcrete);
    for (float s : {-1.0f, 1.0f})
        b.triangle({s * kHalf, 0, -kHalf}, {s * kHalf, 0, kHalf}, {s * kHalf, h, kHalf}, {s, 0, 0});
    b.quad({-kHalf, 0, kHalf}, {kHalf, 0, kHalf}, {kHalf, h, kHalf}, {-kHalf, h, kHalf}, {0, 0, 1});
    // Parapets follow the slope; their feet start a little up the ramp so that a car turning
    // onto it at the foot meets no kerb.
    const float slope = std::atan2(h, 2 * kHalf);
    const float length = std::hypot(h, 2 * kHalf);
    for (float s : {-1.0f, 1.0f}) {
        // Moves the origin to the middle of the slope and tilts +Z upwards; the angle is negative
        // because a positive turn about X would dip it. With h = 2 that is 11.3 degrees, and the
        // slant is 10.2 m, longer than the 10 m base.
        b.setTransform(glm::rotate(glm::translate(Mat4(1), Vec3(s * (kHalf - kParapetW * 0.5f), h * 0.5f, 0)), -slope, Vec3(1, 0, 0)));
        b.setColor(kParapet);
        b.box({0, kParapetH * 0.5f, 0}, {kParapetW, kParapetH, length});
        b.setColor(kStripe);
        b.box({0, kParapetH + 0.01f, 0}, {kParapetW + 0.02f, 0.04f, length});
    }
    b.resetTransform();
}

void deck(MeshBuilder& b, Mesh&) {
    b.setColor(kConcrete);
    b.box({0, -0.25f, 0}, {2 * kHalf, 0.5f, 2 * kHalf});
    for (float s : {-1.0f, 1.0f}) {
        b.setColor(kParapet);
        b.box({s * (kHalf - kParapetW * 0.5f), kParapetH * 0.5f, 0}, {kParapetW, kParapetH, 2 * kHalf});
        b.setColor(kStripe);
        b.box({s * (kHalf - kParapetW * 0.5f), kParapetH + 0.01f, 0}, {kParapetW + 0.02f, 0.04f, 2 * kHalf});
        b.setColor(kConcrete);
        // Reaches from the ground to the slab's underside, 2 - 0.5 = 1.5 m, so kRampHeight has to
        // stay above 0.5.
        b.cylinder({s * 3, -kRampHeight, 0}, 0.45f, kRampHeight - 0.5f, 12);
    }
}

using Maker = void (*)(MeshBuilder&, Mesh&);
const std::pair<const char*, Maker> kModels[] = {{"ramp", ramp}, {"deck", deck}};

}  // namespace

// An unknown name leaves out untouched.
bool buildRampModel(std::string_view name, Mesh& out) {
    for (const auto& [n, make] : kModels) {
        if (name != n) continue;
        out = Mesh{};
        MeshBuilder b(out);
        make(b, out);
        return true;
    }
    return false;
}

const std::vector<std::string>& rampModelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& m : kModels) v.emplace_back(m.first);
        return v;
    }();
    return names;
}

}  // namespace eng
