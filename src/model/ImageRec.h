// One picture of an image scheme: the path of its file, kept as it was added.
#pragma once

#include "model/XMLFieldSerializable.h"

#include <string>

class CImageRec : public AXMLFieldSerializable {
public:
    CImageRec();
    explicit CImageRec(const std::string& imageFileName);
    CImageRec(const CImageRec&) = default;
    CImageRec& operator=(const CImageRec&) = default;
    ~CImageRec() override = default;

    std::string ImageFileName;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
