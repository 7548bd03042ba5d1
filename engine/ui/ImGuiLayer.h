// The engine module behind engine::gui: it runs one Dear ImGui frame per engine frame (begun in
// guiBegin, so components' onGUI can add rows, rendered in guiEnd) and feeds it mouse and touch
// input from the SDL event pump. When a GL context is current (the renderer's), the frame is
// drawn over the rendered scene; without one (headless runs, tests) the frame is still built,
// so clicks work the same and tests can drive the panel.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class ImGuiLayer : public EngineModule {
  public:
    explicit ImGuiLayer(bool listenToSdl = true);
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    static ImGuiLayer* current();

    void guiBegin() override;
    void guiEnd() override;

    bool inPass() const { return inPass_; }
    // Whether the frames are drawn (a GL context was found and the GL backend started).
    bool drawing() const { return glReady_; }
    // Whether the panel drawn in the last frame covers screen point `p` (pixels, bottom-left
    // origin): presses there belong to the panel, not to the pages under it.
    bool coversPoint(Vec2 p) const;
    // Triangles of the last GUI frame (for the metrics overlay and tests).
    int lastTriangleCount() const { return lastTriangles_; }

    // Pointer input in screen pixels, origin bottom-left (what the SDL listener feeds).
    void mouseMove(Vec2 p);
    void mouseButton(bool down, Vec2 p);
    void wheel(float dy);

    // Internal, for engine::gui: opens the panel window on the pass's first row.
    void ensurePanel();
    float scale() const { return scale_; }
    int nextRowId() { return rowId_++; }

  private:
    struct Input {
        bool button;  // a button change (else a move)
        bool down;
        Vec2 pos;
    };
    void applyInput();
    void initGl();

    std::vector<Input> input_;
    float wheel_ = 0;
    int sdlListener_ = 0;
    bool inPass_ = false;
    bool panelOpen_ = false;
    bool glReady_ = false;
    bool glTried_ = false;
    bool mouseDown_ = false;
    float scale_ = 1;
    int lastTriangles_ = 0;
    int rowId_ = 0;
    bool panelShown_ = false;
    Vec2 panelMin_{0}, panelMax_{0};  // ImGui coordinates (from the top-left)
};

}  // namespace engine
