// A proverb scheme: the proverbs of one scheme file, in file order.
#pragma once

#include "model/ProverbRec.h"
#include "model/XMLRecordSet.h"

class CProverbSet : public AXMLRecordSet<CProverbRec> {
public:
    CProverbSet() : AXMLRecordSet("ProverbSet") {}
    ~CProverbSet() override = default;

protected:
    bool HasKey(const CProverbRec& record) const override { return !record.Text.empty(); }
};
