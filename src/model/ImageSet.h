// An image scheme: the pictures of one scheme file, in the order they were added.
#pragma once

#include "model/ImageRec.h"
#include "model/XMLRecordSet.h"

class CImageSet : public AXMLRecordSet<CImageRec> {
public:
    CImageSet() : AXMLRecordSet("ImageSet") {}
    ~CImageSet() override = default;

protected:
    bool HasKey(const CImageRec& record) const override { return !record.ImageFileName.empty(); }
};
