#pragma once
// Game maths on GLM. Coordinates: X right, Y up, Z forward (left-handed, as game engines
// commonly use); angles in degrees; a positive yaw turns clockwise seen from above; Euler
// angles apply roll (Z) first, then pitch (X), then yaw (Y). The plain GLM formulas give exactly
// these turns on (right, up, forward) coordinates; only the renderer converts to OpenGL's frame.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
}  // namespace axis

inline const Quat kIdentity{1, 0, 0, 0};

/// Rotation from Euler angles in degrees (pitch x, yaw y, roll z).
Quat euler(const Vec3& degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
/// Euler angles in degrees, each in [0, 360), the inverse of euler().
Vec3 eulerAngles(const Quat& q);
/// Rotation whose forward axis points along `forward` and whose up axis is as close to `up` as
/// possible. A zero `forward` gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = axis::up);
Quat angleAxis(float degrees, const Vec3& axis);

float clamp01(float t);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
/// Interpolates angles in degrees the short way round the circle; t clamped.
float lerpAngle(float a, float b, float t);
/// Normalised linear interpolation of rotations along the shorter arc; t clamped.
Quat nlerp(const Quat& a, const Quat& b, float t);
/// Spherical interpolation; t clamped.
Quat slerp(const Quat& a, const Quat& b, float t);
/// Wraps into [0, length).
float repeat(float t, float length);
/// Signed difference b - a in (-180, 180].
float deltaAngle(float a, float b);

/// Translation, rotation and scale as one matrix (column vectors).
Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s);

}  // namespace eng
