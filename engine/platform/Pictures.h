// Where the player keeps pictures: the XDG pictures folder on a Linux desktop ($XDG_PICTURES_DIR,
// else the XDG_PICTURES_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures). Empty
// where the game has no folder of its own to write to (a browser).
#pragma once

#include <filesystem>

namespace engine::platform {

std::filesystem::path picturesDir();

}  // namespace engine::platform
