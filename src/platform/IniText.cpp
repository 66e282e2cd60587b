/*
 * Both functions work on the text as a list of lines, track whether the last group header matches
 * "[group]", and match a key by the trimmed text before the first "="; writing rejoins the lines,
 * so every output line ends in "\n".
 */
#include "platform/IniText.h"

#include "platform/Conversions.h"

#include <vector>

namespace platform {

namespace {

// The lines without their "\n"; a text ending in "\n" gives no empty last line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool IsComment(const std::string& trimmed) { return !trimmed.empty() && (trimmed[0] == '#' || trimmed[0] == ';'); }

bool IsGroupHeader(const std::string& trimmed) { return !trimmed.empty() && trimmed[0] == '['; }

bool IsKeyLine(const std::string& trimmed, const std::string& key)
{
    const size_t equals = trimmed.find('=');
    // Only the part before the first "=" is the key, so "k=v=w" matches key "k".
    return equals != std::string::npos && TrimBlanks(trimmed.substr(0, equals)) == key;
}

} // namespace

bool FindIniValue(const std::string& text, const std::string& group, const std::string& key, std::string& value)
{
    const std::string header = "[" + group + "]";
    bool inGroup = false;
    for (const std::string& line : SplitLines(text)) {
        const std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || IsComment(trimmed)) continue;
        if (IsGroupHeader(trimmed)) {
            // Every header decides the group again, so a repeated "[group]" later in the text is
            // searched too.
            inGroup = trimmed == header;
        } else if (inGroup && IsKeyLine(trimmed, key)) {
            // The value is everything after the first "=", trimmed, so "k = a=b" gives "a=b".
            value = TrimBlanks(trimmed.substr(trimmed.find('=') + 1));
            return true;
        }
    }
    return false;
}

std::string SetIniValue(const std::string& text, const std::string& group, const std::string& key,
                        const std::string& value)
{
    const std::string header = "[" + group + "]";
    const std::string entry = key + "=" + value;
    std::vector<std::string> lines = SplitLines(text);
    bool inGroup = false;
    size_t insertAt = 0;
    bool groupFound = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string trimmed = TrimBlanks(lines[i]);
        if (IsGroupHeader(trimmed)) {
            // The next header after the target group ends the search, so unlike FindIniValue a
            // repeated group later in the text is not looked at.
            if (inGroup) break;
            inGroup = trimmed == header;
            if (inGroup) {
                groupFound = true;
                insertAt = i + 1;
            }
        } else if (inGroup && !trimmed.empty()) {
            if (!IsComment(trimmed) && IsKeyLine(trimmed, key)) {
                lines[i] = entry;
                return JoinLines(lines);
            }
            // Blank lines do not move insertAt, so a new entry goes right after the group's last
            // non-blank line, before blanks that separate groups; comment lines do move it.
            insertAt = i + 1;
        }
    }
    if (groupFound) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    } else {
        // A blank line separates the old text from the new group unless the text is empty or
        // already ends in a blank line.
        if (!lines.empty() && !TrimBlanks(lines.back()).empty()) lines.emplace_back();
        lines.push_back(header);
        lines.push_back(entry);
    }
    return JoinLines(lines);
}

} // namespace platform
