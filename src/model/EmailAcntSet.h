// The POP3 accounts, in the order of the file and of the mail check.
#pragma once

#include "model/EmailAcntRec.h"
#include "model/XMLRecordSet.h"

class CEmailAcntSet : public AXMLRecordSet<CEmailAcntRec> {
public:
    CEmailAcntSet() : AXMLRecordSet("EmailAcntSet") {}
    ~CEmailAcntSet() override = default;

protected:
    // An account needs a title or a server.
    bool HasKey(const CEmailAcntRec& record) const override
    {
        return !record.Title.empty() || !record.POP3Server.empty();
    }
    // Every account's fields but its password carry over to the next account
    // of the file that lacks them; a password belongs to its own server only.
    void PrepareReader(CEmailAcntRec& reader) const override { reader.Password.clear(); }
    // The file holds the passwords.
    mode_t SavedFileMode() const override { return 0600; }
};
