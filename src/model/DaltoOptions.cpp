/*
 * Serializes the program options as a versioned field list. The one exception is the screen saver
 * wait period, which sits inside a ScrWaitTime wrapper element handled by the private
 * CWaitTimeElement, which holds a reference to ScrWaitTime. Copy construction and assignment both
 * go through Assign, which copies values only, so each object's wrapper keeps referring to its own
 * period.
 */
#include "model/DaltoOptions.h"

#include <tinyxml.h>

namespace {

const char kScrWaitTime[] = "ScrWaitTime";

} // namespace

// Fifteen characters, all "1", so every transition switch is on; this is the field list's default
// for ScrTransitionEffectSwitches.
const char CDaltoOptions::kAllTransitionsOn[] = "111111111111111";

CDaltoOptions::CDaltoOptions() : AXMLFieldSerializable("DaltoOptions", EVersionRule::Required)
{
    SetDefaults();
}

// The copy's wait-time element must refer to the copy's own period.
CDaltoOptions::CDaltoOptions(const CDaltoOptions& other) : CDaltoOptions()
{
    Assign(other);
}

// Assign copies members one by one and leaves the wrapper's reference alone; it also returns early
// on self-assignment.
CDaltoOptions& CDaltoOptions::operator=(const CDaltoOptions& other)
{
    Assign(other);
    return *this;
}

void CDaltoOptions::SetDefaults() { SetFieldDefaults(); }

// Eight seconds, not the period class's own default.
void CDaltoOptions::SetDefaultScrWaitTime()
{
    ScrWaitTime.Amount = 8;
    ScrWaitTime.Unit.value = CTimeUnit::SECOND;
}

void CDaltoOptions::Assign(const CDaltoOptions& other)
{
    if (&other == this) return;
    EnableWallpaperChanger = other.EnableWallpaperChanger;
    EnableProverbRender = other.EnableProverbRender;
    EnableCalendarRender = other.EnableCalendarRender;
    EnableEmailChecker = other.EnableEmailChecker;
    EnableDesktopOptions = other.EnableDesktopOptions;
    HideDesktopIcons = other.HideDesktopIcons;
    EnableDesktop = other.EnableDesktop;
    IconTextForColor = other.IconTextForColor;
    IconTextBkgColor = other.IconTextBkgColor;
    TransparentIconText = other.TransparentIconText;
    HideChangerOnRun = other.HideChangerOnRun;
    HideWhenCheckEmail = other.HideWhenCheckEmail;
    MinimizeAllWhenPreview = other.MinimizeAllWhenPreview;
    ShowFlyHint = other.ShowFlyHint;
    // The value is copied into this object's period, so m_scrWaitTimeElement still refers to the
    // right object.
    ScrWaitTime.Assign(other.ScrWaitTime);
    ScrTransitionEffectSwitches = other.ScrTransitionEffectSwitches;
}

// The switch string is kept exactly as stored; its users parse it.
void CDaltoOptions::DescribeFields(CXMLFields& fields)
{
    // The third argument of each field is the value SetFieldDefaults gives it. The wait time
    // instead resets through SetDefaultScrWaitTime, and the switch string defaults to
    // kAllTransitionsOn.
    fields.Bool("EnableWallpaperChanger", EnableWallpaperChanger, true)
        .Bool("EnableProverbRender", EnableProverbRender, true)
        .Bool("EnableCalendarRender", EnableCalendarRender, true)
        .Bool("EnableEmailChecker", EnableEmailChecker, true)
        .Bool("EnableDesktopOptions", EnableDesktopOptions, true)
        .Bool("HideDesktopIcons", HideDesktopIcons, false)
        .Bool("EnableDesktop", EnableDesktop, true)
        .Color("IconTextForColor", IconTextForColor, clWhite)
        .Color("IconTextBkgColor", IconTextBkgColor, RGBToColor(0x00, 0x80, 0xC0))
        .Bool("TransparentIconText", TransparentIconText, true)
        .Bool("HideChangerOnRun", HideChangerOnRun, true)
        .Bool("HideWhenCheckEmail", HideWhenCheckEmail, true)
        .Bool("MinimizeAllWhenPreview", MinimizeAllWhenPreview, true)
        .Bool("ShowFlyHint", ShowFlyHint, true)
        .Nested(kScrWaitTime, m_scrWaitTimeElement, [this] { SetDefaultScrWaitTime(); })
        .Text("ScrTransitionEffectSwitches", ScrTransitionEffectSwitches, kAllTransitionsOn);
}

// The period refuses a missing inner element or one of another name and then
// keeps its value; the options go on either way.
bool CDaltoOptions::CWaitTimeElement::LoadFromXML(const TiXmlElement* element)
{
    // A null element leaves the period untouched, and true is returned regardless, so a bad wait
    // time never fails the options load.
    if (element) m_period.LoadFromXML(element->FirstChildElement());
    return true;
}

void CDaltoOptions::CWaitTimeElement::SaveToXML(TiXmlElement& element) const
{
    // The caller's element is renamed to the wrapper's name. An empty-named child, owned by it
    // through LinkEndChild, receives the period's own serialization.
    element.SetValue(kScrWaitTime);
    auto* period = new TiXmlElement("");
    element.LinkEndChild(period);
    m_period.SaveToXML(*period);
}
