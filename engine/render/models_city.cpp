/*
 * Builds street models from coloured boxes, cylinders, spheres and flat faces, written through a
 * MeshBuilder into the caller's mesh. buildCityModel finds the function for a name in kModels, and
 * cityModelNames lists the same table, so an entry there makes a model known to both. The builder
 * keeps its colour and transform from one shape to the next, so a function sets its colour before
 * drawing and resets a transform before it returns to model coordinates. Many details stand a
 * centimetre or so proud of what they lie on, to stay visible.
 */
#include "engine/render/models_city.h"

#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

namespace {

Vec4 rgb(float r, float g, float b) { return {r, g, b, 1}; }

const Vec4 kTyre = rgb(0.07f, 0.07f, 0.08f);
const Vec4 kHub = rgb(0.62f, 0.62f, 0.64f);
const Vec4 kGlass = rgb(0.13f, 0.18f, 0.26f);
const Vec4 kHeadlight = rgb(1.0f, 0.98f, 0.85f);
const Vec4 kTailLight = rgb(0.85f, 0.08f, 0.08f);
const Vec4 kTrim = rgb(0.16f, 0.16f, 0.17f);
const Vec4 kBody = rgb(0.92f, 0.92f, 0.92f);  // tinted by the material
const Vec4 kMetal = rgb(0.55f, 0.56f, 0.58f);
const Vec4 kWhite = rgb(0.96f, 0.96f, 0.95f);
const Vec4 kRed = rgb(0.86f, 0.12f, 0.1f);
const Vec4 kYellow = rgb(1.0f, 0.8f, 0.1f);
const Vec4 kWood = rgb(0.55f, 0.36f, 0.2f);

// Mirrors one wheel to four corners. The centre is as high as the radius, so the tyres just touch
// y = 0. The hub is centred 5 mm outside the tyre's face: for the hatchback that face is at 0.74 +
// 0.12 = 0.86 and the hub reaches 0.875.
void wheels(MeshBuilder& b, float x, float z, float radius, float width) {
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            b.setColor(kTyre);
            b.wheel({sx * x, radius, sz * z}, radius, width, 12);
            b.setColor(kHub);
            b.wheel({sx * (x + width * 0.5f + 0.005f), radius, sz * z}, radius * 0.5f, 0.02f, 8);
        }
}

// The lamps are 4 cm deep and centred on front and back, so with the hatchback's body ending at
// 1.9 they reach 1.92 and half their depth shows.
void lights(MeshBuilder& b, float x, float y, float front, float back) {
    for (float sx : {-x, x}) {
        b.setColor(kHeadlight);
        b.box({sx, y, front}, {0.3f, 0.14f, 0.04f});
        b.setColor(kTailLight);
        b.box({sx, y, back}, {0.28f, 0.12f, 0.04f});
    }
}

// --- traffic ---------------------------------------------------------------------------------

void hatchback(MeshBuilder& b, Mesh&) {
    wheels(b, 0.74f, 1.2f, 0.32f, 0.24f);
    b.setColor(kBody);
    b.box({0, 0.6f, 0}, {1.72f, 0.52f, 3.8f});
    b.box({0, 1.12f, -0.35f}, {1.56f, 0.56f, 2.3f});
    b.setColor(kGlass);
    // This box shows as the side windows, the next as the front and rear ones. It is 2 cm wider
    // than the painted cabin but 30 cm shorter; the other is 2 cm longer but 10 cm narrower. The
    // paint left at the corners reads as pillars.
    b.box({0, 1.1f, -0.35f}, {1.58f, 0.4f, 2.0f});
    b.box({0, 1.1f, -0.35f}, {1.46f, 0.4f, 2.32f});
    b.setColor(kTrim);
    b.box({0, 0.4f, 1.92f}, {1.76f, 0.14f, 0.08f});
    b.box({0, 0.4f, -1.92f}, {1.76f, 0.14f, 0.08f});
    lights(b, 0.56f, 0.7f, 1.9f, -1.9f);
}

void truck(MeshBuilder& b, Mesh&) {
    wheels(b, 0.95f, 2.5f, 0.46f, 0.32f);
    b.setColor(kTyre);
    // A third axle, added by hand because wheels() mirrors z. It sits 1 m ahead of the rear one,
    // so tyres 0.92 m across clear each other by 8 cm.
    b.wheel({-0.95f, 0.46f, -1.5f}, 0.46f, 0.32f, 12);
    b.wheel({0.95f, 0.46f, -1.5f}, 0.46f, 0.32f, 12);
    // Cab (tinted) in front, a white box body behind.
    b.setColor(kBody);
    b.box({0, 1.35f, 2.75f}, {2.2f, 1.9f, 1.7f});
    b.setColor(kGlass);
    b.box({0, 1.75f, 3.55f}, {2.0f, 0.75f, 0.12f});
    b.box({0, 1.75f, 2.8f}, {2.24f, 0.6f, 1.2f});
    b.setColor(kWhite);
    b.box({0, 1.9f, -0.85f}, {2.4f, 2.8f, 5.3f});
    b.setColor(kTrim);
    b.box({0, 0.6f, 0.2f}, {1.6f, 0.3f, 7.0f});
    b.setColor(rgb(0.15f, 0.45f, 0.8f));
    for (float sx : {-1.205f, 1.205f}) b.box({sx, 2.2f, -0.85f}, {0.02f, 0.6f, 4.4f});
    lights(b, 0.8f, 0.8f, 3.61f, -3.51f);
}

// --- route markers ---------------------------------------------------------------------------

/// A flat arrow with thickness, pointing +Z, centred on the origin.
void arrowShape(MeshBuilder& b, float length, float width, float shaft, float thick) {
    // The head takes 45% of the length. A length of 1.6 gives back = -0.8, neck = 0.08 and tip =
    // 0.8, so the shaft is 0.88 long. Colour and transform are the caller's to set.
    const float head = length * 0.45f;
    const float back = -length / 2, neck = length / 2 - head, tip = length / 2;
    b.box({0, 0, (back + neck) / 2}, {shaft, thick, neck - back});
    const float y0 = -thick / 2, y1 = thick / 2;
    const Vec3 l{-width / 2, 0, neck}, r{width / 2, 0, neck}, t{0, 0, tip};
    b.triangle(l + Vec3(0, y1, 0), t + Vec3(0, y1, 0), r + Vec3(0, y1, 0), {0, 1, 0});
    b.triangle(l + Vec3(0, y0, 0), r + Vec3(0, y0, 0), t + Vec3(0, y0, 0), {0, -1, 0});
    b.quad(l + Vec3(0, y0, 0), l + Vec3(0, y1, 0), r + Vec3(0, y1, 0), r + Vec3(0, y0, 0), {0, 0, -1});
    // A slanted side's normal is its edge turned a quarter turn in XZ. The left edge runs (width /
    // 2, tip - neck), so (-(tip - neck), width / 2) is square to it and points outwards; width 1
    // with a 0.72 head gives about (-0.82, 0, 0.57).
    const Vec3 nl = glm::normalize(Vec3(-(tip - neck), 0, width / 2));
    const Vec3 nr = glm::normalize(Vec3(tip - neck, 0, width / 2));
    b.quad(l + Vec3(0, y0, 0), t + Vec3(0, y0, 0), t + Vec3(0, y1, 0), l + Vec3(0, y1, 0), nl);
    b.quad(r + Vec3(0, y0, 0), r + Vec3(0, y1, 0), t + Vec3(0, y1, 0), t + Vec3(0, y0, 0), nr);
}

void routeArrow(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(1.0f, 0.62f, 0.08f));
    arrowShape(b, 1.6f, 1.0f, 0.38f, 0.16f);
    b.setColor(rgb(1, 0.9f, 0.55f));
    // Lifts the pale inlay onto the big arrow, whose top is at 0.08. The inlay spans 0.075 to
    // 0.095; left at y = 0 it would be hidden inside.
    b.setTransform(glm::translate(Mat4(1), Vec3(0, 0.085f, 0.05f)));
    arrowShape(b, 1.0f, 0.6f, 0.18f, 0.02f);
    b.resetTransform();
}

void endArrow(MeshBuilder& b, Mesh&) {
    // Solid rather than flat: it reads as an arrow from the side and from above alike.
    b.setColor(rgb(0.15f, 0.55f, 1.0f));
    b.box({0, 0, -0.15f}, {0.26f, 0.26f, 0.7f});
    // The cone grows along +Y, so a quarter turn about X points it along +Z. The turn applies
    // before the shift, which puts the base on the shaft's end at z = 0.2 and the tip at 0.75.
    b.setTransform(glm::rotate(glm::translate(Mat4(1), Vec3(0, 0, 0.2f)), glm::radians(90.0f), Vec3(1, 0, 0)));
    b.cone({0, 0, 0}, 0.36f, 0.55f, 4);
    b.resetTransform();
    // A chequered tail says "finish" at a glance.
    for (int i = 0; i < 4; ++i) {
        b.setColor(i % 2 ? kWhite : kTrim);
        b.box({i % 2 ? 0.07f : -0.07f, i / 2 ? 0.07f : -0.07f, -0.55f}, {0.14f, 0.14f, 0.12f});
    }
}

void checkpointGate(MeshBuilder& b, Mesh&) {
    // The opening is bounded by the red bands and the beam's underside: 10.8 - 0.37 = 10.43 m wide
    // and 4.4 - 0.4 = 4 m high.
    for (float sx : {-5.4f, 5.4f}) {
        b.setColor(kWhite);
        b.box({sx, 2.3f, 0}, {0.35f, 4.6f, 0.35f});
        b.setColor(kRed);
        for (int i = 0; i < 4; ++i) b.box({sx, 0.6f + 1.1f * static_cast<float>(i), 0}, {0.37f, 0.4f, 0.37f});
    }
    b.setColor(rgb(0.1f, 0.75f, 0.35f));
    b.box({0, 4.4f, 0}, {11.2f, 0.8f, 0.25f});
    b.setColor(kWhite);
    for (int i = 0; i < 9; ++i) b.box({-4 + static_cast<float>(i), 4.4f, 0}, {0.45f, 0.45f, 0.27f});
}

void trafficLight(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.25f, 0.26f, 0.28f));
    b.cylinder({0, 0, 0}, 0.08f, 3.4f, 8);
    b.box({0, 3.6f, 0}, {0.36f, 1.0f, 0.3f});
    // The lamps unlit: what shines is the scene's to say (a lit lamp is a child in front).
    b.setColor(rgb(0.3f, 0.07f, 0.06f));
    b.box({0, 3.9f, 0.16f}, {0.2f, 0.2f, 0.04f});
    b.setColor(rgb(0.32f, 0.24f, 0.05f));
    b.box({0, 3.6f, 0.16f}, {0.2f, 0.2f, 0.04f});
    b.setColor(rgb(0.05f, 0.24f, 0.1f));
    b.box({0, 3.3f, 0.16f}, {0.2f, 0.2f, 0.04f});
}

// --- props -----------------------------------------------------------------------------------

void post(MeshBuilder& b, float height) {
    // The metal colour stays set on return, so a caller picks its own before drawing the sign.
    b.setColor(kMetal);
    b.cylinder({0, 0, 0}, 0.05f, height, 8);
}

void signRound(MeshBuilder& b, Mesh&) {
    post(b, 2.0f);
    b.setColor(kRed);
    // Turns the discs to face along Z, centred 2.2 m up. The white one is 7 cm thick against the
    // red one's 6, so it shows 5 mm proud on both faces and leaves a red ring from radius 0.3 to
    // 0.4.
    b.setTransform(glm::rotate(glm::translate(Mat4(1), Vec3(0, 2.2f, 0.06f)), glm::radians(90.0f), Vec3(1, 0, 0)));
    b.cylinder({0, -0.03f, 0}, 0.4f, 0.06f, 20);
    b.setColor(kWhite);
    b.cylinder({0, -0.035f, 0}, 0.3f, 0.07f, 20);
    b.resetTransform();
    b.setColor(kTrim);
    b.box({0, 2.2f, 0.11f}, {0.3f, 0.08f, 0.01f});  // the number's bar: read from afar
}

void signTriangle(MeshBuilder& b, Mesh&) {
    post(b, 1.8f);
    const float y = 2.1f, s = 0.5f;
    b.setColor(kRed);
    // Flat faces stacked along z: red back at 0.04, red front at 0.06, white at 0.07, then the bar
    // out to 0.08. Faces at equal depth would fight for the same pixels.
    b.triangle({-s, y - 0.3f, 0.06f}, {0, y + 0.45f, 0.06f}, {s, y - 0.3f, 0.06f}, {0, 0, 1});
    b.triangle({-s, y - 0.3f, 0.04f}, {s, y - 0.3f, 0.04f}, {0, y + 0.45f, 0.04f}, {0, 0, -1});
    b.setColor(kWhite);
    b.triangle({-0.33f, y - 0.2f, 0.07f}, {0, y + 0.27f, 0.07f}, {0.33f, y - 0.2f, 0.07f}, {0, 0, 1});
    b.setColor(kTrim);
    b.box({0, y, 0.075f}, {0.07f, 0.26f, 0.01f});
}

void signDetour(MeshBuilder& b, Mesh&) {
    for (float sx : {-0.5f, 0.5f}) {
        b.setColor(kMetal);
        b.cylinder({sx, 0, 0}, 0.05f, 1.2f, 8);
    }
    b.setColor(rgb(1.0f, 0.55f, 0.05f));
    b.box({0, 1.45f, 0}, {1.5f, 0.6f, 0.06f});
    b.setColor(kTrim);
    b.setTransform(glm::rotate(glm::translate(Mat4(1), Vec3(0, 1.45f, 0.04f)), glm::radians(90.0f), Vec3(0, 1, 0)));
    arrowShape(b, 1.1f, 0.4f, 0.14f, 0.02f);
    b.resetTransform();
}

void barrierStriped(MeshBuilder& b, Mesh&) {
    for (float sx : {-0.9f, 0.9f}) {
        b.setColor(kTrim);
        b.box({sx, 0.45f, 0}, {0.08f, 0.9f, 0.5f});
    }
    for (int i = 0; i < 8; ++i) {
        b.setColor(i % 2 ? kWhite : kRed);
        // Eight boards of 0.25 m fill 2 m without a gap: the first centre, -0.875, is half a board
        // in from -1. Another count or width needs a new first centre to stay in the middle.
        b.box({-0.875f + 0.25f * static_cast<float>(i), 0.75f, 0}, {0.25f, 0.25f, 0.08f});
    }
}

void billboard(MeshBuilder& b, Mesh&) {
    for (float sx : {-1.2f, 1.2f}) {
        b.setColor(kMetal);
        b.box({sx, 1.3f, 0}, {0.14f, 2.6f, 0.14f});
    }
    b.setColor(kBody);  // tinted: three billboards, three colours
    b.box({0, 3.2f, 0}, {3.4f, 1.6f, 0.12f});
    b.setColor(kWhite);
    b.box({-0.6f, 3.4f, 0.07f}, {1.6f, 0.3f, 0.01f});
    b.box({0.3f, 2.9f, 0.07f}, {2.2f, 0.2f, 0.01f});
    b.setColor(kYellow);
    b.sphere({1.1f, 3.35f, 0.08f}, 0.3f, 10, 6);
}

void foldingSign(MeshBuilder& b, Mesh&) {
    b.setColor(kBody);
    for (float s : {-1.0f, 1.0f}) {
        b.setTransform(glm::rotate(glm::translate(Mat4(1), Vec3(0, 0.5f, s * 0.18f)), glm::radians(s * 15.0f), Vec3(1, 0, 0)));
        b.box({0, 0, 0}, {0.7f, 1.0f, 0.04f});
        b.resetTransform();
    }
    b.setColor(kTrim);
    b.box({0, 0.62f, 0.33f}, {0.45f, 0.5f, 0.01f});
}

void cart(MeshBuilder& b, Mesh&) {
    b.setColor(kTyre);
    for (float sx : {-0.55f, 0.55f}) b.wheel({sx, 0.25f, 0}, 0.25f, 0.08f, 10);
    b.setColor(kBody);
    b.box({0, 0.85f, 0}, {1.1f, 0.7f, 0.7f});
    b.setColor(kWhite);
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.3f, 0.3f}) b.box({sx, 1.5f, sz}, {0.04f, 0.6f, 0.04f});
    b.setColor(kRed);
    b.box({0, 1.85f, 0}, {1.3f, 0.08f, 0.9f});
    b.setColor(kWhite);
    for (int i = 0; i < 3; ++i) b.box({-0.43f + 0.43f * static_cast<float>(i), 1.855f, 0}, {0.2f, 0.085f, 0.9f});
}

void bench(MeshBuilder& b, Mesh&) {
    b.setColor(kTrim);
    for (float sx : {-0.75f, 0.75f}) {
        b.box({sx, 0.22f, 0}, {0.08f, 0.44f, 0.45f});
        b.box({sx, 0.6f, -0.2f}, {0.08f, 0.5f, 0.06f});
    }
    b.setColor(kWood);
    for (int i = 0; i < 3; ++i) b.box({0, 0.46f, -0.15f + 0.15f * static_cast<float>(i)}, {1.7f, 0.05f, 0.12f});
    for (int i = 0; i < 2; ++i) b.box({0, 0.65f + 0.17f * static_cast<float>(i), -0.23f}, {1.7f, 0.12f, 0.04f});
}

void booth(MeshBuilder& b, Mesh&) {
    b.setColor(kBody);
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) b.box({sx, 1.15f, sz}, {0.1f, 2.3f, 0.1f});
    b.box({0, 2.4f, 0}, {1.15f, 0.25f, 1.15f});
    b.box({0, 0.05f, 0}, {1.1f, 0.1f, 1.1f});
    b.setColor(rgb(0.55f, 0.75f, 0.85f));
    // Panes close the front and both X sides; the -Z side stays open between its posts.
    b.box({0, 1.3f, 0.5f}, {0.9f, 1.6f, 0.02f});
    b.box({-0.5f, 1.3f, 0}, {0.02f, 1.6f, 0.9f});
    b.box({0.5f, 1.3f, 0}, {0.02f, 1.6f, 0.9f});
    b.setColor(kWhite);
    b.box({0, 2.4f, 0.58f}, {0.8f, 0.16f, 0.01f});
}

void coin(MeshBuilder& b, Mesh&) {
    // The coin stands on edge, centred on the origin rather than resting on y = 0, so it must be
    // lifted 0.45 to clear the ground. The inner disc is 1 cm thicker than the rim and so shows on
    // both faces.
    b.setTransform(glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0)));
    b.setColor(kYellow);
    b.cylinder({0, -0.06f, 0}, 0.45f, 0.12f, 24);
    b.setColor(rgb(1.0f, 0.93f, 0.45f));
    b.cylinder({0, -0.065f, 0}, 0.3f, 0.13f, 24);
    b.resetTransform();
}

void football(MeshBuilder& b, Mesh&) {
    b.setColor(kWhite);
    b.sphere({0, 0, 0}, 0.35f, 16, 10);
    b.setColor(kTrim);
    // Dark patches at the twelve corners of an icosahedron.
    const float p = 0.5257311f, q = 0.8506508f;
    // p * p + q * q = 1, so the directions have unit length and the small spheres sit 0.3 from the
    // centre. They reach 0.39, so only caps up to 4 cm high stand out of the 0.35 ball.
    const Vec3 dirs[] = {{-p, q, 0}, {p, q, 0}, {-p, -q, 0}, {p, -q, 0}, {0, -p, q}, {0, p, q},
                         {0, -p, -q}, {0, p, -q}, {q, 0, -p}, {q, 0, p}, {-q, 0, -p}, {-q, 0, p}};
    for (const Vec3& d : dirs) b.sphere(d * 0.3f, 0.09f, 6, 4);
}

void bottle(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.15f, 0.55f, 0.25f));
    b.cylinder({0, 0, 0}, 0.09f, 0.32f, 12);
    b.cone({0, 0.32f, 0}, 0.09f, 0.1f, 12);
    // The neck starts inside the shoulder cone to hide its point. At y = 0.38 the cone has
    // narrowed to 0.09 * 0.04 / 0.1 = 0.036, close to the neck's 0.035, so they meet almost
    // without a step.
    b.cylinder({0, 0.38f, 0}, 0.035f, 0.12f, 8);
    b.setColor(kWhite);
    b.cylinder({0, 0.12f, 0}, 0.092f, 0.1f, 12, false);
}

// --- helicopter --------------------------------------------------------------------------------

void helicopter(MeshBuilder& b, Mesh&) {
    const Vec4 paint = rgb(0.85f, 0.18f, 0.14f);
    b.setColor(paint);
    b.sphere({0, 1.5f, 0.5f}, 1.2f, 16, 10);
    b.box({0, 1.45f, -0.4f}, {1.6f, 1.5f, 1.8f});
    b.setColor(kGlass);
    b.sphere({0, 1.65f, 1.0f}, 0.95f, 14, 8);
    b.setColor(paint);
    b.box({0, 1.7f, -3.0f}, {0.35f, 0.35f, 4.0f});
    b.box({0, 2.3f, -4.8f}, {0.12f, 1.2f, 0.6f});
    b.box({0, 1.75f, -4.6f}, {1.4f, 0.08f, 0.5f});
    b.setColor(kWhite);
    b.box({0, 1.5f, -1.3f}, {1.62f, 0.3f, 0.5f});
    b.setColor(kTrim);
    b.box({0, 2.5f, -0.1f}, {0.6f, 0.35f, 0.9f});
    // The mast stands on x = z = 0 and ends at y = 3, so a rotor placed on it turns about the
    // model's own Y axis.
    b.cylinder({0, 2.6f, 0}, 0.08f, 0.4f, 8);
    for (float sx : {-0.8f, 0.8f}) {
        b.box({sx, 0.1f, 0.1f}, {0.1f, 0.1f, 3.0f});
        b.box({sx, 0.45f, 0.8f}, {0.07f, 0.7f, 0.07f});
        b.box({sx, 0.45f, -0.6f}, {0.07f, 0.7f, 0.07f});
    }
}

void rotorMain(MeshBuilder& b, Mesh&) {
    b.setColor(kTrim);
    b.cylinder({0, -0.05f, 0}, 0.18f, 0.12f, 10);
    b.setColor(rgb(0.22f, 0.22f, 0.24f));
    b.box({0, 0, 0}, {9.0f, 0.05f, 0.3f});
    b.box({0, 0, 0}, {0.3f, 0.05f, 9.0f});
}

void rotorTail(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.22f, 0.22f, 0.24f));
    b.box({0, 0, 0}, {0.06f, 1.4f, 0.12f});
    b.box({0, 0, 0}, {0.06f, 0.12f, 1.4f});
}

using Maker = void (*)(MeshBuilder&, Mesh&);
// The first matching entry wins, so names must be unique. The makers share one signature to fit
// the table; those here draw through the builder and leave the Mesh parameter unused.
const std::pair<const char*, Maker> kModels[] = {
    {"hatchback", hatchback},       {"truck", truck},
    {"route_arrow", routeArrow},    {"end_arrow", endArrow},
    {"checkpoint_gate", checkpointGate}, {"traffic_light", trafficLight},
    {"sign_round", signRound},      {"sign_triangle", signTriangle},
    {"sign_detour", signDetour},    {"barrier_striped", barrierStriped},
    {"billboard", billboard},       {"folding_sign", foldingSign},
    {"cart", cart},                 {"bench", bench},
    {"booth", booth},               {"coin", coin},
    {"football", football},         {"bottle", bottle},
    {"helicopter", helicopter},     {"rotor_main", rotorMain},
    {"rotor_tail", rotorTail},
};

}  // namespace

// Needs an exact match. For an unknown name it returns before the clearing, so out keeps what it
// held.
bool buildCityModel(std::string_view name, Mesh& out) {
    for (const auto& [n, make] : kModels) {
        if (name != n) continue;
        out = Mesh{};
        MeshBuilder b(out);
        make(b, out);
        return true;
    }
    return false;
}

const std::vector<std::string>& cityModelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& m : kModels) v.emplace_back(m.first);
        return v;
    }();
    return names;
}

}  // namespace eng
