// The program folder is the folder of the running test program, so every test
// program of a build shares it: the tests that write there hold its lock.
#pragma once

#include "FileLock.h"

#include "model/PrjEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace test_support {

// Held by every test that writes files of the program folder (the option
// files, "TmpWPImg.BMP", the glass panes) for the life of the object.
class CProgramFolderLock : public CFileLock {
public:
    CProgramFolderLock() : CFileLock(CPrjEnv::GetInstance()->GetInstallPath() + ".launcher-tests.lock") {}
};

// Under the program folder's lock, puts its "config/" and "proverbs/" back as
// they were: files that appeared are removed, files that changed get their old
// bytes back, and a folder that did not exist goes again.
class CProgramFilesGuard {
public:
    CProgramFilesGuard()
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
    CProgramFolderLock m_lock;
    std::map<std::string, bool> m_existed;
    std::map<std::string, QByteArray> m_saved;
};

} // namespace test_support
