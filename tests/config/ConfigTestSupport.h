// What the settings window's tests share: one widget application for the test
// program, and boxes answered from a script while every box and beep is kept.
#pragma once

#include "model/PrjEnv.h"
#include "platform/gui/DesktopIconBackend.h"
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <deque>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace config_test {

// The one QApplication of the test program, made on first use and kept to the end.
inline void EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "test_config";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

struct BoxCall {
    platform::EMsgType type;
    std::string caption;
    std::string text;
    platform::EMsgButtons buttons;
};

// Installed for the life of the object. Boxes take the scripted answers in
// order, then Ok; a colour dialog answers with chosenColor unless cancelColor.
class CScriptedDialogs : public platform::IDialogs {
public:
    CScriptedDialogs() { platform::SetDialogs(this); }
    ~CScriptedDialogs() override { platform::SetDialogs(nullptr); }
    CScriptedDialogs(const CScriptedDialogs&) = delete;
    CScriptedDialogs& operator=(const CScriptedDialogs&) = delete;

    platform::EMsgResult MessageBox(platform::EMsgType type, const std::string& caption, const std::string& text,
                                    platform::EMsgButtons buttons) override
    {
        boxes.push_back({type, caption, text, buttons});
        if (answers.empty()) return platform::EMsgResult::Ok;
        const platform::EMsgResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Beep(platform::EBeep beep) override { beeps.push_back(beep); }
    bool ChooseColor(TColor& color) override
    {
        offeredColors.push_back(color);
        if (cancelColor) return false;
        color = chosenColor;
        return true;
    }

    std::deque<platform::EMsgResult> answers;
    std::vector<BoxCall> boxes;
    std::vector<platform::EBeep> beeps;
    std::vector<TColor> offeredColors;
    TColor chosenColor = clBlack;
    bool cancelColor = false;
};

// Holds an exclusive lock on a file for the life of the object. The launcher's
// tests take the same lock: both write the option files of the program folder.
class CFolderLock {
public:
    explicit CFolderLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~CFolderLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

private:
    int m_fd;
};

inline std::string ProgramFolder() { return CPrjEnv::GetInstance()->GetInstallPath(); }

// Puts the program folder's "config/" and "proverbs/" back as they were: files
// that appeared are removed, files that changed get their old bytes back, and a
// folder that did not exist goes again.
class CProgramFilesGuard {
public:
    CProgramFilesGuard() : m_lock(ProgramFolder() + ".launcher-tests.lock")
    {
        for (const std::string& folder : Folders()) {
            const QDir dir(QString::fromStdString(folder));
            m_existed[folder] = dir.exists();
            for (const QString& name : dir.entryList(QDir::Files)) {
                QFile file(dir.filePath(name));
                if (file.open(QIODevice::ReadOnly)) m_saved[dir.filePath(name).toStdString()] = file.readAll();
            }
        }
    }
    ~CProgramFilesGuard()
    {
        for (const std::string& folder : Folders()) {
            QDir dir(QString::fromStdString(folder));
            for (const QString& name : dir.entryList(QDir::Files)) {
                const std::string path = dir.filePath(name).toStdString();
                const auto saved = m_saved.find(path);
                if (saved == m_saved.end()) {
                    QFile::remove(QString::fromStdString(path));
                    continue;
                }
                QFile file(QString::fromStdString(path));
                if (file.open(QIODevice::ReadOnly) && file.readAll() == saved->second) continue;
                file.close();
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(saved->second);
            }
            if (!m_existed[folder]) QDir().rmdir(QString::fromStdString(folder));
        }
    }
    CProgramFilesGuard(const CProgramFilesGuard&) = delete;
    CProgramFilesGuard& operator=(const CProgramFilesGuard&) = delete;

    static std::vector<std::string> Folders()
    {
        return {CPrjEnv::GetInstance()->GetConfigPath(), CPrjEnv::GetInstance()->GetProverbSchemePath()};
    }

private:
    CFolderLock m_lock;
    std::map<std::string, bool> m_existed;
    std::map<std::string, QByteArray> m_saved;
};

// A desktop icon view that writes each call into a shared log.
class CRecordingIconBackend : public platform::IDesktopIconBackend {
public:
    explicit CRecordingIconBackend(std::vector<std::string>& log) : m_log(log) {}
    void ShowIcons(bool show) override { m_log.push_back("ShowIcons " + std::to_string(show)); }
    void ShowDesktop(bool show) override { m_log.push_back("ShowDesktop " + std::to_string(show)); }
    void SetIconTextColor(TColor color) override { m_log.push_back("SetIconTextColor " + std::to_string(color)); }
    void SetIconTextBkColor(TColor color) override { m_log.push_back("SetIconTextBkColor " + std::to_string(color)); }
    void SetIconTextTransparent(bool on) override { m_log.push_back("SetIconTextTransparent " + std::to_string(on)); }

private:
    std::vector<std::string>& m_log;
};

} // namespace config_test
