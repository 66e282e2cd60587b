#include "model/XMLSerializable.h"

#include "platform/Conversions.h"
#include "platform/ReplacementFile.h"
#include "platform/TextFile.h"

#include <tinyxml.h>

#include <climits>
#include <cstring>

namespace {

const char kParseErrorPrefix[] = "Parse XML error:\n";

// What a document may hold before it is parsed: the parser recurses once per
// level of nesting, and checks each attribute against all earlier ones of its
// element, so both are bounded.
constexpr int kMaxAttributesPerElement = 1024;

// Deepest element nesting of the text, found without building a tree, so a
// hostile document cannot exhaust the stack of the recursive parser; an element
// with too many attributes counts as too deep. Markup that is not an element
// (comments, declarations, CDATA) and quoted attribute values are skipped.
int MaxElementDepth(const std::string& text)
{
    int depth = 0, deepest = 0;
    const size_t n = text.size();
    size_t i = 0;
    auto skipPast = [&](const char* end) {
        const size_t at = text.find(end, i);
        i = at == std::string::npos ? n : at + std::strlen(end);
    };
    while (i < n) {
        if (text[i] != '<') { ++i; continue; }
        if (text.compare(i, 4, "<!--") == 0) { skipPast("-->"); continue; }
        if (text.compare(i, 9, "<![CDATA[") == 0) { skipPast("]]>"); continue; }
        if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) { skipPast(">"); continue; }
        const bool closing = i + 1 < n && text[i + 1] == '/';
        char quote = 0;
        int quotedValues = 0;
        size_t j = i + 1;
        for (; j < n; ++j) {
            const char c = text[j];
            if (quote) { if (c == quote) quote = 0; }
            else if (c == '"' || c == '\'') { quote = c; ++quotedValues; }
            else if (c == '>') break;
        }
        if (quotedValues > kMaxAttributesPerElement) return INT_MAX;
        const bool selfClosing = j < n && j > i + 1 && text[j - 1] == '/';
        if (closing) --depth;
        else if (!selfClosing && ++depth > deepest) deepest = depth;
        i = j + 1;
    }
    return deepest;
}

TiXmlPrinter MakePrinter(const char* indent, const char* lineBreak)
{
    TiXmlPrinter printer;
    printer.SetIndent(indent);
    printer.SetLineBreak(lineBreak);
    return printer;
}

} // namespace

std::string PrintXMLElementForFile(const TiXmlElement& element)
{
    TiXmlPrinter printer = MakePrinter("    ", "\r\n");
    element.Accept(&printer);
    std::string text = printer.Str();
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    return text;
}

bool AXMLSerializable::LoadFromXMLString(const std::string& text)
{
    if (text.size() > kMaxDocumentBytes)
        return m_errMsg.ReturnErrMsg(kParseErrorPrefix + std::string("Error document too large."));
    if (MaxElementDepth(text) > kMaxDocumentDepth)
        return m_errMsg.ReturnErrMsg(kParseErrorPrefix + std::string("Error document nested too deeply or an element with too many attributes."));
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error()) return m_errMsg.ReturnErrMsg(kParseErrorPrefix + std::string(document.ErrorDesc()));
    return LoadFromXML(document.FirstChildElement());
}

std::string AXMLSerializable::SaveToXMLString() const
{
    TiXmlElement element("");
    SaveToXML(element);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}

bool AXMLSerializable::LoadFromXMLFile(const std::string& path)
{
    try {
        return LoadFromXMLString(platform::LoadStringFromFile(path));
    } catch (const std::exception& error) {
        return m_errMsg.ReturnErrMsg(std::string("LoadFromXMLFile exception:\n") + error.what());
    }
}

// The new text goes to a temporary file beside the target and replaces it only
// when written whole, so a failed save never leaves a partial file behind.
bool AXMLSerializable::SaveToXMLFile(const std::string& path)
{
    std::string text;
    try {
        TiXmlElement element("");
        SaveToXML(element);
        text = PrintXMLElementForFile(element);
    } catch (const std::exception& error) {
        return m_errMsg.ReturnErrMsg(std::string("SaveToXMLFile exception:\n") + error.what());
    }
    // A file that cannot be opened for writing fails without an error text.
    platform::CReplacementFile file(path, SavedFileMode());
    if (!file.IsOpen()) return false;
    if (!file.Write(text) || !file.Commit()) return m_errMsg.ReturnErrMsg("SaveToXMLFile exception:\n" + file.Reason());
    return true;
}

bool AXMLSerializable::CheckRootAndVersion(const TiXmlElement* element, const char* elementName,
                                           EVersionRule rule, const char* versionAttribute)
{
    if (!element || element->ValueStr() != elementName)
        return m_errMsg.ReturnErrMsg("Wrong type of feed in XML.");
    const char* version = element->Attribute(versionAttribute);
    const std::string versionText = version ? version : "";
    const bool accepted = rule == EVersionRule::Required ? versionText == "1" : versionText.empty();
    if (!accepted) return m_errMsg.ReturnErrMsg("Can't load XML of version: " + versionText);
    return true;
}

void AXMLSerializable::StartElement(TiXmlElement& element, const char* elementName, EVersionRule rule,
                                    const char* versionAttribute)
{
    element.SetValue(elementName);
    if (rule == EVersionRule::Required) element.SetAttribute(versionAttribute, "1");
}
