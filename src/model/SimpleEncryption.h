// The reversible text form of stored mail passwords: the serial "SDE01", then
// three decimal characters per plain character, its code plus a key character's.
#pragma once

#include "model/SimpleErrMsg.h"

#include <memory>
#include <string>

class CSimpleEncryption {
public:
    // The one instance of the process, made on first use.
    static CSimpleEncryption& GetInstance();

    virtual ~CSimpleEncryption() = default;

    // "SDE01"; the argument is not used.
    std::string GetVersionSerial(const std::string& text) const;
    // The first five characters of a text longer than four, otherwise "".
    std::string ExtractVersionSerial(const std::string& text) const;

    // False for an empty key, leaving encoded unchanged.
    bool Encrypt(const std::string& plain, const std::string& key, std::string& encoded);
    // False for a wrong serial or an empty key, leaving plain unchanged. A group
    // that is no integer raises platform::ConvertError; plain then holds the
    // characters decoded before it.
    bool Decrypt(const std::string& encoded, const std::string& key, std::string& plain);

    // The text of the last failure, shared by all users of the instance.
    const std::string& GetErrMsg() const { return m_errMsg.GetErrMsg(); }

private:
    CSimpleEncryption() = default;
    CSimpleEncryption(const CSimpleEncryption&) = delete;
    CSimpleEncryption& operator=(const CSimpleEncryption&) = delete;

    CSimpleErrMsg m_errMsg;
};
