// What the mail check does: its time-out, its method and the actions on new mail.
#pragma once

#include "model/EmailChkMethod.h"
#include "model/XMLFieldSerializable.h"

#include <cstdint>
#include <string>

// Copy and assignment go through Assign, so they copy the same members that Assign lists.
class CEmailChkOptions : public AXMLFieldSerializable {
public:
    CEmailChkOptions();
    CEmailChkOptions(const CEmailChkOptions& other);
    CEmailChkOptions& operator=(const CEmailChkOptions& other);
    ~CEmailChkOptions() override = default;

    void SetDefaults();
    void Assign(const CEmailChkOptions& other);

    // Stored as given, without the trimming the account setters apply.
    void SetSpecifiedProgram(const std::string& specifiedProgram) { SpecifiedProgram = specifiedProgram; }
    void SetSoundName(const std::string& soundName) { SoundName = soundName; }

    int32_t TimeOut; // seconds
    CEmailChkMethod CheckMethod;
    std::string SpecifiedProgram;
    std::string SoundName;
    // Each action has its own flag, so any combination of launches, sound and dialog may be on
    // together.
    bool EnableLaunchDefaultEmailClient;
    bool EnableLaunchSpecifiedProgram;
    bool EnablePlaySound;
    bool EnablePopupMessageDialog;

protected:
    void DescribeFields(CXMLFields& fields) override;
};
