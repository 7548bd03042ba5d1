// The screen (window or offscreen frame) every module agrees on: its size in pixels and its
// pixel density. The renderer keeps it up to date; with no renderer it holds the size the run
// was started with. Screen points have their origin at the bottom-left corner, x right, y up.
#pragma once

namespace engine::screen {

int width();
int height();
float dpi();  // dots per inch; 96 when unknown
void set(int width, int height, float dpi = 96.0f);
// The part of the screen kept free for something drawn over the game (the renderer's metrics
// readout): pixels taken from each edge. The canvases lay their pages out in the rest.
struct Insets {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const Insets&) const = default;
};
Insets insets();
void setInsets(Insets insets);

// Whether the device may dim and sleep the screen while the game runs (phones).
bool sleepAllowed();
void setSleepAllowed(bool allowed);

}  // namespace engine::screen
