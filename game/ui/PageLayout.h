// How a page lies on the screen: the faults a player would see as a broken layout. A control
// that reaches past the screen's free area (the screen less its insets, such as the metrics
// readout's corner), or two neighbouring controls (children of one parent) that overlap without
// one holding the other. The run report lists them for the page shown; the layout tests check
// every page at many screen sizes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

class AbstractUIScript;

// Put on an object whose children draw one picture (the calibration's gauge: a cross and the
// dot riding over it). Its parts lie over each other by design, so they are not checked against
// one another; the picture as a whole still is, against its neighbours and the screen.
class LayoutFigure : public engine::Component {};

// One line per fault, naming the controls ("'Play' overlaps 'Score card'"); empty when the
// page lays out cleanly. The page must be shown (its object active).
std::vector<std::string> layoutFaults(const AbstractUIScript& page);
