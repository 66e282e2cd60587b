/*
 * Stores a proverb's text and origin; both are XML text fields that default to empty.
 */
#include "model/ProverbRec.h"

#include "platform/Conversions.h"

CProverbRec::CProverbRec() : AXMLFieldSerializable("ProverbRec", EVersionRule::Absent) {}

CProverbRec::CProverbRec(const std::string& text, const std::string& origin) : CProverbRec()
{
    SetText(text);
    SetOrigin(origin);
}

// Direct assignment to Text skips this trim; only the setters and the two-text constructor apply
// it.
void CProverbRec::SetText(const std::string& text) { Text = platform::Trim(text); }

void CProverbRec::SetOrigin(const std::string& origin) { Origin = platform::Trim(origin); }

void CProverbRec::DescribeFields(CXMLFields& fields)
{
    fields.Text("Text", Text, "").Text("Origin", Origin, "");
}
