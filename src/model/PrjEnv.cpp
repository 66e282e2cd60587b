/*
 * Builds every location from one program folder: the folder of the program file or, for a screen
 * saver, a folder read from the registry. The singleton describes the running executable, and the
 * public constructor describes a given program file. The derived folders and file names append
 * fixed parts to GetInstallPath, so each of them repeats the program-file check and any registry
 * read.
 */
#include "model/PrjEnv.h"

#include "platform/Conversions.h"
#include "platform/ExePath.h"
#include "platform/Registry.h"

#include <memory>
#include <utility>

namespace {

const char kInstallKey[] = "Software\\Morvale\\Dalto";
const char kInstallValue[] = "InstallPath";

std::string WithTrailingSlash(const std::string& folder)
{
    // Adds "/" only when it is missing, so "C:/App" becomes "C:/App/" and "C:/App/" stays as it
    // is.
    return !folder.empty() && folder.back() == '/' ? folder : folder + '/';
}

bool IsScreenSaverFile(const std::string& programFile)
{
    // The extension is upper-cased before the comparison, so "saver.Scr" and "saver.scr" both
    // count as screen savers.
    return platform::UpperCase(platform::ExtractFileExt(programFile)) == ".SCR";
}

// The folder the settings window wrote; empty when the key, the value or the
// store gives nothing usable. A value of another type counts as missing.
std::string ReadRegisteredInstallPath()
{
    try {
        platform::CRegistry registry;
        // Opened read-only; a missing key gives the empty text, which GetInstallPath treats as a
        // reason to use the program file's own folder.
        if (!registry.OpenKeyReadOnly(platform::RootKey::HKEY_LOCAL_MACHINE, kInstallKey)) return std::string();
        return registry.ReadString(kInstallValue);
    } catch (const platform::RegistryError&) {
        return std::string();
    }
}

} // namespace

CPrjEnv* CPrjEnv::GetInstance()
{
    // A function-local static, so it is created once on the first call. It uses the private
    // default constructor, which leaves m_programFile empty.
    static const std::unique_ptr<CPrjEnv> instance(new CPrjEnv());
    return instance.get();
}

CPrjEnv::CPrjEnv(std::string programFile) : m_programFile(std::move(programFile)) {}

std::string CPrjEnv::ProgramFile() const
{
    // An empty stored path stands for the running executable, which is asked of the platform on
    // every call.
    return m_programFile.empty() ? platform::GetExeFileName() : m_programFile;
}

std::string CPrjEnv::GetExePath() const
{
    const std::string file = ProgramFile();
    const size_t slash = file.rfind('/');
    // Keeps the slash, so "/opt/app/run.scr" gives "/opt/app/". A name with no "/" gives the empty
    // folder, which leaves every derived name relative to the current folder.
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string CPrjEnv::GetInstallPath() const
{
    const std::string exePath = GetExePath();
    if (!IsScreenSaverFile(ProgramFile())) return exePath;
    const std::string registered = ReadRegisteredInstallPath();
    // The registered folder gets a trailing slash so that it follows the same rule as the folder
    // from the program file.
    return registered.empty() ? exePath : WithTrailingSlash(registered);
}

// Option files and image schemes share this config folder, while proverb schemes, glass panes and
// sounds each have their own folder under the program folder.
std::string CPrjEnv::GetConfigPath() const { return GetInstallPath() + "config/"; }
std::string CPrjEnv::GetDaltoOptsFileName() const { return GetConfigPath() + "DaltoOpts.xml"; }
std::string CPrjEnv::GetImgOptsFileName() const { return GetConfigPath() + "ImgOpts.xml"; }
std::string CPrjEnv::GetImageSchemePath() const { return GetConfigPath(); }
std::string CPrjEnv::GetImageSchemeExt() const { return ".ims"; }
std::string CPrjEnv::GetPvbOptsFileName() const { return GetConfigPath() + "PvbOpts.xml"; }
std::string CPrjEnv::GetProverbSchemePath() const { return GetInstallPath() + "proverbs/"; }
std::string CPrjEnv::GetProverbSchemeExt() const { return ".pbs"; }
std::string CPrjEnv::GetCldOptsFileName() const { return GetConfigPath() + "CldOpts.xml"; }
std::string CPrjEnv::GetEmlAcntsFileName() const { return GetConfigPath() + "EmlAcnts.xml"; }
std::string CPrjEnv::GetEmlChkOptsFileName() const { return GetConfigPath() + "EmlChkOpts.xml"; }
std::string CPrjEnv::GetGlassPanePath() const { return GetInstallPath() + "glasspanes/"; }
std::string CPrjEnv::GetGlassPaneExt() const { return ".jpg"; }
std::string CPrjEnv::GetSoundPath() const { return GetInstallPath() + "sound/"; }
std::string CPrjEnv::GetSoundExt() const { return ".wav"; }
std::string CPrjEnv::GetConfigProgramName() const { return "daltocfg"; }
// The name has no extension; it is simply appended to the program folder.
std::string CPrjEnv::GetConfigProgramFile() const { return GetInstallPath() + GetConfigProgramName(); }
