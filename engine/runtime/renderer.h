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
};

/// Draws nothing: headless runs, tests, automation.
class NullRenderer final : public Renderer {
public:
    void render(Scene&, const ImmediateGui&) override {}
};

}  // namespace eng
