// The base folders of the XDG Base Directory rules, read afresh from the
// environment on every call. Folders are returned without a trailing "/".
#pragma once

#include <string>
#include <vector>

namespace platform {

// $HOME, else the home folder of the user's account entry, else "/".
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else HomeFolder() + "/.config".
std::string XdgConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else HomeFolder() + "/.local/share".
std::string XdgDataHome();
// The absolute entries of $XDG_CONFIG_DIRS in order, else { "/etc/xdg" }.
std::vector<std::string> XdgConfigDirs();
// The absolute entries of $XDG_DATA_DIRS in order, else { "/usr/local/share", "/usr/share" }.
std::vector<std::string> XdgDataDirs();

} // namespace platform
