// A settings class whose load, save and defaults all follow from one list of its
// fields. Most settings classes need nothing more than that list.
#pragma once

#include "model/XMLFields.h"
#include "model/XMLSerializable.h"

class AXMLFieldSerializable : public AXMLSerializable {
public:
    bool LoadFromXML(const TiXmlElement* element) override;
    void SaveToXML(TiXmlElement& element) const override;

protected:
    AXMLFieldSerializable(const char* elementName, EVersionRule versionRule)
        : m_elementName(elementName), m_versionRule(versionRule)
    {
    }
    AXMLFieldSerializable(const AXMLFieldSerializable&) = default;
    AXMLFieldSerializable& operator=(const AXMLFieldSerializable&) = default;

    // Lists the fields in their stored order, each with its default.
    virtual void DescribeFields(CXMLFields& fields) = 0;
    // Every described field to its default.
    void SetFieldDefaults();

private:
    CXMLFields Fields() const;

    const char* m_elementName;
    EVersionRule m_versionRule;
};
