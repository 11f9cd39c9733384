/*
 * Implements the angle, rotation and interpolation helpers. Public angles are in degrees and
 * become radians only around the GLM and trigonometric calls. Angle results are wrapped through
 * repeat(), and the interpolations limit t with clamp01().
 */
#include "engine/core/math.h"

#include <cmath>

namespace eng {

Quat angleAxis(float degrees, const Vec3& a) { return glm::angleAxis(glm::radians(degrees), glm::normalize(a)); }

Quat euler(const Vec3& d) {
    return angleAxis(d.y, axis::up) * angleAxis(d.x, axis::right) * angleAxis(d.z, axis::forward);
}

float repeat(float t, float length) {
    // floor() rounds down for negative values too: repeat(-30, 360) is -30 + 360 = 330.
    float r = t - std::floor(t / length) * length;
    // Rounding can land on `length` itself, as for a tiny negative t, so the result is pulled back
    // into the half-open range.
    if (r >= length) r -= length;
    if (r < 0) r += length;
    return r;
}

Vec3 eulerAngles(const Quat& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; R = Ry * Rx * Rz, so row 1 col 2 is -sin(pitch).
    const float m12 = m[2][1];
    // Rounding can push the value just past 1, where asin would give NaN.
    const float pitch = std::asin(glm::clamp(-m12, -1.0f, 1.0f));
    float yaw, roll;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and cannot
    // be told apart.
    if (std::abs(m12) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: fold roll into yaw
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {repeat(glm::degrees(pitch), 360.f), repeat(glm::degrees(yaw), 360.f), repeat(glm::degrees(roll), 360.f)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return kIdentity;
    const Vec3 z = forward / len;
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // forward parallel to up: pick any right axis perpendicular to it
        x = glm::cross(std::abs(z.z) < 0.9f ? axis::forward : axis::right, z);
    }
    x = glm::normalize(x);
    // x and z are perpendicular unit vectors here, so y has unit length, and the three columns
    // form a pure rotation.
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

float deltaAngle(float a, float b) {
    // From 350 to 10 this gives 20; from 10 to 350 it gives 340, which becomes -20.
    float d = repeat(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

// The result is not wrapped: going from 350 to 10 ends at 370.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }


Quat nlerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = bIn;
    // b and -b are the same rotation; the sign with a non-negative dot product gives the shorter
    // arc.
    if (glm::dot(a, b) < 0) b = -b;
    const Quat r{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    return glm::normalize(r);
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    Quat bb = b;
    if (glm::dot(a, bb) < 0) bb = -bb;
    return glm::normalize(glm::slerp(a, bb, clamp01(t)));
}

Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the columns equals multiplying by a scale matrix on the right, so scale applies
    // before rotation and translation.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t, 1);
    return m;
}

}  // namespace eng
