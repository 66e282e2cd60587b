/*
 * Reads and writes the line-based text form of a registry store. Parse splits the text into lines,
 * and ParseLine sorts each into comments, key lines and value lines; each value goes to the key
 * most recently opened. Keys sit in keys_ in first-seen order and are found through index_, which
 * maps each upper-cased path to its position, so EnsureKey changes the two together. Format writes
 * the keys back in that order, using the escapes that Parse decodes.
 */
#include "platform/RegistryFile.h"

#include "platform/Conversions.h"

#include <cstdint>

namespace platform {

namespace {

// Indexed by a nibble; AppendHexByte writes the high nibble first, so 0x2a becomes "2a".
const char kHexDigits[] = "0123456789abcdef";

bool IsControlByte(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are not counted as control bytes, so Quote and EscapeKeyPath pass them
    // through unchanged.
    return byte < 0x20 || byte == 0x7F;
}

// The byte of the two hexadecimal digits at pos, or -1.
int HexByteAt(const std::string& text, size_t pos)
{
    // Fewer than two characters remain from pos, so no full byte can be read.
    if (pos + 1 >= text.size()) return -1;
    const int high = HexDigitValue(text[pos]), low = HexDigitValue(text[pos + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void AppendHexByte(std::string& out, unsigned char byte)
{
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

void SkipBlanks(const std::string& text, size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

bool StartsWithText(const std::string& text, size_t pos, const char* prefix)
{
    const std::string wanted(prefix);
    // Compares only as many characters as prefix has; substr stops at the end of text, so a short
    // remainder simply fails to match.
    return SameText(text.substr(pos, wanted.size()), wanted);
}

// ---- texts in double quotes ----

std::string Quote(const std::string& text)
{
    // Backslash, quote and the three common control bytes get letter escapes, and other control
    // bytes get \xHH; a tab followed by byte 0x01 becomes \t\x01 inside the quotes.
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControlByte(c)) {
                out += "\\x";
                AppendHexByte(out, static_cast<unsigned char>(c));
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// The byte an escape at pos (just after the backslash) stands for; pos moves past it.
bool ReadEscape(const std::string& line, size_t& pos, std::string& out)
{
    if (pos >= line.size()) return false;
    const char c = line[pos++];
    switch (c) {
    case '\\': out += '\\'; return true;
    case '"': out += '"'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    // Exactly two hex digits must follow, so "\x4" at the end of the line fails rather than
    // yielding a byte.
    case 'x': {
        const int byte = HexByteAt(line, pos);
        if (byte < 0) return false;
        out += static_cast<char>(byte);
        pos += 2;
        return true;
    }
    default: return false;
    }
}

// Reads a quoted text starting at pos; pos ends just past the closing quote.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out)
{
    if (pos >= line.size() || line[pos] != '"') return false;
    out.clear();
    for (++pos; pos < line.size();) {
        const char c = line[pos++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
        } else if (!ReadEscape(line, pos, out)) {
            return false;
        }
    }
    return false;
}

// ---- key lines ----

std::string EscapeKeyPath(const std::string& path)
{
    std::string out;
    for (const char c : path) {
        // Only '%' and control bytes are escaped, so "50%" becomes "50%25"; brackets and
        // backslashes stay as they are, since a key line is recognised by its first and last
        // characters only.
        if (c == '%' || IsControlByte(c)) {
            out += '%';
            AppendHexByte(out, static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

bool UnescapeKeyPath(const std::string& text, std::string& path)
{
    path.clear();
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '%') {
            path += text[pos];
            continue;
        }
        const int byte = HexByteAt(text, pos + 1);
        if (byte < 0) return false;
        path += static_cast<char>(byte);
        pos += 2;
    }
    return true;
}

// ---- value data ----

std::string FormatData(const RegistryValue& value)
{
    if (value.type == RegDataType::String) return Quote(value.data);
    std::string out = value.type == RegDataType::Integer ? "dword:" : "hex:";
    if (value.type == RegDataType::Integer) {
        // Integer data is stored little-endian, so the bytes are written last first: data 2a 00 00
        // 00 gives "dword:0000002a".
        for (size_t i = value.data.size(); i-- > 0;)
            AppendHexByte(out, static_cast<unsigned char>(value.data[i]));
        return out;
    }
    for (size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0) out += ',';
        AppendHexByte(out, static_cast<unsigned char>(value.data[i]));
    }
    return out;
}

bool ParseDword(const std::string& digits, std::string& data)
{
    // At most eight digits, so the number fits in 32 bits without overflow.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t number = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return false;
        number = number * 16 + static_cast<uint32_t>(digit);
    }
    data.clear();
    // Stored little-endian in four bytes: "2a" gives 42, written as 2a 00 00 00.
    for (int i = 0; i < 4; ++i) data += static_cast<char>((number >> (8 * i)) & 0xFF);
    return true;
}

// Pairs of hexadecimal digits separated by commas, blanks allowed around them.
bool ParseHexList(const std::string& list, std::string& data)
{
    data.clear();
    size_t pos = 0;
    SkipBlanks(list, pos);
    while (pos < list.size()) {
        const int byte = HexByteAt(list, pos);
        if (byte < 0) return false;
        data += static_cast<char>(byte);
        pos += 2;
        SkipBlanks(list, pos);
        // After a byte only a comma or the end may follow; a trailing comma is accepted, so "01,"
        // reads as one byte, while "01 ff" and "01,,ff" fail.
        if (pos < list.size() && list[pos] != ',') return false;
        if (pos < list.size()) ++pos;
        SkipBlanks(list, pos);
    }
    return true;
}

bool ParseData(const std::string& line, size_t pos, RegistryValue& value)
{
    if (pos < line.size() && line[pos] == '"') {
        value.type = RegDataType::String;
        if (!ReadQuoted(line, pos, value.data)) return false;
        SkipBlanks(line, pos);
        return pos == line.size();
    }
    if (StartsWithText(line, pos, "dword:")) {
        value.type = RegDataType::Integer;
        // 6 is the length of "dword:"; blanks around the digits are trimmed here, while
        // ParseHexList skips its own blanks.
        return ParseDword(TrimBlanks(line.substr(pos + 6)), value.data);
    }
    if (StartsWithText(line, pos, "hex:")) {
        value.type = RegDataType::Binary;
        return ParseHexList(line.substr(pos + 4), value.data);
    }
    return false;
}

bool ParseValueLine(const std::string& line, RegistryValue& value)
{
    size_t pos = 0;
    // ParseLine passes only non-empty lines that start with '"' or '@', so line[0] exists; "@"
    // names the default value, stored as the empty name.
    if (line[0] == '@') {
        value.name.clear();
        pos = 1;
    } else if (!ReadQuoted(line, pos, value.name)) {
        return false;
    }
    SkipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    SkipBlanks(line, pos);
    return ParseData(line, pos, value);
}

// Needs at least "[]"; that empty path normalises to "", which EnsureKey stores as a key like any
// other.
bool IsKeyLine(const std::string& line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

} // namespace

bool NormalizeKeyPath(const std::string& path, std::string& normalized)
{
    size_t begin = 0, end = path.size();
    while (begin < end && path[begin] == '\\') ++begin;
    while (end > begin && path[end - 1] == '\\') --end;
    normalized = path.substr(begin, end - begin);
    return normalized.find("\\\\") == std::string::npos;
}

CRegistryFile CRegistryFile::Parse(const std::string& text)
{
    CRegistryFile file;
    CRegistryKey* current = nullptr;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        // Lines are split on '\n' only, and the last line needs no newline; each line that
        // ParseLine refuses adds one to skippedLines_ without stopping the parse.
        if (!file.ParseLine(TrimBlanks(text.substr(begin, end - begin)), current)) ++file.skippedLines_;
        begin = end + 1;
    }
    return file;
}

// A value line before any key, or after a key line that did not read, is skipped:
// there is no telling where it belongs.
bool CRegistryFile::ParseLine(const std::string& line, CRegistryKey*& current)
{
    if (line.empty() || line[0] == ';' || line[0] == '#') return true;
    if (IsKeyLine(line)) {
        std::string path, normalized;
        current = nullptr;
        if (!UnescapeKeyPath(line.substr(1, line.size() - 2), path)) return false;
        if (!NormalizeKeyPath(path, normalized)) return false;
        // A path seen before returns the existing key, so its values merge into it, and a later
        // value replaces an earlier one of the same name.
        current = &EnsureKey(normalized);
        return true;
    }
    if (line[0] != '"' && line[0] != '@') return false;
    RegistryValue value;
    if (!current || !ParseValueLine(line, value)) return false;
    current->SetValue(value);
    return true;
}

std::string CRegistryFile::Format(const std::string& rootName) const
{
    std::string out = "; Registry store of " + rootName + ".\n"
                      "; [key\\path] lines, each followed by its values:\n"
                      ";   \"name\"=\"text\"   \"name\"=dword:0000002a   \"name\"=hex:01,ff\n"
                      "; In texts \\\\ \\\" \\n \\r \\t \\xHH stand for bytes, in key lines %HH.\n";
    for (const CRegistryKey& key : keys_) {
        out += "\n[" + EscapeKeyPath(key.Path()) + "]\n";
        // Every value is written with a quoted name, the default one as "" rather than "@"; both
        // read back as the empty name.
        for (const RegistryValue& value : key.Values()) out += Quote(value.name) + "=" + FormatData(value) + "\n";
    }
    return out;
}

const CRegistryKey* CRegistryFile::FindKey(const std::string& path) const
{
    const auto found = index_.find(UpperCase(path));
    // The pointer points into keys_, so it stays valid only until EnsureKey appends another key.
    return found == index_.end() ? nullptr : &keys_[found->second];
}

CRegistryKey& CRegistryFile::EnsureKey(const std::string& path)
{
    // emplace leaves an existing entry alone: a new path gets the next position and its key is
    // appended with the spelling given, while an old path returns the key with its first spelling.
    const auto inserted = index_.emplace(UpperCase(path), keys_.size());
    if (inserted.second) keys_.emplace_back(path);
    return keys_[inserted.first->second];
}

bool CRegistryFile::KeyExists(const std::string& path) const
{
    if (path.empty() || FindKey(path)) return true;
    // A parent is found by prefix on the upper-cased paths: with "A\B\C" stored, "A\B" gives the
    // prefix "A\B\" and matches, while a stored "A\BC" would not.
    const std::string prefix = UpperCase(path) + "\\";
    for (const auto& entry : index_) {
        if (entry.first.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

} // namespace platform
