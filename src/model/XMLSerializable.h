// The persistence interface of every settings object and its abstract base,
// which implements the string and file operations once for all classes.
#pragma once

#include "model/SimpleErrMsg.h"

#include <string>
#include <sys/types.h>

class TiXmlElement;

class IXMLSerializable {
public:
    virtual ~IXMLSerializable() = default;
    // element may be null.
    virtual bool LoadFromXML(const TiXmlElement* element) = 0;
    virtual void SaveToXML(TiXmlElement& element) const = 0;
    virtual bool LoadFromXMLString(const std::string& text) = 0;
    virtual std::string SaveToXMLString() const = 0;
    virtual bool LoadFromXMLFile(const std::string& path) = 0;
    virtual bool SaveToXMLFile(const std::string& path) = 0;
};

class AXMLSerializable : public IXMLSerializable {
public:
    bool LoadFromXMLString(const std::string& text) override;
    std::string SaveToXMLString() const override;
    bool LoadFromXMLFile(const std::string& path) override;
    bool SaveToXMLFile(const std::string& path) override;
    virtual std::string ToXMLString() const { return SaveToXMLString(); }

    const std::string& GetErrMsg() const { return m_errMsg.GetErrMsg(); }

    // Documents larger or deeper than these are refused as parse errors.
    static constexpr size_t kMaxDocumentBytes = 16u << 20;
    static constexpr int kMaxDocumentDepth = 256;

protected:
    enum class EVersionRule { Required, Absent };

    // The root and version checks every load starts with; on failure the error
    // text is set and false returned.
    bool CheckRootAndVersion(const TiXmlElement* element, const char* elementName,
                             EVersionRule rule, const char* versionAttribute = "Version");
    // Names the element and, for options and sets, writes the version "1".
    static void StartElement(TiXmlElement& element, const char* elementName, EVersionRule rule,
                             const char* versionAttribute = "Version");

    // Permission bits of a saved file; files holding secrets narrow them.
    virtual mode_t SavedFileMode() const { return 0644; }

    CSimpleErrMsg m_errMsg;
};

// The document text of an element as the files hold it: four spaces per level,
// CR LF between lines, no final line break.
std::string PrintXMLElementForFile(const TiXmlElement& element);
