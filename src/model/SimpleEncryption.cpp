#include "model/SimpleEncryption.h"

#include "platform/Conversions.h"

#include <cstdint>
#include <cstdio>

namespace {

const std::string kVersionSerial = "SDE01";
constexpr size_t kGroupLength = 3;

int SignedCode(char c) { return static_cast<int8_t>(c); }

// Plain character i (counted from 1) takes key character (i mod k) + 1.
char KeyCharFor(const std::string& key, size_t plainIndexFromOne)
{
    return key[plainIndexFromOne % key.size()];
}

// "%03d" of the sum, cut to three characters. Keys of ASCII letters and digits
// keep every sum between -80 and 249, which always fits.
std::string Group(int sum)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", sum);
    return std::string(text).substr(0, kGroupLength);
}

} // namespace

CSimpleEncryption& CSimpleEncryption::GetInstance()
{
    static const std::unique_ptr<CSimpleEncryption> instance(new CSimpleEncryption);
    return *instance;
}

std::string CSimpleEncryption::GetVersionSerial(const std::string& /*text*/) const
{
    return kVersionSerial;
}

std::string CSimpleEncryption::ExtractVersionSerial(const std::string& text) const
{
    if (text.size() > 4) return text.substr(0, kVersionSerial.size());
    return {};
}

bool CSimpleEncryption::Encrypt(const std::string& plain, const std::string& key,
                                std::string& encoded)
{
    if (key.empty()) return m_errMsg.ReturnErrMsg("Empty key is not allowed for encryption.");
    std::string result = GetVersionSerial(plain);
    result.reserve(result.size() + kGroupLength * plain.size());
    for (size_t i = 1; i <= plain.size(); ++i)
        result += Group(SignedCode(plain[i - 1]) + SignedCode(KeyCharFor(key, i)));
    encoded = result;
    return true;
}

bool CSimpleEncryption::Decrypt(const std::string& encoded, const std::string& key,
                                std::string& plain)
{
    if (ExtractVersionSerial(encoded) != kVersionSerial)
        return m_errMsg.ReturnErrMsg("Version serial not supported.");
    // The caller always passes its fixed key; an empty one has no characters to
    // subtract and is refused like a wrong serial.
    if (key.empty()) return m_errMsg.ReturnErrMsg("Empty key is not allowed for decryption.");
    plain.clear();
    size_t index = 1;
    for (size_t pos = kVersionSerial.size(); pos < encoded.size(); pos += kGroupLength, ++index) {
        const int value = platform::StrToInt(encoded.substr(pos, kGroupLength));
        const int code = value - SignedCode(KeyCharFor(key, index));
        plain += static_cast<char>(static_cast<uint8_t>(code & 0xFF));
    }
    return true;
}
