// One proverb: its text, which may hold line breaks, and its origin.
#pragma once

#include "model/XMLFieldSerializable.h"

#include <string>

class CProverbRec : public AXMLFieldSerializable {
public:
    CProverbRec();
    // Both texts are stored trimmed.
    CProverbRec(const std::string& text, const std::string& origin);
    CProverbRec(const CProverbRec&) = default;
    CProverbRec& operator=(const CProverbRec&) = default;
    ~CProverbRec() override = default;

    void SetText(const std::string& text);
    void SetOrigin(const std::string& origin);

    std::string Text;
    std::string Origin;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
