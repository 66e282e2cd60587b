/*
 * Walks the text the way the TinyXML parser tokenises it, keeping a stack of open element names,
 * to find the deepest nesting without building a tree. Run handles the document level, reading
 * declarations, comments and other markup, and elements, each through a step that returns Go, Stop
 * or Refuse. ReadElement alternates between start tags and content without recursing: it pushes
 * each start tag that is not self-closed, pops on a matching end tag, and raises m_deepest as each
 * tag begins. The first declaration at the document level fixes the encoding, which changes how
 * white space and characters are stepped over. DepthOfTree counts element levels in a parsed tree
 * with an explicit stack.
 */
#include "model/XMLNestingScan.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Unknown and Legacy read alike; only Utf8 turns on the multi-byte steps, the three-byte skips in
// SkipSpace and the lowering that leaves high bytes alone.
enum class EEncoding { Unknown, Utf8, Legacy };

// How a step of the scan ends: the parser goes on, the parser stops there (an
// error or the end of the text, so nothing after it matters), or the text must
// be refused.
enum class EStep { Go, Stop, Refuse };

// Chosen by Identify from the text that starts at a '<'.
enum class ENode { Declaration, Comment, CData, Unknown, Element };

// What ReadContent found: a child start tag to descend into, an end tag to match, or a step that
// ends the scan.
enum class EContent { Child, EndTag, Stop, Refuse };

// Called only with a step that is not Go, so everything except Refuse becomes Stop.
EContent ContentOf(EStep step) { return step == EStep::Refuse ? EContent::Refuse : EContent::Stop; }

// The parser's own character tests, with the same conversions, so that the
// scan agrees with it in every locale.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }
// Bytes of 127 and above count as name starts, so multi-byte and legacy names pass without being
// decoded.
bool IsNameStart(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalpha(byte) || c == '_';
}
bool IsNameChar(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalnum(byte) || c == '_' || c == '-' || c == '.' || c == ':';
}
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class CScanner {
public:
    // Keeps a pointer into text, so text must outlive the scanner; every loop relies on its
    // terminating zero to stop.
    CScanner(const std::string& text, int limit) : m_text(text.c_str()), m_limit(limit) {}

    int Run()
    {
        const char* p = m_text;
        // An empty text nests nothing.
        if (!*p) return 0;
        // A text opening with this three-byte sequence reads as UTF-8 from the start, so no later
        // declaration can change the encoding.
        if (StartsWith(p, "\xEF\xBB\xBF", false)) m_encoding = EEncoding::Utf8;
        p = SkipSpace(p);
        // Only markup is read at the document level; the first byte after white space that is not
        // '<' ends the scan with the depth found so far.
        while (*p == '<') {
            const ENode node = Identify(p);
            const char* encoding = nullptr;
            size_t encodingLength = 0;
            const EStep step = node == ENode::Element       ? ReadElement(p)
                               : node == ENode::Declaration ? ReadDeclaration(p, encoding, encodingLength)
                                                            : ReadOther(node, p);
            if (step == EStep::Refuse) return CXMLNestingScan::kRefused;
            if (step == EStep::Stop) break;
            // Only a declaration read while the encoding is still undecided sets it; later
            // declarations are read for their extent and change nothing.
            if (node == ENode::Declaration && m_encoding == EEncoding::Unknown &&
                !DecideEncoding(encoding, encodingLength))
                return CXMLNestingScan::kRefused;
            p = SkipSpace(p);
        }
        return m_deepest;
    }

private:
    struct TName {
        const char* start;
        size_t length;
    };

    int Lower(char c) const
    {
        const int value = c;
        if (m_encoding == EEncoding::Utf8) return value < 128 ? std::tolower(value) : value;
        return std::tolower(value);
    }

    // An empty p never matches, even an empty tag, and a p that ends before tag does not match
    // either.
    bool StartsWith(const char* p, const char* tag, bool ignoreCase) const
    {
        if (!*p) return false;
        for (; *p && *tag; ++p, ++tag)
            if (ignoreCase ? Lower(*p) != Lower(*tag) : *p != *tag) return false;
        return *tag == 0;
    }

    const char* SkipSpace(const char* p) const
    {
        for (;;) {
            // In UTF-8 mode three fixed three-byte sequences are skipped like white space, three
            // bytes at a time.
            if (m_encoding == EEncoding::Utf8 &&
                (StartsWith(p, "\xEF\xBB\xBF", false) || StartsWith(p, "\xEF\xBF\xBE", false) ||
                 StartsWith(p, "\xEF\xBF\xBF", false))) {
                p += 3;
            } else if (*p && IsSpace(*p)) {
                ++p;
            } else {
                return p;
            }
        }
    }

    // Leaves p past the name on success and where it was on failure.
    static bool ReadName(const char*& p)
    {
        if (!IsNameStart(*p)) return false;
        while (*p && IsNameChar(*p)) ++p;
        return true;
    }

    // The declaration test ignores case, so "<?XML" counts too; a '<' followed by neither markup
    // nor a name start is Unknown and is read to the next '>'.
    ENode Identify(const char* p) const
    {
        if (StartsWith(p, "<?xml", true)) return ENode::Declaration;
        if (StartsWith(p, "<!--", false)) return ENode::Comment;
        if (StartsWith(p, "<![CDATA[", false)) return ENode::CData;
        if (StartsWith(p, "<!", false)) return ENode::Unknown;
        if (IsNameStart(p[1])) return ENode::Element;
        return ENode::Unknown;
    }

    // A character reference runs to the first ";" after it, whatever lies
    // between, as long as the digits before that ";" read back to the "x" or
    // "#"; a named one has its fixed length.
    static EStep ReadReference(const char*& p)
    {
        // Example: for "&#x41;" hex is true, strchr finds ';' at offset 5, the backward walk
        // accepts '1' and '4' and halts at 'x', and p moves just past ';'. With no digits, as in
        // "&#;", the walk halts at once and the reference still counts as read.
        if (p[1] == '#' && p[2]) {
            const bool hex = p[2] == 'x';
            if (hex && !p[3]) return EStep::Stop;
            const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
            if (!semicolon) return EStep::Stop;
            for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q)
                if (!(hex ? IsHexDigit(*q) : IsDecimalDigit(*q))) return EStep::Stop;
            p = semicolon + 1;
            return EStep::Go;
        }
        // Any other '&' is stepped over as one character.
        for (const char* name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
            const size_t length = std::strlen(name);
            if (std::strncmp(name, p, length) == 0) {
                p += length;
                return EStep::Go;
            }
        }
        ++p;
        return EStep::Go;
    }

    EStep ReadChar(const char*& p) const
    {
        // In UTF-8 mode the parser's own table gives the byte count from the lead byte; otherwise
        // each byte is one step.
        const int length =
            m_encoding == EEncoding::Utf8 ? TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*p)] : 1;
        if (length == 1) {
            if (*p == '&') return ReadReference(p);
            ++p;
            return EStep::Go;
        }
        // The parser steps over a whole sequence, past the end if the text ends
        // inside it.
        for (int i = 1; i < length; ++i)
            if (!p[i]) return EStep::Refuse;
        p += length;
        return EStep::Go;
    }

    // Up to (not over) the end mark; condensed text skips its white space
    // first, as the parser does.
    EStep ReadText(const char*& p, const char* end, bool condensed) const
    {
        if (condensed) p = SkipSpace(p);
        while (*p && !StartsWith(p, end, false)) {
            if (condensed && IsSpace(*p)) {
                ++p;
                continue;
            }
            const EStep step = ReadChar(p);
            if (step != EStep::Go) return step;
        }
        // Running out of text before the end mark gives Stop.
        return *p ? EStep::Go : EStep::Stop;
    }

    // name = value, quoted or not; value and valueLength give the raw value.
    EStep ReadAttribute(const char*& p, const char*& value, size_t& valueLength) const
    {
        p = SkipSpace(p);
        // A name running to the end of the text stops the scan, as does a missing '='.
        if (!ReadName(p) || !*p) return EStep::Stop;
        p = SkipSpace(p);
        if (*p != '=') return EStep::Stop;
        p = SkipSpace(p + 1);
        if (!*p) return EStep::Stop;
        if (*p == '"' || *p == '\'') {
            // The value ends only at the quote that opened it, so the other kind of quote may
            // appear inside.
            const char quote[2] = {*p, 0};
            value = ++p;
            const EStep step = ReadText(p, quote, false);
            if (step != EStep::Go) return step;
            valueLength = static_cast<size_t>(p - value);
            // Steps over the closing quote, which valueLength leaves out.
            ++p;
            return EStep::Go;
        }
        value = p;
        // An unquoted value runs to white space, '/' or '>'; a quote inside it stops the scan.
        for (; *p && !IsSpace(*p) && *p != '/' && *p != '>'; ++p)
            if (*p == '"' || *p == '\'') return EStep::Stop;
        valueLength = static_cast<size_t>(p - value);
        return EStep::Go;
    }

    EStep ReadStartTag(const char*& p, TName& name, bool& selfClosed) const
    {
        // p starts at '<'; white space between '<' and the name is skipped.
        p = SkipSpace(p + 1);
        name.start = p;
        if (!ReadName(p) || !*p) return EStep::Stop;
        name.length = static_cast<size_t>(p - name.start);
        int attributes = 0;
        for (;;) {
            p = SkipSpace(p);
            if (!*p) return EStep::Stop;
            if (*p == '/') {
                // A '/' that is not followed by '>' stops the scan.
                if (p[1] != '>') return EStep::Stop;
                p += 2;
                selfClosed = true;
                return EStep::Go;
            }
            if (*p == '>') {
                ++p;
                selfClosed = false;
                return EStep::Go;
            }
            const char* value = nullptr;
            size_t valueLength = 0;
            const EStep step = ReadAttribute(p, value, valueLength);
            if (step != EStep::Go) return step;
            if (!*p) return EStep::Stop;
            // With kMaxAttributesPerElement at 1024, the 1025th attribute on one element refuses
            // the whole text.
            if (++attributes > CXMLNestingScan::kMaxAttributesPerElement) return EStep::Refuse;
        }
    }

    // "</" + the open element's exact name, white space, ">".
    EStep ReadEndTag(const char*& p)
    {
        // Called only while an element is open, so back() is valid. Only the innermost element can
        // close: another name, or a longer name beginning with this one such as "</ab>" for "a",
        // stops the scan.
        const TName& open = m_open.back();
        if (std::strncmp(p + 2, open.start, open.length) != 0) return EStep::Stop;
        p = SkipSpace(p + 2 + open.length);
        if (*p != '>') return EStep::Stop;
        ++p;
        m_open.pop_back();
        return EStep::Go;
    }

    // The content of the innermost open element up to a child's start tag or
    // an end tag.
    EContent ReadContent(const char*& p) const
    {
        p = SkipSpace(p);
        while (*p) {
            // Text between markup is read under the parser's white-space setting, so references
            // and multi-byte steps are checked here too.
            if (*p != '<') {
                const EStep step = ReadText(p, "<", TiXmlBase::IsWhiteSpaceCondensed());
                if (step != EStep::Go) return ContentOf(step);
            } else if (StartsWith(p, "</", false)) {
                // The end tag is returned unread; ReadElement matches it against the open element.
                return EContent::EndTag;
            } else {
                const ENode node = Identify(p);
                // The child's start tag is left unread for ReadElement to take one level deeper.
                if (node == ENode::Element) return EContent::Child;
                const char* encoding = nullptr;
                size_t encodingLength = 0;
                // A declaration inside an element is read for its extent only; its encoding is
                // discarded.
                const EStep step =
                    node == ENode::Declaration ? ReadDeclaration(p, encoding, encodingLength) : ReadOther(node, p);
                if (step != EStep::Go) return ContentOf(step);
            }
            p = SkipSpace(p);
        }
        return EContent::Stop;
    }

    // An element with everything inside it, one level per open element.
    EStep ReadElement(const char*& p)
    {
        // outer is the stack size when this element begins; the element is complete once the stack
        // is back to it.
        const size_t outer = m_open.size();
        for (;;) {
            // The parser takes a level as soon as it starts reading the tag, for
            // an element without content or with a broken tag too.
            m_deepest = std::max(m_deepest, static_cast<int>(m_open.size()) + 1);
            // Exceeding limit stops at once, so the result is at most limit + 1: with limit 2, a
            // third-level start tag sets m_deepest to 3 and the scan returns 3.
            if (m_deepest > m_limit) return EStep::Stop;
            TName name{};
            bool selfClosed = false;
            const EStep step = ReadStartTag(p, name, selfClosed);
            if (step != EStep::Go) return step;
            // A self-closed tag raises m_deepest but is never pushed; if it was the outermost tag,
            // the inner loop finds the stack already at outer and returns.
            if (!selfClosed) m_open.push_back(name);
            for (;;) {
                if (m_open.size() == outer) return EStep::Go;
                const EContent next = ReadContent(p);
                // A child breaks to the outer loop, which reads its start tag one level deeper
                // without recursing.
                if (next == EContent::Child) break;
                if (next == EContent::Stop) return EStep::Stop;
                if (next == EContent::Refuse) return EStep::Refuse;
                // After a matched end tag the loop checks the stack again: back at outer means
                // this element is complete, otherwise the parent's content goes on.
                if (ReadEndTag(p) != EStep::Go) return EStep::Stop;
            }
        }
    }

    // "<?xml" up to the first ">" outside the values of version, encoding and
    // standalone; encoding gives the last encoding value.
    EStep ReadDeclaration(const char*& p, const char*& encoding, size_t& encodingLength) const
    {
        // Skips "<?xml", which Identify has already matched.
        p += 5;
        while (*p) {
            // A '>' ends the declaration only between attributes, so one inside a quoted value
            // does not.
            if (*p == '>') {
                ++p;
                return EStep::Go;
            }
            p = SkipSpace(p);
            if (!*p) return EStep::Stop;
            // The names match as prefixes ignoring case, so "Encoding" or "encodingX" is read as
            // an encoding attribute too.
            const bool isEncoding = StartsWith(p, "encoding", true);
            if (isEncoding || StartsWith(p, "version", true) || StartsWith(p, "standalone", true)) {
                const char* value = nullptr;
                size_t valueLength = 0;
                const EStep step = ReadAttribute(p, value, valueLength);
                if (step != EStep::Go) return step;
                if (isEncoding) {
                    encoding = value;
                    encodingLength = valueLength;
                }
            } else {
                while (*p && *p != '>' && !IsSpace(*p)) ++p;
            }
        }
        // Text ending inside the declaration stops the scan.
        return EStep::Stop;
    }

    EStep ReadOther(ENode node, const char*& p) const
    {
        // Nothing inside is examined; an unclosed one runs to the end of the text and still
        // returns Go, and Run then ends on the terminating zero.
        const char* end = node == ENode::Comment ? "-->" : node == ENode::CData ? "]]>" : ">";
        // Skips the opening mark: four bytes for "<!--", nine for "<![CDATA[", and one for the '<'
        // of anything else.
        p += node == ENode::Comment ? 4 : node == ENode::CData ? 9 : 1;
        while (*p && !StartsWith(p, end, false)) ++p;
        if (*p) p += std::strlen(end);
        return EStep::Go;
    }

    // The first declaration at the document level sets how later text reads: as
    // UTF-8 when it names no encoding or UTF-8, byte by byte otherwise. A value
    // with references in it is refused rather than decoded.
    bool DecideEncoding(const char* value, size_t length)
    {
        const std::string encoding = value ? std::string(value, length) : std::string();
        // An '&' anywhere in the value makes Run return kRefused.
        if (encoding.find('&') != std::string::npos) return false;
        // Examples: "utf-8", "UTF8" and an absent or empty value all read as UTF-8, as does any
        // value beginning with either prefix; "ISO-8859-1" reads byte by byte.
        const bool utf8 = encoding.empty() || StartsWithIgnoringCase(encoding, "UTF-8") ||
                          StartsWithIgnoringCase(encoding, "UTF8");
        m_encoding = utf8 ? EEncoding::Utf8 : EEncoding::Legacy;
        return true;
    }

    static bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
    {
        const size_t length = std::strlen(prefix);
        // A text shorter than the prefix never matches.
        if (text.size() < length) return false;
        for (size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<int>(text[i])) != std::tolower(static_cast<int>(prefix[i]))) return false;
        return true;
    }

    const char* m_text;
    int m_limit;
    EEncoding m_encoding = EEncoding::Unknown;
    // Start tags not yet closed, innermost last; each name points into the text rather than
    // copying it.
    std::vector<TName> m_open;
    // Highest level reached, counted as each start tag begins, including tags that end up broken.
    int m_deepest = 0;
};

} // namespace

// A fresh scanner per call, so no encoding or open elements carry over between texts.
int CXMLNestingScan::DeepestNesting(const std::string& text, int limit)
{
    return CScanner(text, limit).Run();
}

int CXMLNestingScan::DepthOfTree(const TiXmlNode& root)
{
    int deepest = 0;
    // Each entry pairs a node with the number of elements above it.
    std::vector<std::pair<const TiXmlNode*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [node, above] = pending.back();
        pending.pop_back();
        // Only elements add a level; text, comments and the document node pass their count down
        // unchanged, so a document whose one element holds text gives 1.
        const int depth = above + (node->ToElement() ? 1 : 0);
        deepest = std::max(deepest, depth);
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.emplace_back(child, depth);
    }
    return deepest;
}
