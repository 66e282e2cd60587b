#include "saver/ScrSettings.h"

#include "platform/Registry.h"

#include <cstring>
#include <vector>

namespace {

const char kScreenSaversKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";
const char kPasswordDelayValue[] = "Password Delay";
const char kMouseThresholdValue[] = "Mouse Threshold";
constexpr size_t kValueBufferSize = 4;

// The value's bytes laid over the field's own, as a read into a 4-byte buffer
// that holds the field does; a missing value or one longer than the buffer
// leaves the field as it is.
template <typename T>
void ReadFourByteValue(const platform::CRegistry& registry, const char* name, T& field)
{
    static_assert(sizeof(T) == kValueBufferSize, "the fields are 32-bit");
    std::vector<uint8_t> bytes;
    try {
        bytes = registry.ReadRawData(name);
    } catch (const platform::RegistryError&) {
        return;
    }
    if (bytes.size() > kValueBufferSize) return;
    uint32_t value = static_cast<uint32_t>(field);
    for (size_t i = 0; i < bytes.size(); ++i) {
        value &= ~(uint32_t(0xFF) << (8 * i));
        value |= uint32_t(bytes[i]) << (8 * i);
    }
    std::memcpy(&field, &value, sizeof value);
}

} // namespace

void CScrSettings::ReadFromRegistry()
{
    PasswordDelay = kDefaultPasswordDelay;
    MouseThreshold = kDefaultMouseThreshold;
    InPasswordDlg = false;
    platform::CRegistry registry;
    if (!registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, kScreenSaversKey, false)) return;
    ReadFourByteValue(registry, kPasswordDelayValue, PasswordDelay);
    ReadFourByteValue(registry, kMouseThresholdValue, MouseThreshold);
}
