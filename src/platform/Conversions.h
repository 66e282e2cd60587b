// Text and number conversions with the exact rules the stored files rely on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// The error every conversion and file routine of the platform layer raises.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConvertError : public Error {
public:
    using Error::Error;
};

// Leading blanks skipped, an optional sign, then decimal digits or "$", "0x", "x"
// and hexadecimal digits, and nothing after them. Decimal must fit 32 bits signed;
// hexadecimal may use all 32 bits and wraps ("$FFFFFFFF" is -1).
bool TryStrToInt(const std::string& text, int32_t& value);
// As TryStrToInt; raises ConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// "True" or "False" in any case, or a number ("." as decimal point): zero is false.
bool TryStrToBool(const std::string& text, bool& value);
// As TryStrToBool; raises ConvertError "'<text>' is not a valid boolean value".
bool StrToBool(const std::string& text);
// "True" or "False".
std::string BoolToStr(bool value);

std::string IntToStr(int64_t value);

// ASCII upper-casing: only a to z change.
std::string UpperCase(const std::string& text);
// ASCII comparison without regard to case.
bool SameText(const std::string& a, const std::string& b);
// Removes bytes up to 0x20 at both ends.
std::string Trim(const std::string& text);
// Space, tab and carriage return: the blanks the line-based text files (INI texts,
// desktop entries, the registry store) drop around lines, keys and values. The CR
// counts so that lines split at LF read the same from CR-LF files.
bool IsBlank(char c);
// Removes blanks (see IsBlank) at both ends. Unlike Trim it keeps other control
// bytes: in those files they are data.
std::string TrimBlanks(const std::string& text);

// The value of a hexadecimal digit in either case, or -1.
int HexDigitValue(char c);

// Dot and what follows the last dot of the file name part; empty when none.
std::string ExtractFileExt(const std::string& path);
// path as a whole path from the current folder; empty when that is unknown.
std::string WholePath(const std::string& path);

} // namespace platform
