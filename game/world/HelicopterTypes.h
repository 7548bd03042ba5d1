// Registers the helipad's component types: the helicopter (pilot, rotor, animator, ride), the
// world anchor, and the colour picker with its spinners.
#pragma once

void registerHelicopterTypes();
