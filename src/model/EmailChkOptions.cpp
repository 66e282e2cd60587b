/*
 * Serializes the mail check options as a flat, versioned field list. The constructor applies the
 * defaults, and copies build defaults first and then overwrite every member through Assign.
 */
#include "model/EmailChkOptions.h"

CEmailChkOptions::CEmailChkOptions() : AXMLFieldSerializable("EmailChkOptions", EVersionRule::Required)
{
    SetDefaults();
}

CEmailChkOptions::CEmailChkOptions(const CEmailChkOptions& other) : CEmailChkOptions()
{
    Assign(other);
}

CEmailChkOptions& CEmailChkOptions::operator=(const CEmailChkOptions& other)
{
    Assign(other);
    return *this;
}

void CEmailChkOptions::SetDefaults() { SetFieldDefaults(); }

void CEmailChkOptions::Assign(const CEmailChkOptions& other)
{
    // Every member is copied here, so a new member must be added both to this list and to
    // DescribeFields.
    if (&other == this) return;
    TimeOut = other.TimeOut;
    CheckMethod = other.CheckMethod;
    SpecifiedProgram = other.SpecifiedProgram;
    SoundName = other.SoundName;
    EnableLaunchDefaultEmailClient = other.EnableLaunchDefaultEmailClient;
    EnableLaunchSpecifiedProgram = other.EnableLaunchSpecifiedProgram;
    EnablePlaySound = other.EnablePlaySound;
    EnablePopupMessageDialog = other.EnablePopupMessageDialog;
}

void CEmailChkOptions::DescribeFields(CXMLFields& fields)
{
    // SetFieldDefaults gives a 60-second time-out and CHECKACT. The sound name defaults to
    // YouHaveMail, and of the actions on new mail only launching the default client and playing
    // the sound are on.
    fields.Int("TimeOut", TimeOut, 60)
        .Enum("CheckMethod", CheckMethod, CEmailChkMethod::CHECKACT)
        .Text("SpecifiedProgram", SpecifiedProgram, "")
        .Text("SoundName", SoundName, "YouHaveMail")
        .Bool("EnableLaunchDefaultEmailClient", EnableLaunchDefaultEmailClient, true)
        .Bool("EnableLaunchSpecifiedProgram", EnableLaunchSpecifiedProgram, false)
        .Bool("EnablePlaySound", EnablePlaySound, true)
        .Bool("EnablePopupMessageDialog", EnablePopupMessageDialog, false);
}
