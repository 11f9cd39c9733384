#pragma once
// Drawing as the frame loop sees it. The window backend draws through OpenGL; headless runs
// draw through NullRenderer, so the frame never asks whether there is a renderer.
namespace eng {

class Scene;
class ImmediateGui;

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws the scene through its cameras, then the UI and the GUI pass's commands.
    virtual void render(Scene& scene, const ImmediateGui& gui) = 0;
    /// Whether it draws the GUI pass's commands; without it the pass records none.
    virtual bool drawsGui() const { return true; }
};

/// Draws nothing: headless runs, tests, automation.
class NullRenderer final : public Renderer {
public:
    void render(Scene&, const ImmediateGui&) override {}
    bool drawsGui() const override { return false; }
};

}  // namespace eng
