// Arbitrary text through the colour, font and password readers: nothing may
// crash or read outside the text; a password group that is no number may raise
// the conversion error its callers expect.
#include "model/SimpleEncryption.h"
#include "modules/xUtils/XUtils.h"
#include "platform/Conversions.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (const bool withColour : {true, false}) {
        TFont font;
        StringToFont(text, font, withColour);
        // What was read writes and reads back to the same font.
        if (font.Name.find_first_of(",\"") == std::string::npos) {
            TFont again;
            StringToFont(FontToString(font, withColour), again, withColour);
            if (again.Name != font.Name || again.Size != font.Size || again.Style != font.Style ||
                (withColour && again.Color != font.Color))
                __builtin_trap();
        }
    }

    const TColor color = HexStrToColor(text);
    if (HexStrToColor(ColorToHexStr(color)) != color) __builtin_trap();

    CSimpleEncryption& encryption = CSimpleEncryption::GetInstance();
    std::string plain;
    try {
        encryption.Decrypt(text, "Velkor582", plain);
    } catch (const platform::ConvertError&) {
    }
    std::string encoded;
    encryption.Encrypt(text, "Velkor582", encoded);
    std::string decoded;
    if (!encryption.Decrypt(encoded, "Velkor582", decoded) || decoded != text) __builtin_trap();
    return 0;
}
