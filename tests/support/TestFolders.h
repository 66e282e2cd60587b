// Fresh temporary folders, environment variables set for one test, and whole
// files read and written as bytes.
#pragma once

#include "platform/TemporaryFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

namespace test_support {

inline int RemoveTreeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// Removes a file or a folder with everything below it; links are removed, never followed.
inline void RemoveTree(const std::string& path) { ::nftw(path.c_str(), RemoveTreeEntry, 16, FTW_DEPTH | FTW_PHYS); }

// A fresh folder below $TMPDIR (or /tmp), removed with its contents when destroyed.
class TempFolder {
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/dalto-test-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name.data();
    }
    ~TempFolder() { RemoveTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets (or, with a null value, removes) an environment variable until destroyed.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        if (old) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv()
    {
        if (hadValue_) ::setenv(name_.c_str(), old_.c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool hadValue_ = false;
};

// Whether a file or folder stands at the path (a link counts by its target).
inline bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> FolderNames(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary files of the file that stand beside it (".<name>.XXXXXX", the
// name cut short when long), by their full paths.
inline std::vector<std::string> TemporaryFilesOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    const std::string folder = file.substr(0, slash + 1), prefix = platform::TemporaryNamePrefix(file);
    std::vector<std::string> files;
    for (const std::string& name : FolderNames(folder.empty() ? "." : folder))
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            files.push_back(folder + name);
    return files;
}

// How many temporary files of the file stand beside it.
inline size_t TemporaryFilesBeside(const std::string& file) { return TemporaryFilesOf(file).size(); }

// Sets the file's access and modification times the seconds back, as if it had been
// left that long ago.
inline bool BackDate(const std::string& path, int seconds)
{
    const time_t then = ::time(nullptr) - seconds;
    const timeval times[2] = {{then, 0}, {then, 0}};
    return ::utimes(path.c_str(), times) == 0;
}

// Replaces the file's contents with the bytes; whether all were written.
inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    file.close();
    return static_cast<bool>(file);
}

// The file's contents; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How often part stands in text (a program's output, say).
inline size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

} // namespace test_support
