/*
 * Runs load, save and defaults by building a fresh field list from DescribeFields on each call and
 * applying it to the element. Loading checks the root name and version rule first; saving writes
 * them first.
 */
#include "model/XMLFieldSerializable.h"

#include <tinyxml.h>

// The description binds to the fields themselves; saving reads them only.
CXMLFields AXMLFieldSerializable::Fields() const
{
    CXMLFields fields;
    const_cast<AXMLFieldSerializable*>(this)->DescribeFields(fields);
    return fields;
}

bool AXMLFieldSerializable::LoadFromXML(const TiXmlElement* element)
{
    if (!CheckRootAndVersion(element, m_elementName, m_versionRule)) return false;
    Fields().Load(*element);
    return true;
}

void AXMLFieldSerializable::SaveToXML(TiXmlElement& element) const
{
    StartElement(element, m_elementName, m_versionRule);
    Fields().Save(element);
}

void AXMLFieldSerializable::SetFieldDefaults()
{
    Fields().SetDefaults();
}
