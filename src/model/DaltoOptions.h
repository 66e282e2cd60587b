// The program options: which stages of a change run, the desktop icon effects,
// how the windows behave, and the screen saver's wait and transitions.
#pragma once

#include "model/TimePeriod.h"
#include "model/XMLFieldSerializable.h"
#include "platform/Color.h"

#include <string>

class CDaltoOptions : public AXMLFieldSerializable {
public:
    CDaltoOptions();
    CDaltoOptions(const CDaltoOptions& other);
    CDaltoOptions& operator=(const CDaltoOptions& other);
    ~CDaltoOptions() override = default;

    void SetDefaults();
    void SetDefaultScrWaitTime();
    void Assign(const CDaltoOptions& other);

    static const char kAllTransitionsOn[];

    bool EnableWallpaperChanger;
    bool EnableProverbRender;
    bool EnableCalendarRender;
    bool EnableEmailChecker;
    bool EnableDesktopOptions;
    bool HideDesktopIcons;
    bool EnableDesktop;
    TColor IconTextForColor;
    TColor IconTextBkgColor;
    bool TransparentIconText;
    bool HideChangerOnRun;
    bool HideWhenCheckEmail;
    bool MinimizeAllWhenPreview;
    bool ShowFlyHint;
    // With unit MINUTE the amount counts minutes, with any other unit seconds.
    CTimePeriod ScrWaitTime;
    // Switch k, counted from 0 at the rightmost character, allows transition k.
    std::string ScrTransitionEffectSwitches;

protected:
    void DescribeFields(CXMLFields& fields) override;

private:
    // The "ScrWaitTime" element, which holds the period's own element as its
    // one child element.
    class CWaitTimeElement : public AXMLSerializable {
    public:
        explicit CWaitTimeElement(CTimePeriod& period) : m_period(period) {}
        bool LoadFromXML(const TiXmlElement* element) override;
        void SaveToXML(TiXmlElement& element) const override;

    private:
        CTimePeriod& m_period;
    };

    CWaitTimeElement m_scrWaitTimeElement{ScrWaitTime};
};
