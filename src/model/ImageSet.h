// An image scheme: the pictures of one scheme file, in the order they were added.
#pragma once

#include "model/ImageRec.h"
#include "model/XMLRecordSet.h"

#include <string>

class CImageSet : public AXMLRecordSet<CImageRec> {
public:
    CImageSet() : AXMLRecordSet("ImageSet") {}
    ~CImageSet() override = default;

    // A scheme in the very form SaveToXMLFile writes (a long one is mostly its
    // pictures' names) is read straight from the text; any other text goes
    // through the XML library. Both give the same set.
    bool LoadFromXMLString(const std::string& text) override;
    bool LoadFromXMLFile(const std::string& path) override;

protected:
    bool HasKey(const CImageRec& record) const override { return !record.ImageFileName.empty(); }

private:
    // Loads the text when it has the written form; false, changing nothing, otherwise.
    bool LoadWrittenForm(const std::string& text);
};
