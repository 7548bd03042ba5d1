/*
 * Sends each finger event one of three ways: on to the controls, into held_ to wait, or into
 * gesture_, where it is swallowed. The gesture is tested first, then the held finger, then whether
 * a new finger may start a hold. Both stores last from frame to frame, so filter() has to be
 * called on frames without input too, or a lone finger would not be released when its time runs
 * out.
 */
#include "engine/ui/TwoFingerTap.h"

#include <glm/geometric.hpp>

namespace engine::ui {

void TwoFingerTap::flushHeld(std::vector<RawPointer>& out) {
    out.insert(out.end(), held_.begin(), held_.end());
    held_.clear();
}

std::vector<RawPointer> TwoFingerTap::filter(const std::vector<RawPointer>& in, double now,
                                             bool fingerDownBefore) {
    std::vector<RawPointer> out;
    out.reserve(in.size());
    bool fingerDown = fingerDownBefore;
    for (const RawPointer& r : in) {
        if (r.pointerId < 0) {  // the mouse
            out.push_back(r);
            continue;
        }
        // A finger of the gesture: the controls never see it.
        if (auto g = gesture_.find(r.pointerId); g != gesture_.end()) {
            // Measured from where the finger went down, so slow sliding adds up; sliding back does
            // not undo it.
            if (r.kind == RawPointerKind::Move && glm::length(r.position - g->second) > kSlopPixels)
                gestureSpoilt_ = true;
            if (r.kind == RawPointerKind::Up) {
                gesture_.erase(g);
                // Judged when the last finger lifts: a gesture begun at 1.00 and ended at 1.30
                // counts, one ended at 1.40 does not.
                if (gesture_.empty() && !gestureSpoilt_ && now - gestureStart_ <= kTapSeconds)
                    ++taps_;
            }
            continue;
        }
        // Recording the finger also keeps its later moves and its lift from the controls.
        if (!gesture_.empty() && r.kind == RawPointerKind::Down) {
            // A third finger joins the gesture and spoils the tap.
            gesture_[r.pointerId] = r.position;
            gestureSpoilt_ = true;
            continue;
        }
        if (!held_.empty()) {
            const int heldId = held_.front().pointerId;
            if (r.pointerId == heldId) {
                held_.push_back(r);
                if (r.kind == RawPointerKind::Up) flushHeld(out);  // a quick press: handed on
                continue;
            }
            if (r.kind == RawPointerKind::Down) {
                // Two fingers: the held one and this one are a gesture.
                gesture_.clear();
                gesture_[heldId] = held_.front().position;
                // The time starts at the first finger, so the wait for the second counts towards
                // the limit.
                gestureStart_ = heldSince_;
                gestureSpoilt_ = false;
                for (const RawPointer& h : held_)
                    if (h.kind == RawPointerKind::Move &&
                        glm::length(h.position - held_.front().position) > kSlopPixels)
                        gestureSpoilt_ = true;
                gesture_[r.pointerId] = r.position;
                held_.clear();
                continue;
            }
        }
        if (window > 0 && r.kind == RawPointerKind::Down && !fingerDown && held_.empty()) {
            held_.push_back(r);
            heldSince_ = now;
            continue;
        }
        if (r.kind == RawPointerKind::Down) fingerDown = true;
        out.push_back(r);
    }
    // Turning the window to 0 releases a held finger on the next call.
    if (!held_.empty() && (window <= 0 || now - heldSince_ >= window)) flushHeld(out);
    return out;
}

int TwoFingerTap::takeTaps() {
    const int n = taps_;
    taps_ = 0;
    return n;
}

}  // namespace engine::ui
