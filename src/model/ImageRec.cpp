#include "model/ImageRec.h"

CImageRec::CImageRec() : AXMLFieldSerializable("ImageRec", EVersionRule::Absent) {}

CImageRec::CImageRec(const std::string& imageFileName) : CImageRec()
{
    ImageFileName = imageFileName;
}

// An absent attribute reads as the empty name, so nothing carries over from one
// record of a scheme to the next.
void CImageRec::DescribeFields(CXMLFields& fields)
{
    fields.AttrText("ImageFileName", ImageFileName);
}
