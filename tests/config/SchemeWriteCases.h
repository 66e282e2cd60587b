// The program folders and scheme names with which New and Save as of a scheme
// write its file or fail, the same for the Images and the Proverbs page.
#pragma once

#include "../support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace config_test {

// The scheme folder of the program folder.
enum class ESchemeFolder { Present, Missing, AFile };

struct CSchemeWriteCase {
    std::string what;
    ESchemeFolder folder;
    bool saveAs; // else New
    std::string name;
    const char* reason; // null: the scheme is written
};

// folder: the scheme folder's name; name: a usable new scheme name.
inline std::vector<CSchemeWriteCase> SchemeWriteCases(const std::string& folder, const std::string& name)
{
    std::string euros; // 90 characters, 270 bytes
    for (int i = 0; i < 90; ++i) euros += "\xE2\x82\xAC";
    const std::string tooLong(300, 'n'), long250(250, 'n');
    return {
        {"New without " + folder, ESchemeFolder::Missing, false, name, nullptr},
        {"Save as without " + folder, ESchemeFolder::Missing, true, name, nullptr},
        {"New, " + folder + " is a file", ESchemeFolder::AFile, false, name, "Not a directory"},
        {"Save as, " + folder + " is a file", ESchemeFolder::AFile, true, name, "Not a directory"},
        {"New, 300 characters", ESchemeFolder::Present, false, tooLong, "File name too long"},
        {"Save as, 300 characters", ESchemeFolder::Present, true, tooLong, "File name too long"},
        {"New, 90 characters of 3 bytes", ESchemeFolder::Present, false, euros, "File name too long"},
        {"Save as, 90 characters of 3 bytes", ESchemeFolder::Present, true, euros, "File name too long"},
        {"Save as, 250 characters", ESchemeFolder::Present, true, long250, nullptr},
    };
}

// One error box that names the file and the reason.
inline void ExpectWriteFailureBox(const std::vector<test_support::BoxCall>& boxes, const std::string& file,
                                  const char* reason)
{
    EXPECT_EQ(boxes.size(), 1u);
    for (const test_support::BoxCall& box : boxes) {
        EXPECT_EQ(box.type, platform::EMsgType::Error);
        EXPECT_NE(box.text.find(reason), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(file), std::string::npos) << box.text;
    }
}

} // namespace config_test
