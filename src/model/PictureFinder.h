// The one rule by which both programs find the picture a scheme names: the
// name as it is (a relative one from the current folder) and, when no file is
// there, the program folder followed by the name, as the installed schemes
// name their pictures.
#pragma once

#include "platform/FileProbe.h"

#include <optional>
#include <string>

class CPrjEnv;

class CPictureFinder {
public:
    // The program folder is asked of locations the first time a name is not
    // found as it is, and kept.
    explicit CPictureFinder(const CPrjEnv& locations);
    explicit CPictureFinder(std::string installPath);

    // The name the picture is found by: the name itself or the program folder
    // followed by it; empty when neither is a regular file. Many look-ups of
    // names in few folders go faster through one finder (CFileProbe).
    std::string Find(const std::string& name);

private:
    const std::string& InstallPath();

    const CPrjEnv* m_locations = nullptr;
    std::optional<std::string> m_installPath;
    platform::CFileProbe m_probe;
};
