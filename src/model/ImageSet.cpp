#include "model/ImageSet.h"

#include "platform/TextFile.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char kShortestEntry[] = "<ImageRec ImageFileName=\"\" />";

// The names of a scheme text in the form the program writes: the root with its
// version, then one element per picture with the one attribute in double
// quotes, laid out by line breaks and indentation only. Names holding bytes
// the writer escapes (quotes, "&", "<", ">", control characters) are not of
// that form. False for any other text. Line breaks count as the XML library
// sees them after the file's line breaks are made CR LF (NormalizeLineBreaks),
// so the text may be a file's bytes as they are.
class CWrittenSchemeReader {
public:
    explicit CWrittenSchemeReader(const std::string& text)
        : m_p(text.data()), m_end(text.data() + text.size()), m_size(text.size()),
          m_endsInBreak(text.empty() || text.back() == '\r' || text.back() == '\n')
    {
    }

    // The size of the text with its line breaks made CR LF, once Read accepted it.
    size_t NormalizedSize() const { return m_size + m_addedByBreaks + (m_endsInBreak ? 0 : 2); }

    // Each name as it stands in the text, without a copy.
    using TName = std::pair<const char*, size_t>;

    bool Read(std::vector<TName>& names)
    {
        SkipSpace();
        if (Take("<ImageSet Version=\"1\" />")) return AtEnd();
        if (!Take("<ImageSet Version=\"1\">")) return false;
        for (;;) {
            SkipSpace();
            if (Take("</ImageSet>")) return AtEnd();
            if (!Take("<ImageRec ImageFileName=\"")) return false;
            const char* name = m_p;
            while (m_p < m_end && IsPlainNameByte(static_cast<unsigned char>(*m_p))) ++m_p;
            const char* nameEnd = m_p;
            if (!Take("\" />")) return false;
            names.emplace_back(name, static_cast<size_t>(nameEnd - name));
        }
    }

private:
    static bool IsPlainNameByte(unsigned char c)
    {
        return c >= 0x20 && c != '"' && c != '&' && c != '<' && c != '>';
    }

    // A lone CR or LF grows by one byte to CR LF.
    void SkipSpace()
    {
        for (; m_p < m_end; ++m_p) {
            if (*m_p == '\r' && m_p + 1 < m_end && m_p[1] == '\n') ++m_p;
            else if (*m_p == '\r' || *m_p == '\n') ++m_addedByBreaks;
            else if (*m_p != ' ' && *m_p != '\t') break;
        }
    }

    bool Take(const char* literal)
    {
        const size_t length = std::strlen(literal);
        if (static_cast<size_t>(m_end - m_p) < length || std::memcmp(m_p, literal, length) != 0) return false;
        m_p += length;
        return true;
    }

    bool AtEnd()
    {
        SkipSpace();
        return m_p == m_end;
    }

    const char* m_p;
    const char* m_end;
    size_t m_size;
    bool m_endsInBreak;
    size_t m_addedByBreaks = 0;
};

} // namespace

bool CImageSet::LoadWrittenForm(const std::string& text)
{
    std::vector<CWrittenSchemeReader::TName> names;
    // Room for as many entries as the text could hold: only what is used is touched.
    names.reserve(text.size() / (sizeof(kShortestEntry) - 1));
    CWrittenSchemeReader reader(text);
    if (!reader.Read(names) || reader.NormalizedSize() > kMaxDocumentBytes) return false;
    Clear();
    Reserve(names.size());
    for (const auto& [name, length] : names) {
        auto record = std::make_unique<CImageRec>();
        record->ImageFileName.assign(name, length);
        if (HasKey(*record)) AddOwned(record.release());
    }
    return true;
}

bool CImageSet::LoadFromXMLString(const std::string& text)
{
    return LoadWrittenForm(text) || AXMLRecordSet::LoadFromXMLString(text);
}

// The file's bytes serve as they are; any other form is read again and goes
// the common way, with its error texts.
bool CImageSet::LoadFromXMLFile(const std::string& path)
{
    std::string bytes, reason;
    return (platform::LoadBytesFromFile(path, bytes, reason) && LoadWrittenForm(bytes))
           || AXMLRecordSet::LoadFromXMLFile(path);
}
