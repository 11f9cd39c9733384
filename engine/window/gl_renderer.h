#pragma once
// Draws a scene with OpenGL 3.3: every live camera in depth order (meshes with lambert and
// ambient light from the scene's directional light, distance fog, then see-through meshes and
// sprites back to front), then the UI widgets, then the immediate-mode GUI pass. It draws into
// its own framebuffer, so a frame can be read back (screenshots) before it is shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/platform/platform.h"
#include "engine/window/gl_assets.h"
#include "engine/window/gl_batch.h"
#include "engine/window/gl_font.h"

namespace eng {

class Camera;
class MeshRenderer;
class SpriteRenderer;
struct UiItem;

namespace gl {

struct FrameStats {
    int cameras = 0;
    int meshes = 0;
    int sprites = 0;
    int uiItems = 0;
    int guiCommands = 0;
    int drawCalls = 0;  // mesh and sprite draw calls (instanced runs count once)
};

class GlRenderer final : public Renderer {
public:
    /// `platform` gives the drawable size each frame.
    GlRenderer(const Platform& platform, std::string contentDir);
    ~GlRenderer() override;
    /// Compiles shaders and loads the font; false (logged) when the driver refuses.
    bool init();

    void render(Scene& scene, const ImmediateGui& gui) override;
    /// Copies the last frame to the window's framebuffer.
    void blitToScreen();
    /// The last frame, RGBA, top row first.
    bool readPixels(std::vector<uint8_t>& rgba, glm::ivec2& size);
    const FrameStats& stats() const { return stats_; }
    /// Off: only the cameras draw, no UI or GUI pass (pictures of a level for its menu card).
    void setDrawUi(bool on) { drawUi_ = on; }

private:
    struct Draw;
    void ensureTarget(glm::ivec2 size);
    void waitForLastFrame();
    void drawCamera(Scene& scene, Camera& cam, glm::ivec2 size);
    void collect(Scene& scene, const Vec3& eye, const Vec3& right, const Vec3& up);
    void drawUi(Scene& scene, glm::ivec2 size);
    void drawItem(const UiItem& item, float scale);
    void drawText(const std::string& text, const Rect& r, float pixelSize, int alignment, const Vec4& color);
    void drawGui(const ImmediateGui& gui, glm::ivec2 size);

    const Platform& platform_;
    Assets assets_;
    Program meshProgram_;
    Batch2D batch_;
    Font font_;
    FrameStats stats_;
    GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    /// Marks the end of the last frame's commands; the next frame waits for it (see render).
    GLsync lastFrame_ = nullptr;
    glm::ivec2 target_{0};
    bool drawUi_ = true;
    // Kept between frames so that drawing a frame reuses their storage.
    std::vector<Camera*> cameras_;
    std::vector<Draw> opaque_, blended_;
    std::vector<UiItem> uiItems_;
    std::vector<const GuiCommand*> guiOrder_;
    std::vector<MeshInstance> instances_;
    GLuint instanceBuffer_ = 0;
    struct Uniforms {
        GLint viewProj, light, lightColor, ambient, eye, fogColor, fogRange, unlit, useTexture;
    } u_{};
};

}  // namespace gl
}  // namespace eng
