/*
 * Writes a command as an element whose COMMAND attribute holds the name and whose PARAMETERS child
 * holds one attribute per parameter. The base class loads and saves the name through the field
 * list; these overrides add the parameters after it.
 */
#include "model/CommandObject.h"

#include <tinyxml.h>

namespace {

const char kParametersElement[] = "PARAMETERS";

} // namespace

CCommandObject::CCommandObject() : AXMLFieldSerializable("COMMANDOBJECT", EVersionRule::Absent) {}

void CCommandObject::SetCommand(const std::string& name)
{
    Command = name;
}

void CCommandObject::Assign(const CCommandObject& other)
{
    if (&other == this) return;
    Command = other.Command;
    Parameters.Assign(other.Parameters);
}

void CCommandObject::DescribeFields(CXMLFields& fields)
{
    fields.AttrText("COMMAND", Command);
}

bool CCommandObject::LoadFromXML(const TiXmlElement* element)
{
    if (!AXMLFieldSerializable::LoadFromXML(element)) return false;
    LoadParameters(element->FirstChildElement());
    return true;
}

void CCommandObject::LoadParameters(const TiXmlElement* firstChild)
{
    // Cleared before the name check, so a missing or differently named first child leaves an empty
    // map.
    Parameters.Clear();
    if (!firstChild || firstChild->ValueStr() != kParametersElement) return;
    for (const TiXmlAttribute* attribute = firstChild->FirstAttribute(); attribute; attribute = attribute->Next())
        Parameters.SetValue(attribute->NameTStr(), attribute->ValueStr());
}

void CCommandObject::SaveToXML(TiXmlElement& element) const
{
    AXMLFieldSerializable::SaveToXML(element);
    // LinkEndChild hands ownership of the new element to the parent. A PARAMETERS child is written
    // even when the map is empty.
    auto* parameters = new TiXmlElement(kParametersElement);
    element.LinkEndChild(parameters);
    for (int i = 0; i < Parameters.GetCount(); ++i) parameters->SetAttribute(Parameters.KeyAt(i), Parameters.ValueAt(i));
}
