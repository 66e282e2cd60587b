/*
 * Implements AXMLSerializable's string and file persistence on top of TinyXML, leaving LoadFromXML
 * and SaveToXML to subclasses. Loading runs file → LoadFromXMLString → size and nesting checks →
 * parse → LoadFromXML of the first element. Saving runs SaveToXML into an unnamed element →
 * printer → string or replacement file. On failure the reason goes into m_errMsg and the call
 * returns its result, so callers read GetErrMsg afterwards.
 */
#include "model/XMLSerializable.h"

#include "model/XMLNestingScan.h"

#include "platform/Conversions.h"
#include "platform/ReplacementFile.h"
#include "platform/TextFile.h"

#include <tinyxml.h>

namespace {

const char kParseErrorPrefix[] = "Parse XML error:\n";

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
    // The printer ends the last line with a line break, so a text ending in "</A>\r\n" becomes
    // "...</A>" and the file has no final CR LF.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    return text;
}

bool AXMLSerializable::LoadFromXMLString(const std::string& text)
{
    // Size is checked first, so the nesting scan never walks an oversized text.
    if (text.size() > kMaxDocumentBytes)
        return m_errMsg.ReturnErrMsg(kParseErrorPrefix + std::string("Error document too large."));
    // The parser recurses once per level: a deeper document would exhaust the stack.
    if (CXMLNestingScan::DeepestNesting(text, kMaxDocumentDepth) > kMaxDocumentDepth)
        return m_errMsg.ReturnErrMsg(kParseErrorPrefix + std::string("Error document nested too deeply or an element with too many attributes."));
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error()) return m_errMsg.ReturnErrMsg(kParseErrorPrefix + std::string(document.ErrorDesc()));
    // A text with no element, such as only a declaration or a comment, gives a null pointer here,
    // which LoadFromXML must accept under its interface.
    return LoadFromXML(document.FirstChildElement());
}

std::string AXMLSerializable::SaveToXMLString() const
{
    // The element starts unnamed; SaveToXML gives it its name, which StartElement does.
    TiXmlElement element("");
    SaveToXML(element);
    TiXmlPrinter printer;
    // Stream printing writes no indentation or line breaks, so the string is one line, unlike the
    // file form.
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}

bool AXMLSerializable::LoadFromXMLFile(const std::string& path)
{
    try {
        // A std::exception from reading the file becomes the error message instead of leaving this
        // call.
        return LoadFromXMLString(platform::LoadStringFromFile(path));
    } catch (const std::exception& error) {
        return m_errMsg.ReturnErrMsg(std::string("LoadFromXMLFile exception:\n") + error.what());
    }
}

// The new text goes to a temporary file beside the target and replaces it only
// when written whole, so a failed save never leaves a partial file behind. Every
// failure leaves its reason, for the settings window to show.
bool AXMLSerializable::SaveToXMLFile(const std::string& path)
{
    std::string text;
    try {
        // Building the text inside the try turns an exception from SaveToXML or printing into an
        // error message before any file is touched.
        TiXmlElement element("");
        SaveToXML(element);
        text = PrintXMLElementForFile(element);
    } catch (const std::exception& error) {
        return m_errMsg.ReturnErrMsg(std::string("SaveToXMLFile exception:\n") + error.what());
    }
    // A file that only its owner may read (one that holds secrets) stays so.
    const mode_t mode = SavedFileMode();
    platform::CReplacementFile file(path, mode,
                                    (mode & 077) == 0 ? platform::EKeptMode::OwnerOnly : platform::EKeptMode::All);
    if (file.Write(text) && file.Commit()) return true;
    return m_errMsg.ReturnErrMsg("SaveToXMLFile exception:\n" + file.Reason());
}

bool AXMLSerializable::CheckRootAndVersion(const TiXmlElement* element, const char* elementName,
                                           EVersionRule rule, const char* versionAttribute)
{
    if (!element || element->ValueStr() != elementName)
        return m_errMsg.ReturnErrMsg("Wrong type of feed in XML.");
    const char* version = element->Attribute(versionAttribute);
    const std::string versionText = version ? version : "";
    // Required accepts only the exact text "1", and Absent accepts a missing or empty attribute.
    // Example: Version="2" under Required fails with "Can't load XML of version: 2".
    const bool accepted = rule == EVersionRule::Required ? versionText == "1" : versionText.empty();
    if (!accepted) return m_errMsg.ReturnErrMsg("Can't load XML of version: " + versionText);
    return true;
}

void AXMLSerializable::StartElement(TiXmlElement& element, const char* elementName, EVersionRule rule,
                                    const char* versionAttribute)
{
    element.SetValue(elementName);
    // Absent writes no attribute, which the Absent rule of CheckRootAndVersion accepts on load.
    if (rule == EVersionRule::Required) element.SetAttribute(versionAttribute, "1");
}
