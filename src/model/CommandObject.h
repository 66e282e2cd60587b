// One command for the command launcher: a name and its text parameters.
#pragma once

#include "model/StringMap.h"
#include "model/XMLFieldSerializable.h"

#include <string>

class CCommandObject : public AXMLFieldSerializable {
public:
    CCommandObject();
    ~CCommandObject() override = default;

    // Every load sets both the name and the parameters, so a reused object
    // carries nothing over from an earlier load.
    bool LoadFromXML(const TiXmlElement* element) override;
    void SaveToXML(TiXmlElement& element) const override;

    void SetCommand(const std::string& name);
    void Assign(const CCommandObject& other);

    std::string Command;
    CStringMap Parameters;

protected:
    void DescribeFields(CXMLFields& fields) override;

private:
    // Only the first child element is looked at, and only when it is named
    // "PARAMETERS" exactly; each of its attributes is one parameter.
    void LoadParameters(const TiXmlElement* firstChild);
};
