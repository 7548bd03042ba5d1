// The screen (window or offscreen frame) every module agrees on: its size in pixels and its
// pixel density. The renderer keeps it up to date; with no renderer it holds the size the run
// was started with. Screen points have their origin at the bottom-left corner, x right, y up.
#pragma once

namespace engine::screen {

int width();
int height();
float dpi();  // dots per inch; 96 when unknown
void set(int width, int height, float dpi = 96.0f);
// Whether the device may dim and sleep the screen while the game runs (phones).
bool sleepAllowed();
void setSleepAllowed(bool allowed);

}  // namespace engine::screen
