// The run report's "settings" section: the stored settings the settings page edits, and what
// the active scene's settings page shows (its toggles and labels), so a scripted run can check
// that a choice was kept and is shown again after a restart of the game.
#pragma once

#include <nlohmann/json.hpp>

nlohmann::json settingsReport();
