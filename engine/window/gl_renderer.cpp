/*
 * Turns a scene into one finished picture in an offscreen framebuffer, which can then be shown or
 * read back. A frame waits for the previous one, fits the target to the window, draws the live
 * cameras by depth, then lays the widgets and the immediate GUI over them through one shared quad
 * batch. For each camera the scene is collected again into an opaque and a blended list, sorted,
 * and sent out in instanced runs. The lists are members that hold pointers into the scene, the
 * assets and the GUI, so their contents only mean something while a frame is being drawn.
 * Initialisation has to succeed before the first frame, with an OpenGL context current throughout.
 */
#include "engine/window/gl_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/components.h"
#include "engine/ui/layout.h"

namespace eng::gl {

namespace {

// The locations must match what GpuMesh sets up. A matrix takes one location per column, so iModel
// fills 4 to 7, iNormalMat 8 to 10, and iColor comes at 11. The version line is missing here
// because compile() puts it in front.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
// One step per drawn copy: many cars of one model are one draw call.
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormalMat;
layout(location = 11) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMat * aNormal;
    vColor = aColor * iColor;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// Lighting happens in engine world space; only the view-projection matrix knows about OpenGL.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec3 uLight;       // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform bool uUnlit;
uniform bool uUseTexture;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
    if (uUseTexture) base *= texture(uTexture, vUv);
    if (base.a < 0.01) discard;
    vec3 rgb = base.rgb;
    if (!uUnlit) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uLight), 0.0);
        rgb *= uAmbient + uLightColor * diffuse;
    }
    float fog = clamp((length(vWorld - uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(rgb, uFogColor, fog * fog * (3.0 - 2.0 * fog)), base.a);
}
)";

// The defaults light a scene that has no live Light.
struct SceneLight {
    Vec3 direction = glm::normalize(Vec3(0.4f, -0.8f, 0.45f));
    Vec3 color{1, 0.97f, 0.9f};
    Vec3 ambient{0.45f, 0.47f, 0.52f};
};

// The first live light on an active object wins, in the scene's object order, and later ones are
// ignored. Intensity scales the direct colour but not the ambient part.
SceneLight findLight(const std::vector<GameObject*>& objects) {
    SceneLight l;
    for (GameObject* o : objects) {
        if (!o->activeInHierarchy()) continue;
        for (Light* light : o->getComponents<Light>()) {
            if (!light->isLive()) continue;
            l.direction = glm::normalize(o->forward());
            l.color = Vec3(light->color) * light->intensity;
            l.ambient = Vec3(light->ambient);
            return l;
        }
    }
    return l;
}

// Darkens or brightens a colour but keeps its alpha, so a dimmed widget stays as solid as before.
Vec4 scaled(Vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

// One mesh or sprite as the current camera sees it. Batching ignores model and color, which travel
// per instance, and distance, which only serves sorting.
struct GlRenderer::Draw {
    // Points into assets_, so the mesh must stay at its address while collect() fetches further
    // ones.
    const GpuMesh* mesh = nullptr;
    Mat4 model{1};
    Vec4 color{1};
    // 0 means untextured: the shader then uses the colour alone.
    GLuint texture = 0;
    bool unlit = false;
    bool cull = true;
    bool mirrored = false;  // negative scale: faces turn inside out
    float distance = 0;
    /// Draws that can share one instanced call.
    bool sameBatch(const Draw& o) const {
        return mesh == o.mesh && texture == o.texture && unlit == o.unlit && cull == o.cull && mirrored == o.mirrored;
    }
};

GlRenderer::GlRenderer(const Platform& platform, std::string contentDir)
    : platform_(platform), assets_(std::move(contentDir)) {}

// Needs the context still current. Names that are still 0 were never created and are skipped.
GlRenderer::~GlRenderer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (lastFrame_) glDeleteSync(lastFrame_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
}

bool GlRenderer::init() {
    // Both shader programs are needed, so a failure ends here, before the instance buffer exists.
    if (!meshProgram_.build("mesh", kMeshVertex, kMeshFragment) || !batch_.init()) return false;
    // The order must follow the fields of Uniforms, since the values are matched by position.
    u_ = Uniforms{meshProgram_.uniform("uViewProj"), meshProgram_.uniform("uLight"),     meshProgram_.uniform("uLightColor"),
                  meshProgram_.uniform("uAmbient"),  meshProgram_.uniform("uEye"),       meshProgram_.uniform("uFogColor"),
                  meshProgram_.uniform("uFogRange"), meshProgram_.uniform("uUnlit"),     meshProgram_.uniform("uUseTexture")};
    glGenBuffers(1, &instanceBuffer_);
    // glUniform1i writes to the program in use, so use() comes first. Unit 0 is the one
    // drawCamera() makes active before binding textures.
    meshProgram_.use();
    glUniform1i(meshProgram_.uniform("uTexture"), 0);
    // The result is not checked because text is optional: drawText() asks ready() and draws
    // nothing without a font.
    font_.load(fontSearchPaths());
    return true;
}

// Creates the framebuffer on first use and gives its buffers new storage when the size changes.
// The names stay the same, so the rest of the class can keep using them.
void GlRenderer::ensureTarget(glm::ivec2 size) {
    if (size == target_ && fbo_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colorRb_);
        glGenRenderbuffers(1, &depthRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    // An incomplete framebuffer is logged but target_ still takes the size, so the message comes
    // once per size and not once per frame.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log().error("render", "the {}x{} frame buffer is incomplete", size.x, size.y);
    else if (target_ != glm::ivec2(0))
        log().info("render", "drawing at {}x{}", size.x, size.y);  // resized or switched to full screen
    target_ = size;
}

// A driver queues the commands of a frame and draws them later, on its own threads. Nothing
// stops the game from queueing frames faster than they are drawn (a screenshot run never
// swaps; a software driver on one core draws slowly), and every queued frame holds its own
// copy of the geometry: memory then grows by megabytes a frame. So at most one frame is in
// flight: before drawing a frame, wait until the last one is drawn.
void GlRenderer::waitForLastFrame() {
    // Null before the first frame, and in browser builds, which never create a fence.
    if (!lastFrame_) return;
    constexpr GLuint64 kPatience = 2'000'000'000;  // ns; a driver that never signals costs 2 s, not a hang
    // The flush bit makes sure the fence itself has been sent to the driver; otherwise the wait
    // could be for something still sitting in the queue. After a timeout the fence is dropped and
    // drawing goes on.
    if (glClientWaitSync(lastFrame_, GL_SYNC_FLUSH_COMMANDS_BIT, kPatience) == GL_TIMEOUT_EXPIRED)
        log().warn("render", "the driver took over 2 s to draw a frame");
    glDeleteSync(lastFrame_);
    lastFrame_ = nullptr;
}

void GlRenderer::render(Scene& scene, const ImmediateGui& gui) {
    waitForLastFrame();
    // A window may report a zero size, for example when minimised. At least one pixel keeps the
    // storage and the aspect ratio valid.
    const glm::ivec2 size = glm::max(platform_.screenSize(), glm::ivec2(1));
    ensureTarget(size);
    stats_ = FrameStats{};
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the scissor box, so it is switched off to clear the whole target. This colour
    // remains visible where no camera's viewport reaches.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.08f, 0.08f, 0.09f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    cameras_.clear();
    for (GameObject* o : scene.allObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (Camera* c : o->getComponents<Camera>())
            if (c->isLive()) cameras_.push_back(c);
    }
    // Cameras with a higher depth draw later and land on top. The stable sort keeps scene order
    // among equal depths, so the picture does not flicker between frames.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras_) drawCamera(scene, *c, size);
    stats_.cameras = static_cast<int>(cameras_.size());

    // The UI passes rely on drawing order alone, so depth test and culling go off. The viewport is
    // reset because the last camera may have covered just part of the target.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage. Drawing alpha 0.5 over 1 gives 0.5
    // + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (drawUi_) {
        drawUi(scene, size);
        drawGui(gui, size);
        batch_.flush();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
#ifndef __EMSCRIPTEN__
    // (A browser draws one frame per animation frame already, and WebGL may not wait on a fence.)
    lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
    // Hands the queued commands to the driver now, since nothing here swaps buffers.
    glFlush();
}

// Rebuilds both lists for one camera, because distances and billboards depend on where it stands.
// An object with several renderers adds one draw for each.
void GlRenderer::collect(Scene& scene, const Vec3& eye, const Vec3& right, const Vec3& up) {
    opaque_.clear();
    blended_.clear();
    for (GameObject* o : scene.allObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) {
                if (!m->isLive() || !m->visible) continue;
                Draw d;
                d.mesh = &assets_.mesh(m->mesh);
                d.model = o->localToWorld();
                // The tint's alpha alone picks the list below. A texture with holes on a solid
                // tint stays opaque, and the shader discards its nearly clear pixels.
                d.color = m->material.color;
                d.texture = m->material.texture.empty() ? 0 : assets_.texture(m->material.texture).id;
                d.unlit = m->material.unlit;
                // A negative determinant means an odd number of flipped axes: scale (-1, 1, 1)
                // gives -1 and is mirrored, while (-1, -1, 1) gives 1 and is an ordinary rotation.
                d.mirrored = glm::determinant(glm::mat3(d.model)) < 0;
                // Measured to the object's origin, not to its nearest surface.
                d.distance = glm::length(o->position() - eye);
                (d.color.a < 0.999f ? blended_ : opaque_).push_back(d);
            } else if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
                if (!s->isLive() || !s->visible) continue;
                Draw d;
                d.mesh = &assets_.mesh("quad");
                // The sprite's size multiplies the object's scale: size (2, 1) on scale 3 gives a
                // quad of 6 by 3.
                const Vec3 scale = o->lossyScale() * Vec3(s->size, 1);
                if (s->billboard) {
                    // Faces the camera: the quad's -Z side looks back along the view.
                    Mat4 basis(1);
                    basis[0] = Vec4(right, 0);
                    basis[1] = Vec4(up, 0);
                    // For right (1, 0, 0) and up (0, 1, 0) this is (0, 0, 1), the camera's forward
                    // axis. The object's own rotation plays no part.
                    basis[2] = Vec4(glm::cross(right, up), 0);
                    d.model = glm::translate(Mat4(1), o->position()) * basis * glm::scale(Mat4(1), scale);
                } else {
                    d.model = trs(o->position(), o->rotation(), scale);
                }
                d.color = s->color;
                d.texture = assets_.texture(s->picture).id;
                d.unlit = s->unlit;
                // Sprites are flat and must show from both sides.
                d.cull = false;
                d.distance = glm::length(o->position() - eye);
                // Sprites go here even with a solid tint, since their pictures may have soft
                // edges.
                blended_.push_back(d);
            }
        }
    }
}

// Draws the scene once into the camera's part of the target, and leaves scissor and blending off
// and depth writes on.
void GlRenderer::drawCamera(Scene& scene, Camera& cam, glm::ivec2 size) {
    // The viewport is in fractions of the target: (0.5, 0, 0.5, 1) on 1280x720 becomes x 640, y 0,
    // 640 wide and 720 high. The minimum of 1 below keeps the aspect division valid.
    const Vec4 vp = cam.viewport;
    const int x = static_cast<int>(vp.x * static_cast<float>(size.x)), y = static_cast<int>(vp.y * static_cast<float>(size.y));
    const int w = std::max(1, static_cast<int>(vp.z * static_cast<float>(size.x)));
    const int h = std::max(1, static_cast<int>(vp.w * static_cast<float>(size.y)));
    glViewport(x, y, w, h);
    // The viewport does not limit glClear but the scissor box does. Without it, one camera of a
    // split screen would wipe the others.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Keeps the colours of earlier cameras and forgets their depth, so this camera draws on top of
    // them.
    if (cam.clearDepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    GameObject& o = cam.gameObject();
    // Position and rotation alone make the view; the camera object's scale is left out so that it
    // cannot stretch the picture.
    const Vec3 eye = o.position();
    const Quat rot = o.rotation();
    // The one place where engine coordinates (left-handed, +Z forward) become OpenGL's
    // (right-handed, looking down -Z): the view matrix mirrors Z. The picture on screen is the
    // same either way, so front faces stay clockwise on screen (glFrontFace(GL_CW) below).
    const Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(trs(eye, rot, Vec3(1)));
    // The projection divides by the near distance and by the far-near gap, so near stays positive
    // and far stays beyond it.
    const float nearClip = std::max(cam.nearClip, 0.001f), farClip = std::max(cam.farClip, nearClip + 0.01f);
    const Mat4 proj = glm::perspective(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)),
                                       static_cast<float>(w) / static_cast<float>(h), nearClip, farClip);
    const Mat4 viewProj = proj * view;

    collect(scene, eye, rot * axis::right, rot * axis::up);
    // Compares the same five fields as sameBatch(), so equal draws end up side by side and merge.
    // A field added there belongs here too. Order does not matter for the picture, as the depth
    // test settles it.
    std::sort(opaque_.begin(), opaque_.end(), [](const Draw& a, const Draw& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.unlit != b.unlit) return a.unlit < b.unlit;
        if (a.cull != b.cull) return a.cull < b.cull;
        return a.mirrored < b.mirrored;
    });
    // Blending needs the farthest first. Runs merge here just when neighbours happen to match,
    // because sorting by state would break the order.
    std::stable_sort(blended_.begin(), blended_.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
    // Added up over the cameras; render() resets the counts for each frame.
    stats_.meshes += static_cast<int>(opaque_.size());
    stats_.sprites += static_cast<int>(blended_.size());

    const SceneLight light = findLight(scene.allObjects());
    meshProgram_.use();
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(u_.light, 1, glm::value_ptr(light.direction));
    glUniform3fv(u_.lightColor, 1, glm::value_ptr(light.color));
    glUniform3fv(u_.ambient, 1, glm::value_ptr(light.ambient));
    glUniform3fv(u_.eye, 1, glm::value_ptr(eye));
    // Fog fades towards the clear colour, so far objects melt into the background.
    glUniform3f(u_.fogColor, cam.clearColor.r, cam.clearColor.g, cam.clearColor.b);
    // The shader divides by end minus start, so an empty range counts as no fog. With fog from 50
    // to 150, distance 75 gives 0.25, smoothed to 0.0625 * 2.5 = 0.16. The huge range used
    // otherwise turns negative and clamps to 0.
    if (cam.fog && cam.fogEnd > cam.fogStart) glUniform2f(u_.fogRange, cam.fogStart, cam.fogEnd);
    else glUniform2f(u_.fogRange, 1e30f, 2e30f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    // Runs of draws that differ only in placement and tint go out as one instanced call.
    auto drawAll = [&](const std::vector<Draw>& list) {
        // Each pass handles one run and jumps to its end: a list A A B makes two calls, with 2
        // instances and 1.
        for (size_t i = 0; i < list.size();) {
            const Draw& d = list[i];
            size_t end = i + 1;
            while (end < list.size() && list[end].sameBatch(d)) ++end;
            instances_.clear();
            for (size_t k = i; k < end; ++k) {
                const Draw& e = list[k];
                MeshInstance inst;
                // The inverse transpose keeps normals perpendicular under uneven scale: scale (2,
                // 1, 1) halves a normal's x instead of doubling it. The shader normalises the
                // result.
                const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(e.model)));
                std::copy_n(glm::value_ptr(e.model), 16, inst.model);
                std::copy_n(glm::value_ptr(normalMat), 9, inst.normal);
                std::copy_n(glm::value_ptr(e.color), 4, inst.color);
                instances_.push_back(inst);
            }
            // Mirroring reverses the winding on screen, so the front-face rule flips with it.
            // Otherwise culling would remove the outside of the mesh.
            glFrontFace(d.mirrored ? GL_CCW : GL_CW);
            if (d.cull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            glUniform1i(u_.unlit, d.unlit);
            glUniform1i(u_.useTexture, d.texture != 0);
            if (d.texture) glBindTexture(GL_TEXTURE_2D, d.texture);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            // Fresh storage for each run lets earlier draws keep their data. The buffer's name
            // does not change, so the layouts recorded by the meshes stay valid.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)), instances_.data(),
                         GL_STREAM_DRAW);
            d.mesh->drawInstanced(instanceBuffer_, static_cast<GLsizei>(end - i));
            ++stats_.drawCalls;
            i = end;
        }
    };
    // Opaque draws go first and fill the depth buffer, which then hides the blended ones behind
    // them.
    glDisable(GL_BLEND);
    drawAll(opaque_);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended draws test depth but do not write it, so one see-through surface cannot cut out
    // another.
    glDepthMask(GL_FALSE);
    drawAll(blended_);
    // glClear skips the depth buffer while this mask is off, so it must be on again before the
    // next clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Unbound so that later buffer calls cannot change the last mesh's vertex array.
    glBindVertexArray(0);
}

// Later items in the laid-out list draw over earlier ones. The projection maps one unit to one
// pixel with y up.
void GlRenderer::drawUi(Scene& scene, glm::ivec2 size) {
    const UiScreen screen = UiScreen::of(size);
    layoutUi(scene, screen, uiItems_);
    batch_.begin(glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y)));
    for (const UiItem& item : uiItems_) drawItem(item, screen.scale);
    stats_.uiItems = static_cast<int>(uiItems_.size());
}

// Picks the drawing by the widget's type; other types draw nothing. Rects are already in pixels,
// but font sizes and the focus ring's margin still need scale.
void GlRenderer::drawItem(const UiItem& item, float scale) {
    const Rect& r = item.pixels;
    if (auto* img = dynamic_cast<const Image*>(item.element)) {
        batch_.rect(r, img->color, assets_.texture(img->picture).id);
    } else if (auto* text = dynamic_cast<const Text*>(item.element)) {
        drawText(text->text, r, text->fontSize * scale, text->alignment, text->color);
    } else if (auto* b = dynamic_cast<const Button*>(item.element)) {
        // Held dims the colour to 78 percent, disabled halves the alpha, and both can apply at
        // once.
        Vec4 c = b->held ? scaled(b->color, 0.78f) : b->color;
        if (!b->interactable) c.a *= 0.5f;
        batch_.rect(r, c, assets_.texture(b->picture.empty() ? "button" : b->picture).id);
        if (!b->label.empty()) drawText(b->label, r, b->fontSize * scale, 1, b->labelColor);
        if (b->focused) {
            // The keyboard or gamepad focus: a bright ring just outside the button.
            const float pad = 5 * scale;
            // The margin goes on both sides: at scale 2 it is 10, so a 100x40 button gets a 120x60
            // ring.
            batch_.rect({r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad}, {1, 0.86f, 0.2f, 1},
                        assets_.texture("focus_ring").id);
        }
    } else if (auto* s = dynamic_cast<const Slider*>(item.element)) {
        const float t = s->normalizedValue();
        // The track is a thinner bar centred in the rect: with height 50 it is 18 high and starts
        // 16 above the bottom.
        const float trackH = r.height * 0.36f;
        const Rect track{r.x, r.y + (r.height - trackH) / 2, r.width, trackH};
        const GLuint trackTex = assets_.texture("slider_track").id;
        batch_.rect(track, s->trackColor, trackTex);
        // The picture is cut at t along with the rect, so a quarter-full slider shows its left
        // quarter instead of squeezing it all in.
        batch_.rect({track.x, track.y, track.width * t, track.height}, s->fillColor, trackTex, {0, 0}, {t, 1});
        const float hs = r.height;
        // The square handle is centred on the value: width 200, height 40 and t 0.25 put its left
        // edge at 50 - 20 = 30. At either end, half of it hangs over the rect.
        batch_.rect({r.x + t * r.width - hs / 2, r.y, hs, hs}, s->interactable ? s->handleColor : scaled(s->handleColor, 0.6f),
                    assets_.texture("slider_handle").id);
    }
}

// Centres the block of lines vertically in the rect, first line on top, with y up. Alignment 1
// centres each line, 2 sets it right, and other values set it left.
void GlRenderer::drawText(const std::string& text, const Rect& r, float pixelSize, int alignment, const Vec4& color) {
    if (text.empty() || !font_.ready() || pixelSize < 1) return;
    // Without a positive width there is nothing to wrap to, so the text stays one line.
    const std::vector<std::string> lines = r.width > 0 ? font_.wrap(text, pixelSize, r.width) : std::vector<std::string>{text};
    const float ascent = font_.ascent(pixelSize), descent = font_.descent(pixelSize);
    // Descent is negative, so subtracting it adds: ascent 30 and descent -10 give 40, or 44 with
    // the gap.
    const float lineHeight = (ascent - descent) * 1.1f;
    const float blockTop = r.y + r.height / 2 + lineHeight * static_cast<float>(lines.size()) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float w = font_.measure(lines[i], pixelSize);
        float x = r.x;
        if (alignment == 1) x = r.x + (r.width - w) / 2;
        else if (alignment == 2) x = r.x + r.width - w;
        // Half the gap lies above each line. With those numbers, two lines in a rect at y 100 and
        // height 100 start at 150 + 44 = 194, and the baselines fall at 162 and 118.
        const float baseline = blockTop - lineHeight * static_cast<float>(i) - (lineHeight - (ascent - descent)) / 2 - ascent;
        // Whole pixels keep the glyph edges sharp and evenly placed.
        font_.drawLine(batch_, lines[i], {std::round(x), std::round(baseline)}, pixelSize, color);
    }
}

void GlRenderer::drawGui(const ImmediateGui& gui, glm::ivec2 size) {
    std::vector<const GuiCommand*>& order = guiOrder_;
    // Holds pointers into the GUI's own command list, so that list must not change until the loop
    // below ends.
    order.clear();
    for (const GuiCommand& c : gui.commands()) order.push_back(&c);
    // Lower depth lands on top, so deeper commands go first; equal depths keep call order.
    std::stable_sort(order.begin(), order.end(), [](const GuiCommand* a, const GuiCommand* b) { return a->depth > b->depth; });
    // Bottom and top are swapped here compared with drawUi(), which makes y run down from the top
    // edge.
    batch_.begin(glm::ortho(0.0f, static_cast<float>(size.x), static_cast<float>(size.y), 0.0f));
    for (const GuiCommand* c : order) {
        const Rect& r = c->rect;
        const Vec2 raw[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        Vec2 corners[4];
        // The 1 as third coordinate lets the 3x3 matrix move the corner as well as turn and scale
        // it.
        for (int i = 0; i < 4; ++i) corners[i] = Vec2(c->matrix * glm::vec3(raw[i], 1));
        // GUI space runs y down, so the rect's top edge shows the picture's top (v = 1).
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        batch_.quad(corners, uv, c->tint, assets_.texture(c->texture).id);
    }
    stats_.guiCommands = static_cast<int>(order.size());
}

// Does nothing before the first frame. Source and destination have the same size, so pixels are
// copied one to one.
void GlRenderer::blitToScreen() {
    if (!fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, target_.x, target_.y, 0, 0, target_.x, target_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns false, with both outputs untouched, before the first frame. OpenGL delivers the bottom
// row first, so the rows are turned over on the way out.
bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
    if (!fbo_) return false;
    size = target_;
    // Widening before the multiplication keeps the byte count out of int range limits.
    std::vector<uint8_t> raw(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(size.x) * 4;
    // With height 3, rows 0, 1 and 2 go to 2, 1 and 0.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(size.y - 1 - y)));
    // The frame is opaque whatever the blending left in its alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace eng::gl
