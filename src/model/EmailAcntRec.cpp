#include "model/EmailAcntRec.h"

#include "model/SimpleEncryption.h"
#include "platform/Conversions.h"

const char CEmailAcntRec::kPasswordKey[] = "Velkor582";

CEmailAcntRec::CEmailAcntRec() : AXMLFieldSerializable("EmailAcntRec", EVersionRule::Absent)
{
    SetDefaults();
}

CEmailAcntRec::CEmailAcntRec(const std::string& title, const std::string& pop3Server,
                             const std::string& userID, const std::string& password, int32_t port,
                             bool enabled)
    : AXMLFieldSerializable("EmailAcntRec", EVersionRule::Absent),
      Title(platform::Trim(title)),
      POP3Server(platform::Trim(pop3Server)),
      UserID(platform::Trim(userID)),
      Password(password),
      Port(port),
      Enabled(enabled)
{
}

CEmailAcntRec::CEmailAcntRec(const CEmailAcntRec& other) : CEmailAcntRec()
{
    Assign(other);
}

CEmailAcntRec& CEmailAcntRec::operator=(const CEmailAcntRec& other)
{
    Assign(other);
    return *this;
}

// The password field keeps its value when its element has no text, so its
// default is set here rather than by the field list.
void CEmailAcntRec::SetDefaults()
{
    SetFieldDefaults();
    Password.clear();
}

void CEmailAcntRec::Assign(const CEmailAcntRec& other)
{
    if (&other == this) return;
    Title = other.Title;
    POP3Server = other.POP3Server;
    UserID = other.UserID;
    Password = other.Password;
    Port = other.Port;
    Enabled = other.Enabled;
}

void CEmailAcntRec::SetTitle(const std::string& title) { Title = platform::Trim(title); }

void CEmailAcntRec::SetPOP3Server(const std::string& pop3Server) { POP3Server = platform::Trim(pop3Server); }

void CEmailAcntRec::SetUserID(const std::string& userID) { UserID = platform::Trim(userID); }

void CEmailAcntRec::SetPassword(const std::string& password) { Password = password; }

void CEmailAcntRec::DescribeFields(CXMLFields& fields)
{
    fields.Text("Title", Title, "")
        .Text("POP3Server", POP3Server, "")
        .Text("UserID", UserID, "")
        .Custom("Password", [this](const std::string& text) { LoadPassword(text); },
                [this] { return EncodedPassword(); }, [] {})
        .Int("Port", Port, 110)
        .Bool("Enabled", Enabled, true);
}

// A text without the encoding's mark is refused and the password kept. A digit
// group that is no number raises the conversion error, which ends the load of
// the whole file; the password is then left as it was, never half decoded.
void CEmailAcntRec::LoadPassword(const std::string& encoded)
{
    if (encoded.empty()) return;
    std::string plain;
    if (CSimpleEncryption::GetInstance().Decrypt(encoded, kPasswordKey, plain)) Password = plain;
}

std::string CEmailAcntRec::EncodedPassword() const
{
    std::string encoded;
    CSimpleEncryption::GetInstance().Encrypt(Password, kPasswordKey, encoded);
    return encoded;
}
