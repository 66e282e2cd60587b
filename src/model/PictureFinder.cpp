/*
 * Tries the name as given, then the program folder followed by the name, asking the locations
 * object for that folder only once.
 */
#include "model/PictureFinder.h"

#include "model/PrjEnv.h"

#include <utility>

CPictureFinder::CPictureFinder(const CPrjEnv& locations) : m_locations(&locations) {}

CPictureFinder::CPictureFinder(std::string installPath) : m_installPath(std::move(installPath)) {}

const std::string& CPictureFinder::InstallPath()
{
    // The string constructor fills the folder at once; otherwise m_locations is read here on first
    // need, so it must still exist then.
    if (!m_installPath) m_installPath = m_locations->GetInstallPath();
    return *m_installPath;
}

std::string CPictureFinder::Find(const std::string& name)
{
    if (m_probe.Exists(name)) return name;
    std::string underProgram = InstallPath() + name;
    return m_probe.Exists(underProgram) ? underProgram : std::string();
}
