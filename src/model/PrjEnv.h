// Where the system keeps its files. Every folder and file name under the program
// folder is built here, so that both programs find the same files. Folders end
// in "/". Nothing is cached: each call looks at the program file and, for a
// screen saver, at the registry again.
#pragma once

#include <string>

class CPrjEnv {
public:
    // The one instance, created on the first call and destroyed at program end.
    static CPrjEnv* GetInstance();

    // Locations as seen by the program file at programFile rather than by the
    // running program.
    explicit CPrjEnv(std::string programFile);
    CPrjEnv(const CPrjEnv&) = delete;
    CPrjEnv& operator=(const CPrjEnv&) = delete;
    virtual ~CPrjEnv() = default;

    // The folder of the program file.
    std::string GetExePath() const;
    // The program folder: the program's own folder, except for a screen saver
    // (a program file whose extension is ".scr" in any case), which takes the
    // folder the settings window last wrote to the registry.
    std::string GetInstallPath() const;

    std::string GetConfigPath() const;
    std::string GetDaltoOptsFileName() const;
    std::string GetImgOptsFileName() const;
    std::string GetImageSchemePath() const;
    std::string GetImageSchemeExt() const;
    std::string GetPvbOptsFileName() const;
    std::string GetProverbSchemePath() const;
    std::string GetProverbSchemeExt() const;
    std::string GetCldOptsFileName() const;
    std::string GetEmlAcntsFileName() const;
    std::string GetEmlChkOptsFileName() const;
    std::string GetGlassPanePath() const;
    std::string GetGlassPaneExt() const;
    std::string GetSoundPath() const;
    std::string GetSoundExt() const;
    std::string GetConfigProgramName() const;
    std::string GetConfigProgramFile() const;

private:
    CPrjEnv() = default;

    std::string ProgramFile() const;

    // Empty for the running program.
    std::string m_programFile;
};
