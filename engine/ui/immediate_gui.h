#pragma once
// The immediate-mode GUI pass: scripts draw textures in GUI space (pixels, origin top-left,
// y down) with a depth, a tint and a matrix (e.g. rotation about a pivot). The pass records
// commands; the renderer draws them over the scene, lower depth on top.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
};

struct GuiCommand {
    std::string texture;  // picture name from the content library
    Rect rect;
    Vec4 tint{1};
    int depth = 0;
    glm::mat3 matrix{1};  // GUI-space transform applied to the rect's corners
};

class ImmediateGui {
public:
    /// Starts a pass; one that nobody draws records no commands (scripts may then skip
    /// building theirs: see recording()).
    void beginPass(bool record) {
        commands_.clear();
        recording_ = record;
    }
    bool recording() const { return recording_; }
    /// Called before each script's GUI call: identity matrix, white tint, depth 0.
    void resetState() {
        matrix_ = glm::mat3(1);
        tint_ = Vec4(1);
        depth_ = 0;
    }
    void setDepth(int d) { depth_ = d; }
    int depth() const { return depth_; }
    void setColor(const Vec4& c) { tint_ = c; }
    /// Rotates later drawing by `degrees` (clockwise on screen) about `pivot` (GUI space).
    void rotateAroundPivot(float degrees, Vec2 pivot);
    const glm::mat3& matrix() const { return matrix_; }
    void setMatrix(const glm::mat3& m) { matrix_ = m; }
    void drawTexture(const Rect& r, const std::string& texture);

    const std::vector<GuiCommand>& commands() const { return commands_; }

private:
    std::vector<GuiCommand> commands_;
    bool recording_ = true;
    glm::mat3 matrix_{1};
    Vec4 tint_{1};
    int depth_ = 0;
};

}  // namespace eng
