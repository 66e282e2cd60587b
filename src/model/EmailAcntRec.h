// One POP3 account. The password is plain in memory and encoded in the file.
#pragma once

#include "model/XMLFieldSerializable.h"

#include <cstdint>
#include <string>

class CEmailAcntRec : public AXMLFieldSerializable {
public:
    CEmailAcntRec();
    // Title, server and user are stored trimmed, the rest unchanged; the defaults
    // are not applied.
    CEmailAcntRec(const std::string& title, const std::string& pop3Server, const std::string& userID,
                  const std::string& password, int32_t port, bool enabled);
    CEmailAcntRec(const CEmailAcntRec& other);
    CEmailAcntRec& operator=(const CEmailAcntRec& other);
    ~CEmailAcntRec() override = default;

    void SetDefaults();
    void Assign(const CEmailAcntRec& other);

    void SetTitle(const std::string& title);
    void SetPOP3Server(const std::string& pop3Server);
    void SetUserID(const std::string& userID);
    void SetPassword(const std::string& password);

    std::string Title;
    std::string POP3Server;
    std::string UserID;
    std::string Password;
    int32_t Port;
    bool Enabled;

    static const char kPasswordKey[];

protected:
    void DescribeFields(CXMLFields& fields) override;
    mode_t SavedFileMode() const override { return 0600; }

private:
    void LoadPassword(const std::string& encoded);
    std::string EncodedPassword() const;
};
