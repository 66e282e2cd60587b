// A program folder for a run of a built program: the repository's sample data
// with the program file linked (or copied) in, beside the folders the run's
// environment names (config, data, run, tmp, home).
#pragma once

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace test_support {

// Lays out folder/program/ from DALTO_SOURCE_DIR's data and binary as its program file.
inline ::testing::AssertionResult LayOutProgramFolder(const TempFolder& folder, const std::string& binary,
                                                      const std::string& program)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::copy(fs::path(DALTO_SOURCE_DIR) / "data", folder.File("program/"), fs::copy_options::recursive, error);
    if (error) return ::testing::AssertionFailure() << "copying the data: " << error.message();
    if (::link(binary.c_str(), program.c_str()) != 0) fs::copy_file(binary, program, error);
    if (error) return ::testing::AssertionFailure() << "copying the program: " << error.message();
    for (const char* name : {"config", "data", "run", "tmp", "home"}) {
        if (!fs::create_directory(folder.File(name))) return ::testing::AssertionFailure() << "no folder " << name;
    }
    fs::permissions(folder.File("run"), fs::perms::owner_all);
    return ::testing::AssertionSuccess();
}

} // namespace test_support
