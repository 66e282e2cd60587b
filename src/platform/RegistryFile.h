// The text form of one root key's registry store.
//
//   [Software\Morvale\Dalto\CommandLauncher]
//   "InstallPath"="/opt/dalto/"
//   "LastChgImgIndex"=dword:00000001
//   "LastImgChgDateTime"=hex:00,00,00,00,00,00,f0,3f
//
// Lines starting with ";" or "#" are comments; "@" may stand for the default
// value's name "". In quoted texts \\ \" \n \r \t and \xHH stand for bytes, in key
// lines %HH does. Any line that does not read is skipped; the others still count.
#pragma once

#include "platform/RegistryKey.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Removes leading and trailing "\" and gives the path's components joined by
// single "\"; false when an empty component lies between two others ("a\\b").
bool NormalizeKeyPath(const std::string& path, std::string& normalized);

class CRegistryFile {
public:
    static CRegistryFile Parse(const std::string& text);
    // The text form, headed by comment lines that name the root key.
    std::string Format(const std::string& rootName) const;

    // Number of lines Parse could not read.
    size_t SkippedLines() const { return skippedLines_; }

    // Paths are normalised ones; keys are compared without regard to ASCII case.
    const CRegistryKey* FindKey(const std::string& path) const;
    CRegistryKey& EnsureKey(const std::string& path);
    // True for a stored key, for a parent of one, and for the root itself ("").
    bool KeyExists(const std::string& path) const;
    const std::vector<CRegistryKey>& Keys() const { return keys_; }

private:
    bool ParseLine(const std::string& line, CRegistryKey*& current);

    std::vector<CRegistryKey> keys_;
    std::unordered_map<std::string, size_t> index_; // upper-cased path -> position
    size_t skippedLines_ = 0;
};

} // namespace platform
