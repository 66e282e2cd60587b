/*
 * Text conversions on ASCII rules: integers in decimal or hexadecimal form, booleans, case folding
 * and comparison, trimming, and two path helpers. TryStrToInt reads the sign and prefix itself,
 * then hands the digits to ParseHex or ParseDecimal. StrToInt and StrToBool are the throwing forms
 * of the Try readers. TryStrToBool falls back on TryParseNumber, which checks the number's form
 * before strtod sees it.
 */
#include "platform/Conversions.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <limits>

#include <unistd.h>

namespace platform {

namespace {

// Read as unsigned char, so bytes of 0x80 and above are never dropped.
bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

template <typename IsDropped>
std::string TrimWhere(const std::string& text, IsDropped isDropped)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isDropped(text[begin])) ++begin;
    while (end > begin && isDropped(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Number of characters of a hexadecimal prefix at pos ("$", "0x", "x"), or 0.
size_t HexPrefixLength(const std::string& text, size_t pos)
{
    // A lone "x" counts as a prefix too, so "x1F" reads as 31.
    if (pos < text.size() && text[pos] == '$') return 1;
    if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) return 1;
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X'))
        return 2;
    return 0;
}

bool ParseHex(const std::string& text, size_t pos, uint64_t& magnitude)
{
    if (pos >= text.size()) return false;
    magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexDigitValue(text[pos]);
        if (digit < 0) return false;
        magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
        // Checked after each digit, so more than eight significant digits fail before the 64-bit
        // value can overflow.
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    return true;
}

bool ParseDecimal(const std::string& text, size_t pos, uint64_t& magnitude)
{
    if (pos >= text.size()) return false;
    magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        // 2^31 is let through so that "-2147483648" reads; the sign check later rejects it without
        // a minus.
        if (magnitude > 0x80000000ull) return false;
    }
    return true;
}

} // namespace

bool TryStrToInt(const std::string& text, int32_t& value)
{
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    uint64_t magnitude = 0;
    if (const size_t prefix = HexPrefixLength(text, pos)) {
        if (!ParseHex(text, pos + prefix, magnitude)) return false;
        uint32_t bits = static_cast<uint32_t>(magnitude);
        // Hexadecimal takes all 32 bits as two's complement: "$FFFFFFFF" gives -1, and so does
        // "-$1".
        if (negative) bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }
    if (!ParseDecimal(text, pos, magnitude)) return false;
    if (!negative && magnitude > 0x7FFFFFFFull) return false;
    // Negated in 64 bits, so 2^31 becomes the lowest int32_t without overflow.
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                     : static_cast<int32_t>(magnitude);
    return true;
}

int32_t StrToInt(const std::string& text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw ConvertError("'" + text + "' is not a valid integer value");
    return value;
}

namespace {

// A floating-point number with "." as decimal point, blanks allowed around it.
bool TryParseNumber(const std::string& text, double& number)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpaceOrControl(text[begin])) ++begin;
    while (end > begin && IsSpaceOrControl(text[end - 1])) --end;
    // An empty or all-blank text is not a number.
    if (begin == end) return false;
    size_t pos = begin;
    if (text[pos] == '+' || text[pos] == '-') ++pos;
    bool digits = false, point = false, exponent = false;
    for (; pos < end; ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
            digits = false;
            if (pos + 1 < end && (text[pos + 1] == '+' || text[pos + 1] == '-')) ++pos;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    // strtod follows the C locale's decimal point; the text was checked above, so
    // swap "." for whatever the locale uses.
    std::string copy = text.substr(begin, end - begin);
    // Example: where the locale's decimal point is ",", "1.5" goes to strtod as "1,5".
    const char localePoint = *std::localeconv()->decimal_point;
    for (char& c : copy)
        if (c == '.') c = localePoint;
    number = std::strtod(copy.c_str(), nullptr);
    return true;
}

} // namespace

bool TryStrToBool(const std::string& text, bool& value)
{
    // True and False are matched in any ASCII case.
    if (SameText(text, "True")) { value = true; return true; }
    if (SameText(text, "False")) { value = false; return true; }
    double number = 0;
    if (!TryParseNumber(text, number)) return false;
    // Any nonzero number is true: "2" and "1e3" are true, and "0.0" is false.
    value = number != 0;
    return true;
}

bool StrToBool(const std::string& text)
{
    bool value = false;
    if (!TryStrToBool(text, value))
        throw ConvertError("'" + text + "' is not a valid boolean value");
    return value;
}

std::string BoolToStr(bool value) { return value ? "True" : "False"; }

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string UpperCase(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

bool SameText(const std::string& a, const std::string& b)
{
    // Different lengths never match; letters compare without regard to case, and all other bytes
    // must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Drops bytes up to 0x20 at both ends, newlines included.
std::string Trim(const std::string& text) { return TrimWhere(text, IsSpaceOrControl); }

// Space, tab and carriage return only, so TrimBlanks keeps newlines.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string TrimBlanks(const std::string& text) { return TrimWhere(text, IsBlank); }

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ExtractFileExt(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "a.b/c" has no extension. The result
    // keeps its dot: "x.tar.gz" gives ".gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

std::string WholePath(const std::string& path)
{
    // Absolute paths come back unchanged. Relative ones are joined to the current folder without
    // resolving "." or "..", and an unreadable current folder gives an empty text.
    if (!path.empty() && path.front() == '/') return path;
    char folder[PATH_MAX];
    if (!::getcwd(folder, sizeof folder)) return std::string();
    return std::string(folder) + "/" + path;
}

} // namespace platform
