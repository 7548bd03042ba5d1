/*
 * Keeps the screen values in plain globals without locking, at 1280 by 720 and 96 dpi until set
 * replaces them.
 */
#include "engine/core/Screen.h"

namespace engine::screen {
namespace {
int gWidth = 1280, gHeight = 720;
float gDpi = 96.0f;
bool gSleepAllowed = true;
Insets gInsets;
}  // namespace

Insets insets() {
    return gInsets;
}
void setInsets(Insets i) {
    gInsets = i;
}

int width() {
    return gWidth;
}
int height() {
    return gHeight;
}
float dpi() {
    return gDpi;
}
void set(int w, int h, float d) {
    // A size below 1 becomes 1, so callers can divide by it.
    gWidth = w > 0 ? w : 1;
    gHeight = h > 0 ? h : 1;
    gDpi = d > 0 ? d : 96.0f;
}
bool sleepAllowed() {
    return gSleepAllowed;
}
void setSleepAllowed(bool allowed) {
    gSleepAllowed = allowed;
}

}  // namespace engine::screen
