/*
 * Runs one Dear ImGui frame per GUI pass and turns pointer input into that frame's mouse state.
 * Input calls only collect: guiBegin applies what is waiting before it starts the frame, the first
 * row opens the panel, and guiEnd closes it, renders and saves its bounds for coversPoint.
 * Positions arrive with y counted from the bottom while ImGui counts from the top, so y is flipped
 * wherever the two meet. Only the drawing depends on a GL context.
 */
#include "engine/ui/ImGuiLayer.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <epoxy/gl.h>
#endif
#include <imgui.h>

#include <algorithm>
#include <cassert>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/SdlEvents.h"
#include "engine/ui/ImGuiGlBackend.h"
#include "engine/ui/ScreenPoints.h"

namespace engine {
namespace {

// The one living layer, not owned: the constructor sets it and the destructor clears it.
ImGuiLayer* gCurrent = nullptr;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

ImVec4 rgba(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}

// The game's look rather than the debug look: slate panels, orange buttons, rounded corners.
void applyStyle(float scale) {
    ImGuiStyle& s = ImGui::GetStyle();
    // Starting from the defaults keeps an earlier scaling from being multiplied again by
    // ScaleAllSizes.
    s = ImGuiStyle();
    s.WindowRounding = 12;
    s.FrameRounding = 9;
    s.GrabRounding = 9;
    s.WindowBorderSize = 0;
    s.FrameBorderSize = 0;
    s.WindowPadding = {14, 12};
    s.FramePadding = {14, 6};
    s.ItemSpacing = {8, 8};
    ImVec4* c = s.Colors;
    c[ImGuiCol_WindowBg] = rgba(0.086f, 0.114f, 0.161f, 0.88f);
    c[ImGuiCol_Text] = rgba(0.96f, 0.97f, 0.98f);
    c[ImGuiCol_Button] = rgba(1.0f, 0.545f, 0.153f);
    c[ImGuiCol_ButtonHovered] = rgba(1.0f, 0.647f, 0.333f);
    c[ImGuiCol_ButtonActive] = rgba(0.827f, 0.396f, 0.047f);
    c[ImGuiCol_Border] = rgba(0, 0, 0, 0);
    // Comes after the sizes, since it multiplies what is already set: at scale 1.5 the window
    // rounding of 12 becomes 18.
    s.ScaleAllSizes(scale);
}

}  // namespace

ImGuiLayer::ImGuiLayer(bool listenToSdl) {
    assert(!gCurrent && "ImGuiLayer: only one may exist at a time");
    gCurrent = this;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel keeps no layout file
    io.LogFilename = nullptr;
    // Taken once: 1080 lines give 1.5, and 600 lines give 1 rather than shrinking. The font and
    // style are built with this value, so a later change of screen height leaves the panel's scale
    // as it is.
    scale_ = std::max(1.0f, static_cast<float>(screen::height()) / 720.0f);
    if (std::filesystem::exists(kFont))
        io.Fonts->AddFontFromFileTTF(kFont, 16.0f * scale_);
    else
        io.Fonts->AddFontDefault();
    // ImGui needs a built font atlas before its first frame, and without a GL renderer nothing
    // else would build it. Only the build matters here; the pixels are not used.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas (drawn or not)
    applyStyle(scale_);
    // Without the listener, input comes only from direct calls to mouseMove, mouseButton and
    // wheel.
    if (!listenToSdl) return;
    // The callback captures this, so the destructor removes the listener before it takes anything
    // down.
    sdlListener_ = sdl::addListener([this](const SDL_Event& ev) {
        const float H = static_cast<float>(screen::height());
        const auto win = [](std::uint32_t id, Sint32 x, Sint32 y) {
            return ui::windowToScreen(id, static_cast<float>(x), static_cast<float>(y));
        };
        switch (ev.type) {
            case SDL_MOUSEMOTION:
                // SDL can make mouse events out of touches and finger events out of the mouse.
                // Both kinds are dropped, here and below, so one press is not queued twice.
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    mouseMove(win(ev.motion.windowID, ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    mouseButton(ev.type == SDL_MOUSEBUTTONDOWN,
                                win(ev.button.windowID, ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEWHEEL:
                wheel(static_cast<float>(ev.wheel.y));
                break;
            // Finger positions are fractions of the window counted from the top-left: on a
            // 720-line screen a y of 0.25 becomes 540 from the bottom.
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                if (ev.tfinger.touchId != SDL_MOUSE_TOUCHID)
                    mouseButton(ev.type == SDL_FINGERDOWN,
                                {ev.tfinger.x * static_cast<float>(screen::width()),
                                 (1.0f - ev.tfinger.y) * H});
                break;
            case SDL_FINGERMOTION:
                if (ev.tfinger.touchId != SDL_MOUSE_TOUCHID)
                    mouseMove({ev.tfinger.x * static_cast<float>(screen::width()),
                               (1.0f - ev.tfinger.y) * H});
                break;
            default:
                break;
        }
    });
}

ImGuiLayer::~ImGuiLayer() {
    if (sdlListener_) sdl::removeListener(sdlListener_);
    // The renderer keeps its state in the ImGui context, so it shuts down while that context still
    // exists.
    if (glReady_) engineImGuiGlShutdown();
    ImGui::DestroyContext();
    if (gCurrent == this) gCurrent = nullptr;
}

ImGuiLayer* ImGuiLayer::current() {
    return gCurrent;
}

void ImGuiLayer::mouseMove(Vec2 p) {
    input_.push_back({false, false, p});
}
void ImGuiLayer::mouseButton(bool down, Vec2 p) {
    input_.push_back({true, down, p});
}
void ImGuiLayer::wheel(float dy) {
    wheel_ += dy;
}

void ImGuiLayer::applyInput() {
    // One button change per frame, so a press and release that arrive together still click.
    ImGuiIO& io = ImGui::GetIO();
    const float H = static_cast<float>(screen::height());
    // Moves are applied in order until one button change is taken, and the rest waits. A press, a
    // release and a move queued together therefore take three frames.
    std::size_t used = 0;
    for (; used < input_.size(); ++used) {
        const Input& in = input_[used];
        // A change to the state already held is dropped without moving the mouse or using up this
        // frame's button change.
        if (in.button && in.down == mouseDown_) continue;  // no change
        io.MousePos = {in.pos.x, H - in.pos.y};            // ImGui counts from the top
        if (in.button) {
            mouseDown_ = in.down;
            // The break skips the loop's own increment, so the entry just taken is counted here
            // and erased with the others.
            ++used;
            break;
        }
    }
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(used));
    io.MouseDown[0] = mouseDown_;
    io.MouseWheel = wheel_;
    wheel_ = 0;
}

void ImGuiLayer::initGl() {
    // Set before the context check, so there is one attempt only: a context created after the
    // first pass is not picked up.
    glTried_ = true;
    if (!SDL_GL_GetCurrentContext()) return;  // no renderer: build frames without drawing
#ifdef __EMSCRIPTEN__
    const bool es = true;  // WebGL 2
#else
    // epoxy answers this from the current context, which is why the check above comes first.
    const bool es = !epoxy_is_desktop_gl();
#endif
    glReady_ = engineImGuiGlInit(es ? "#version 300 es" : "#version 330 core");
    if (!glReady_) log::warning("The developer panel cannot draw: its GL renderer did not start");
}

void ImGuiLayer::guiBegin() {
    if (!glTried_) initGl();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(screen::width()), static_cast<float>(screen::height())};
    const float dt = Engine::exists() ? Engine::current().time().unscaledDeltaTime() : 0.0f;
    // ImGui expects a positive time step, so a zero one, as when there is no engine, becomes a
    // sixtieth of a second.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    applyInput();
    if (glReady_) engineImGuiGlNewFrame();
    ImGui::NewFrame();
    inPass_ = true;
    panelOpen_ = false;
    // Numbering restarts so that a button keeps its id from pass to pass while the buttons before
    // it stay the same; ImGui matches a press to its release by id.
    rowId_ = 0;
}

void ImGuiLayer::ensurePanel() {
    // Begin runs at most once per pass, and guiEnd calls End only when panelOpen_ is set, which
    // keeps the two paired.
    if (panelOpen_ || !inPass_) return;
    panelOpen_ = true;
    ImGui::SetNextWindowPos({10 * scale_, 10 * scale_}, ImGuiCond_Always);
    ImGui::Begin("##panel", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
}

bool ImGuiLayer::coversPoint(Vec2 p) const {
    if (!panelShown_) return false;
    // The saved bounds count from the top: on a 720-line screen a p.y of 700 is compared as 20.
    const float y = static_cast<float>(screen::height()) - p.y;
    return p.x >= panelMin_.x && p.x < panelMax_.x && y >= panelMin_.y && y < panelMax_.y;
}

void ImGuiLayer::guiEnd() {
    if (!inPass_) return;
    // A pass without rows clears this, so coversPoint stops answering from old bounds.
    panelShown_ = panelOpen_;
    if (panelOpen_) {
        // Read before End, while the panel is still ImGui's current window.
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        panelMin_ = {pos.x, pos.y};
        panelMax_ = {pos.x + size.x, pos.y + size.y};
        ImGui::End();
    }
    inPass_ = false;
    panelOpen_ = false;
    // Finishes the frame that guiBegin started, so it runs even when no row was added.
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    lastTriangles_ = 0;
    if (data)
        for (int i = 0; i < data->CmdListsCount; ++i)
            lastTriangles_ += data->CmdLists[i]->IdxBuffer.Size / 3;
    if (glReady_ && data) engineImGuiGlRenderDrawData(data);
}

}  // namespace engine
