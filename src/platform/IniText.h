// Reading and changing single keys of INI-style texts (desktop entries, GLib key
// files, Qt's INI settings) while keeping every other line as it stands.
#pragma once

#include <string>

namespace platform {

// The value of key in [group]: the first such line counts; blanks around the key
// and the value are dropped; comment lines ("#", ";") are skipped. No unescaping.
bool FindIniValue(const std::string& text, const std::string& group, const std::string& key,
                  std::string& value);

// text with "key=value" in [group]: the first line of that key is replaced, or the
// line is added after the group's last entry, or the group is appended at the end.
std::string SetIniValue(const std::string& text, const std::string& group, const std::string& key,
                        const std::string& value);

} // namespace platform
