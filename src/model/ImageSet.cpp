#include "model/ImageSet.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The names of a scheme text in the form the program writes: the root with its
// version, then one element per picture with the one attribute in double
// quotes, laid out by line breaks and indentation only. Names holding bytes
// the writer escapes (quotes, "&", "<", ">", control characters) are not of
// that form. False for any other text.
class CWrittenSchemeReader {
public:
    explicit CWrittenSchemeReader(const std::string& text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool Read(std::vector<std::string>& names)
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
            names.emplace_back(name, nameEnd);
        }
    }

private:
    static bool IsPlainNameByte(unsigned char c)
    {
        return c >= 0x20 && c != '"' && c != '&' && c != '<' && c != '>';
    }

    void SkipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n')) ++m_p;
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
};

} // namespace

bool CImageSet::LoadFromXMLString(const std::string& text)
{
    std::vector<std::string> names;
    if (text.size() > kMaxDocumentBytes || !CWrittenSchemeReader(text).Read(names))
        return AXMLRecordSet::LoadFromXMLString(text);
    Clear();
    for (std::string& name : names) {
        auto record = std::make_unique<CImageRec>();
        record->ImageFileName = std::move(name);
        if (HasKey(*record)) AddOwned(record.release());
    }
    return true;
}
