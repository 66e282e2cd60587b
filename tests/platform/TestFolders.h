// A fresh temporary folder per test, and environment variables set for one test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform_test {

// Owns a new, uniquely named folder under $TMPDIR, or under /tmp when that is unset or empty, and
// removes it with all its contents on destruction; copying is deleted so only one object ever
// removes it.
class TempFolder {
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/dalto-test-XXXXXX";
        // mkdtemp rewrites the six X's in place, so it needs a writable, NUL-terminated buffer
        // rather than the string's own data.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // Throwing here means a test never runs without its folder.
        if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name.data();
    }
    // FTW_DEPTH visits contents before their folder, so each folder is empty when remove reaches
    // it; FTW_PHYS removes links themselves rather than what they point to.
    ~TempFolder() { ::nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    // A failed remove returns nonzero, which stops the walk.
    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

    std::string path_;
};

// Sets (or, with a null value, removes) an environment variable until destroyed.
class ScopedEnv {
public:
    // The old value is saved before the change, so the destructor can restore it, or unset the
    // variable if it had none.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        // The value is copied at once, since the buffer getenv returned may change after setenv.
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

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of the statement; trunc drops any
    // earlier content.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode returns every byte unchanged, NULs and CR LF pairs included.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace platform_test
