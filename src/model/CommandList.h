// An ordered, owning list of commands, handed to the command launcher. Lists
// live in memory only; the XML form exists for completeness.
#pragma once

#include "model/CommandObject.h"
#include "model/XMLRecordSet.h"

class CCommandList : public AXMLRecordSet<CCommandObject> {
public:
    CCommandList();
    ~CCommandList() override = default;

protected:
    // Commands without a name are dropped.
    bool HasKey(const CCommandObject& command) const override;
};
