// A program folder for a run of a built program: the repository's sample data
// with the program file linked (or copied) in, beside the folders the run's
// environment names (config, data, run, tmp, home).
#pragma once

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_support {

// Lays out folder from DALTO_SOURCE_DIR's data, with binary as its program
// file name (hard-linked where it can be, else copied); empty when that
// worked, else what failed.
inline std::string LayOutProgramFiles(const std::string& folder, const std::string& binary, const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::copy(fs::path(DALTO_SOURCE_DIR) / "data", folder, fs::copy_options::recursive, error);
    if (error) return "copying the data: " + error.message();
    if (!fs::exists(fs::path(folder) / "config/ImgOpts.xml")) return "no config/ImgOpts.xml in " + folder;
    const fs::path program = fs::path(folder) / name;
    fs::create_hard_link(binary, program, error);
    if (error) fs::copy_file(binary, program, error);
    return error ? "copying the program: " + error.message() : std::string();
}

// Lays out the folder of program (a path in folder/program/) as above, beside
// the folders a run's environment names (config, data, run, tmp, home).
inline ::testing::AssertionResult LayOutProgramFolder(const TempFolder& folder, const std::string& binary,
                                                      const std::string& program)
{
    namespace fs = std::filesystem;
    const fs::path path(program);
    const std::string failure = LayOutProgramFiles(path.parent_path().string(), binary, path.filename().string());
    if (!failure.empty()) return ::testing::AssertionFailure() << failure;
    for (const char* name : {"config", "data", "run", "tmp", "home"}) {
        if (!fs::create_directory(folder.File(name))) return ::testing::AssertionFailure() << "no folder " << name;
    }
    fs::permissions(folder.File("run"), fs::perms::owner_all);
    return ::testing::AssertionSuccess();
}

} // namespace test_support
