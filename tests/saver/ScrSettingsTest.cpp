/*
 * Checks CScrSettings::ReadFromRegistry against values written through platform::CRegistry under
 * the current user's Screen Savers key. The fixture points XDG_CONFIG_HOME at a fresh temporary
 * folder for each test, and the first test expects to find no key there. The helpers write one
 * value as an integer, as raw bytes or as a string, and the value test reads it back first as
 * Password Delay and then as Mouse Threshold.
 */
#include "saver/ScrSettings.h"

#include "platform/Registry.h"

#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using test_support::ScopedEnv;
using test_support::TempFolder;

namespace {

const char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";

class ScrSettingsTest : public ::testing::Test {
protected:
    // Opens the key with creation allowed. An ASSERT here ends only this helper, not the test.
    static void Write(const std::function<void(platform::CRegistry&)>& write)
    {
        platform::CRegistry registry;
        ASSERT_TRUE(registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kKey, true));
        write(registry);
    }

    TempFolder folder;
    // Declared after folder, so the folder exists when the variable is set; members are destroyed
    // in reverse order.
    ScopedEnv configHome{"XDG_CONFIG_HOME", folder.Path()};
};

using TWrite = std::function<void(platform::CRegistry&, const char* name)>;

TWrite Integer(int32_t value)
{
    // The value is captured by copy, since the lambda outlives this call.
    return [value](platform::CRegistry& registry, const char* name) { registry.WriteInteger(name, value); };
}

TWrite Binary(std::vector<uint8_t> bytes)
{
    return [bytes](platform::CRegistry& registry, const char* name) { registry.WriteBinaryData(name, bytes); };
}

TWrite String(std::string text)
{
    return [text](platform::CRegistry& registry, const char* name) { registry.WriteString(name, text); };
}

struct TValueCase {
    const char* what;
    TWrite write;
    uint32_t passwordDelay; // when written to "Password Delay"
    int32_t mouseThreshold; // when written to "Mouse Threshold"
};

} // namespace

TEST_F(ScrSettingsTest, WithoutTheKeyTheDefaultsHold)
{
    CScrSettings settings;
    // Non-default values before the read, to show that a missing key resets them.
    settings.PasswordDelay = 3;
    settings.MouseThreshold = 4;
    settings.InPasswordDlg = true;
    settings.ReadFromRegistry();
    EXPECT_EQ(settings.PasswordDelay, 15u);
    EXPECT_EQ(settings.MouseThreshold, 50);
    EXPECT_FALSE(settings.InPasswordDlg);
}

TEST_F(ScrSettingsTest, TakesValuesOfUpToFourBytesWhateverTheirType)
{
    // -1 comes back as 0xFFFFFFFF in the unsigned delay. Empty values and values longer than four
    // bytes leave the defaults 15 and 50. "1234" with its terminating zero is five bytes.
    const std::vector<TValueCase> cases = {
        {"integer", Integer(30), 30, 30},
        {"negative integer", Integer(-1), 0xFFFFFFFFu, -1},
        {"4 bytes, least significant first", Binary({0x10, 0x27, 0, 0}), 10000, 10000},
        {"one byte replaces the low byte", Binary({5}), 5, 5},
        {"two bytes", Binary({0x00, 0x01}), 256, 256},
        {"no bytes change nothing", Binary({}), 15, 50},
        {"five bytes do not fit", Binary({1, 0, 0, 0, 0}), 15, 50},
        // A string's bytes with their terminating zero: "7" is 0x37 0x00.
        {"short string", String("7"), 0x37, 0x37},
        {"string of four bytes and more", String("1234"), 15, 50},
    };
    for (const TValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        Write([&](platform::CRegistry& registry) {
            // The other value is deleted, so each half checks one value while the other stays at
            // its default.
            registry.DeleteValue("Mouse Threshold");
            c.write(registry, "Password Delay");
        });
        CScrSettings settings;
        settings.ReadFromRegistry();
        EXPECT_EQ(settings.PasswordDelay, c.passwordDelay);
        EXPECT_EQ(settings.MouseThreshold, 50);

        Write([&](platform::CRegistry& registry) {
            registry.DeleteValue("Password Delay");
            c.write(registry, "Mouse Threshold");
        });
        // The same object is read again; a Password Delay of 15 shows the read started from the
        // defaults.
        settings.ReadFromRegistry();
        EXPECT_EQ(settings.PasswordDelay, 15u);
        EXPECT_EQ(settings.MouseThreshold, c.mouseThreshold);
    }
}

TEST_F(ScrSettingsTest, EachReadStartsFromTheDefaults)
{
    Write([](platform::CRegistry& registry) {
        registry.WriteInteger("Password Delay", 60);
        registry.WriteInteger("Mouse Threshold", 5);
    });
    CScrSettings settings;
    settings.ReadFromRegistry();
    EXPECT_EQ(settings.PasswordDelay, 60u);
    EXPECT_EQ(settings.MouseThreshold, 5);

    Write([](platform::CRegistry& registry) {
        registry.DeleteValue("Password Delay");
        registry.DeleteValue("Mouse Threshold");
    });
    settings.ReadFromRegistry();
    EXPECT_EQ(settings.PasswordDelay, 15u);
    EXPECT_EQ(settings.MouseThreshold, 50);
}
