#include "model/CommandList.h"

// This list spells its version attribute in capitals.
CCommandList::CCommandList() : AXMLRecordSet("COMMANDLIST", "VERSION") {}

bool CCommandList::HasKey(const CCommandObject& command) const
{
    return !command.Command.empty();
}
