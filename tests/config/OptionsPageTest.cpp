/*
 * Tests the options page and the about page against a recording frame, recording dialogs and,
 * where needed, a recording desktop-icon backend. Each options test gets a fresh page over the
 * fixture's models in SetUp and frees it in TearDown. The CDesktopCtrl instance is released on
 * both sides, and the backend finder is cleared so no test sees another test's backend.
 * ProgramOptionsToControls carries the model into the controls, and ControlsToProgramOptions
 * carries it back. Tests change one side between those calls and then compare. Controls are found
 * by their object names.
 */
#include "config/AboutPage.h"
#include "config/ColorPanel.h"
#include "config/ListHelpers.h"
#include "config/OptionsPage.h"
#include "config/SettingsModels.h"
#include "engine/DesktopCtrl.h"

#include "../support/QtApplication.h"
#include "../support/Controls.h"
#include "../support/RecordingDialogs.h"
#include "../support/RecordingIconBackend.h"
#include "../support/ShellTestDoubles.h"
#include "RecordingFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using config_test::CRecordingFrame;
using platform::EMsgResult;
using test_support::CRecordingDialogs;

// Object names of the controls that the desktop-options switch enables and disables as a group.
const char* const kDesktopControls[] = {"OptHideAllIconsCB",          "OptEnableDesktopCB",
                                        "OptIconTxtForColorPanel",    "OptDesktopIconForColorTextLabel",
                                        "OptIconTxtBkgColorPanel",    "OptDesktopIconBkgColorTextLabel",
                                        "OptTransparentIconTextCB",   "OptDesktopOptionsApplyNowBtn"};

class OptionsPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    void SetUp() override
    {
        // Released before the page is built, so no state left by an earlier test is present during
        // construction.
        CDesktopCtrl::ReleaseInstance();
        // Null parent: the page is owned only by the unique_ptr.
        page = std::make_unique<TOptionsPage>(models, frame, nullptr);
    }
    void TearDown() override
    {
        // The page goes first, then the finder is cleared and the controller released, undoing
        // SetUp in reverse.
        page.reset();
        platform::SetDesktopIconBackendFinder(nullptr);
        CDesktopCtrl::ReleaseInstance();
    }

    // Looks a control up by object name anywhere under the page.
    template <class T> T* Find(const char* name) const { return test_support::FindControl<T>(*page, name); }
    QCheckBox* Box(const char* name) const { return Find<QCheckBox>(name); }
    QListWidget* Transitions() const { return Find<QListWidget>("OptScrTransitionCLB"); }

    // One character per transition item, in list order starting at item 0: '1' when checked, '0'
    // otherwise.
    std::string CheckedTransitions() const
    {
        std::string marks;
        for (int i = 0; i < Transitions()->count(); ++i)
            marks += Transitions()->item(i)->checkState() == Qt::Checked ? '1' : '0';
        return marks;
    }

    // Sending a FocusOut event runs the same check that leaving the edit by Tab would.
    void TypeWaitTimeAndLeave(const char* text)
    {
        QLineEdit* edit = Find<QLineEdit>("OptScrWaitTimeEdit");
        edit->setText(text);
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &leave);
    }

    // Declared before page, so these exist before it is built and outlive it; the recording
    // dialogs catch every box the page shows.
    CSettingsModels models;
    CRecordingFrame frame;
    CRecordingDialogs dialogs;
    std::unique_ptr<TOptionsPage> page;
};

// Every field is set away from its default, then carried into the controls and back out. The model
// is reset to defaults in between, so a field the controls fail to carry would show as a default
// and break the XML match.
TEST_F(OptionsPageTest, TransfersRoundTripEveryField)
{
    CDaltoOptions& options = models.ProgramOptions;
    options.EnableWallpaperChanger = true;
    options.EnableProverbRender = false;
    options.EnableCalendarRender = true;
    options.EnableEmailChecker = false;
    options.EnableDesktopOptions = true;
    options.HideDesktopIcons = true;
    options.EnableDesktop = false;
    options.IconTextForColor = RGBToColor(10, 20, 30);
    options.IconTextBkgColor = RGBToColor(200, 150, 100);
    options.TransparentIconText = false;
    options.HideChangerOnRun = false;
    options.HideWhenCheckEmail = true;
    options.MinimizeAllWhenPreview = false;
    options.ShowFlyHint = false;
    options.ScrWaitTime.Amount = 42;
    options.ScrWaitTime.Unit.value = CTimeUnit::MINUTE;
    options.ScrTransitionEffectSwitches = "100000000000101";
    // The XML form serves as a comparison of every field at once.
    const std::string expected = options.ToXMLString();

    page->ProgramOptionsToControls();
    models.ProgramOptions.Assign(models.DefProgramOptions);
    page->ControlsToProgramOptions();

    EXPECT_EQ(models.ProgramOptions.ToXMLString(), expected);
    EXPECT_EQ(Find<QLineEdit>("OptScrWaitTimeEdit")->text(), "42");
    EXPECT_EQ(Find<QComboBox>("OptScrWaitTimeUnitCB")->currentText(), "Minute");
    // Switch 0 is the string's rightmost character, so "100000000000101" shows reversed as
    // "101000000000001" in the list.
    EXPECT_EQ(CheckedTransitions(), "101000000000001");
}

// Loading holds the amount to 1 through 60. The amount is taken as 16 bits, so 65536 + 30 loads as
// 30. Any unit other than minutes is shown as seconds while the amount itself is kept, so 12 hours
// round-trip as 12.
TEST_F(OptionsPageTest, WaitTimeOutsideTheArrowsRangeIsHeldToIt)
{
    struct Case {
        int32_t amount;
        int32_t unit;
        int32_t saved;
        std::string unitText;
    };
    const std::vector<Case> cases = {
        {0, CTimeUnit::SECOND, 1, "Second"},
        {61, CTimeUnit::SECOND, 60, "Second"},
        {-5, CTimeUnit::MINUTE, 1, "Minute"},
        {65536 + 30, CTimeUnit::SECOND, 30, "Second"}, // taken as a 16-bit amount
        {12, CTimeUnit::HOUR, 12, "Second"},            // any unit but minutes counts seconds
    };
    for (const Case& c : cases) {
        models.ProgramOptions.ScrWaitTime.Amount = c.amount;
        models.ProgramOptions.ScrWaitTime.Unit.value = c.unit;
        page->ProgramOptionsToControls();
        EXPECT_EQ(Find<QComboBox>("OptScrWaitTimeUnitCB")->currentText().toStdString(), c.unitText) << c.amount;
        page->ControlsToProgramOptions();
        EXPECT_EQ(models.ProgramOptions.ScrWaitTime.Amount, c.saved) << c.amount;
    }
}

TEST_F(OptionsPageTest, SwitchStringSetsOnlyTheItemsItHolds)
{
    // ASSERT_EQ below confirms kAllTransitionsOn is fifteen '1's, the starting marks for the
    // cases.
    models.ProgramOptions.ScrTransitionEffectSwitches = CDaltoOptions::kAllTransitionsOn;
    page->ProgramOptionsToControls();
    ASSERT_EQ(CheckedTransitions(), std::string(15, '1'));

    struct Case {
        std::string switches;
        std::string items;
    };
    // Cases run in order and each starts from the marks the previous one left. After
    // "000000000000000" clears every item, "1x11" reads '1', '1' from the right, stops at 'x' and
    // sets only items 0 and 1. In the last case the rightmost fifteen zeros set all items, and the
    // two leading characters have no item.
    const std::vector<Case> cases = {
        // Switch 0 is the rightmost character; items 3 to 14 keep their marks.
        {"101", "101111111111111"},
        {"", "101111111111111"},
        {"000000000000000", std::string(15, '0')},
        // A character that is no switch ends the reading there.
        {"1x11", "110000000000000"},
        // Switches beyond the fifteenth have no item.
        {"11" + std::string(15, '0'), std::string(15, '0')},
    };
    for (const Case& c : cases) {
        models.ProgramOptions.ScrTransitionEffectSwitches = c.switches;
        page->ProgramOptionsToControls();
        EXPECT_EQ(CheckedTransitions(), c.items) << c.switches;
        page->ControlsToProgramOptions();
        // Saving always writes fifteen characters, however many were read.
        EXPECT_EQ(models.ProgramOptions.ScrTransitionEffectSwitches.size(), 15u) << c.switches;
    }
    EXPECT_EQ(Transitions()->item(0)->text(), "Dissolve Large");
    EXPECT_EQ(Transitions()->item(14)->text(), "Slide Left");
}

TEST_F(OptionsPageTest, ChangerSwitchGovernsTheRenderBoxes)
{
    // Loaded with the changer off but both renders on: the boxes show the
    // file's marks while disabled.
    models.ProgramOptions.EnableWallpaperChanger = false;
    models.ProgramOptions.EnableProverbRender = true;
    models.ProgramOptions.EnableCalendarRender = true;
    page->ProgramOptionsToControls();
    QCheckBox* proverb = Box("OptEnableWallpaperProverbRenderCB");
    QCheckBox* calendar = Box("OptEnableWallpaperCalendarRenderCB");
    EXPECT_TRUE(proverb->isChecked());
    EXPECT_FALSE(proverb->isEnabled());
    EXPECT_FALSE(calendar->isEnabled());

    Box("OptEnableWallpaperChangerCB")->setChecked(true);
    EXPECT_TRUE(proverb->isEnabled());
    EXPECT_TRUE(proverb->isChecked());

    // Switching the changer off clears both render boxes, and the page's own getters report them
    // unchecked.
    Box("OptEnableWallpaperChangerCB")->setChecked(false);
    EXPECT_FALSE(proverb->isChecked());
    EXPECT_FALSE(calendar->isChecked());
    EXPECT_FALSE(page->ProverbRenderChecked());
    EXPECT_FALSE(page->CalendarRenderChecked());
}

TEST_F(OptionsPageTest, DesktopOptionsSwitchEnablesItsControls)
{
    Box("OptEnableDesktopOptionsCB")->setChecked(false);
    for (const char* name : kDesktopControls) EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    Box("OptEnableDesktopOptionsCB")->setChecked(true);
    for (const char* name : kDesktopControls) EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
}

TEST_F(OptionsPageTest, UnsupportedDesktopForcesItsStatesAtEveryChance)
{
    models.ProgramOptions.EnableDesktopOptions = true;
    models.ProgramOptions.HideDesktopIcons = true;
    models.ProgramOptions.EnableDesktop = false;
    page->ProgramOptionsToControls();
    // Applied after loading, so the test then checks that later loads and resets cannot undo it.
    page->SetDesktopOptionsUnsupported(true);

    const auto expectForced = [this](const char* when) {
        EXPECT_FALSE(Box("OptEnableDesktopOptionsCB")->isChecked()) << when;
        EXPECT_FALSE(Box("OptEnableDesktopOptionsCB")->isEnabled()) << when;
        EXPECT_FALSE(Box("OptHideAllIconsCB")->isChecked()) << when;
        EXPECT_TRUE(Box("OptEnableDesktopCB")->isChecked()) << when;
        for (const char* name : kDesktopControls) EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << when << name;
        // The colour panels show "N/A" instead of a colour while the desktop is unsupported.
        EXPECT_EQ(Find<CColorPanel>("OptIconTxtForColorPanel")->text(), "N/A") << when;
        EXPECT_EQ(Find<CColorPanel>("OptIconTxtBkgColorPanel")->text(), "N/A") << when;
    };
    expectForced("after the window's switch");

    // A reload of a file that says otherwise, and a reset, keep the forced states.
    page->ProgramOptionsToControls();
    expectForced("after a reload");
    // Scripts Yes for the reset's confirmation box so the reset goes through.
    dialogs.answers = {EMsgResult::Yes};
    page->OptResetToDefaultBtnClick();
    expectForced("after a reset");

    // The colours stay as loaded; the next save stores the forced switches.
    const TColor textColor = models.ProgramOptions.IconTextForColor;
    page->ControlsToProgramOptions();
    EXPECT_FALSE(models.ProgramOptions.EnableDesktopOptions);
    EXPECT_FALSE(models.ProgramOptions.HideDesktopIcons);
    EXPECT_TRUE(models.ProgramOptions.EnableDesktop);
    EXPECT_EQ(models.ProgramOptions.IconTextForColor, textColor);
}

TEST_F(OptionsPageTest, PreviewFollowsTheIconOptions)
{
    QLabel* icons = Find<QLabel>("OptDesktopIconImage");
    QLabel* documents = Find<QLabel>("OptDesktopMyDocumentLabel");
    // isVisible is true only when every ancestor is shown, so the page must be shown for the
    // preview checks to mean anything.
    page->show();
    struct Case {
        bool hideIcons;
        bool enableDesktop;
        bool visible;
    };
    // The preview icons show only when icons are not hidden and the desktop is enabled; either
    // switch alone hides them.
    for (const Case& c : std::vector<Case>{{false, true, true}, {true, true, false}, {false, false, false}}) {
        Box("OptHideAllIconsCB")->setChecked(c.hideIcons);
        Box("OptEnableDesktopCB")->setChecked(c.enableDesktop);
        EXPECT_EQ(icons->isVisible(), c.visible);
        EXPECT_EQ(documents->isVisible(), c.visible);
    }

    Box("OptTransparentIconTextCB")->setChecked(true);
    // Transparent icon text means the preview label does not fill its background.
    EXPECT_FALSE(documents->autoFillBackground());
    Box("OptTransparentIconTextCB")->setChecked(false);
    EXPECT_TRUE(documents->autoFillBackground());
}

TEST_F(OptionsPageTest, ColourPanelClickRecoloursThePreviewOnlyWhenChosen)
{
    page->ProgramOptionsToControls();
    CColorPanel* foreground = Find<CColorPanel>("OptIconTxtForColorPanel");
    CColorPanel* background = Find<CColorPanel>("OptIconTxtBkgColorPanel");
    QLabel* computer = Find<QLabel>("OptDesktopMyComputerLabel");

    dialogs.chosenColor = RGBToColor(1, 2, 3);
    page->OptIconTextColorPanelsClick(*foreground);
    dialogs.chosenColor = RGBToColor(250, 240, 230);
    page->OptIconTextColorPanelsClick(*background);
    // The foreground choice becomes the preview label's text colour and the background choice
    // becomes its control colour.
    EXPECT_EQ(computer->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    EXPECT_EQ(ControlColor(*computer), RGBToColor(250, 240, 230));

    // A cancelled dialog leaves the panel's colour as it was, so the save below still stores the
    // earlier choice.
    dialogs.cancelColor = true;
    page->OptIconTextColorPanelsClick(*foreground);
    EXPECT_EQ(ControlColor(*foreground), RGBToColor(1, 2, 3));
    page->ControlsToProgramOptions();
    EXPECT_EQ(models.ProgramOptions.IconTextForColor, RGBToColor(1, 2, 3));
    EXPECT_EQ(models.ProgramOptions.IconTextBkgColor, RGBToColor(250, 240, 230));
}

TEST_F(OptionsPageTest, ApplyNowDrivesTheDesktopFromTheControls)
{
    std::vector<std::string> calls;
    // Each time a backend is asked for, a fresh recording one is made, and all of them write to
    // the same call list.
    platform::SetDesktopIconBackendFinder([&calls] {
        return std::unique_ptr<platform::IDesktopIconBackend>(new test_support::CRecordingIconBackend(calls));
    });
    models.ProgramOptions.HideDesktopIcons = true;
    models.ProgramOptions.EnableDesktop = true;
    models.ProgramOptions.IconTextForColor = RGBToColor(1, 2, 3);
    models.ProgramOptions.IconTextBkgColor = RGBToColor(4, 5, 6);
    models.ProgramOptions.TransparentIconText = true;
    page->ProgramOptionsToControls();
    const std::string saved = models.ProgramOptions.ToXMLString();

    page->OptDesktopOptionsApplyNowBtnClick();
    // The calls follow the controls in a fixed order: icons hidden gives "ShowIcons 0", the
    // desktop enabled gives "ShowDesktop 1", then the two colours and the transparency.
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowIcons 0", "ShowDesktop 1",
                                               "SetIconTextColor " + std::to_string(RGBToColor(1, 2, 3)),
                                               "SetIconTextBkColor " + std::to_string(RGBToColor(4, 5, 6)),
                                               "SetIconTextTransparent 1"}));
    // Apply Now reads the controls only; the model stays as saved.
    EXPECT_EQ(models.ProgramOptions.ToXMLString(), saved) << "the model is not touched";

    Box("OptTransparentIconTextCB")->setChecked(false);
    calls.clear();
    page->OptDesktopOptionsApplyNowBtnClick();
    // With the transparency box off, the fifth call is left out rather than sent with 0.
    EXPECT_EQ(calls.size(), 4u) << "no transparency call when the box is off";
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(OptionsPageTest, ApplyNowWithoutADesktopDoesNothingQuietly)
{
    // The finder yields an empty backend, standing for no desktop to drive.
    platform::SetDesktopIconBackendFinder([] { return std::unique_ptr<platform::IDesktopIconBackend>(); });
    page->OptDesktopOptionsApplyNowBtnClick();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.beeps.empty());
}

TEST_F(OptionsPageTest, WaitTimeEditIsCheckedWhenLeft)
{
    models.ProgramOptions.ScrWaitTime.Amount = 17;
    page->ProgramOptionsToControls();
    struct Case {
        const char* text;
        int shown;
        bool error;
    };
    const std::vector<Case> cases = {
        {"25", 25, false}, {"0", 1, false}, {"99", 60, false}, {"ab", 17, true}, {"", 17, true},
    };
    for (const Case& c : cases) {
        dialogs.boxes.clear();
        TypeWaitTimeAndLeave(c.text);
        EXPECT_EQ(Find<QLineEdit>("OptScrWaitTimeEdit")->text().toInt(), c.shown) << c.text;
        ASSERT_EQ(dialogs.boxes.size(), c.error ? 1u : 0u) << c.text;
        if (c.error) {
            EXPECT_EQ(dialogs.boxes[0].text, "Invalid input, please try again.");
        }
    }
    page->ControlsToProgramOptions();
    // The last case left 17 in the edit, so that is what is saved.
    EXPECT_EQ(models.ProgramOptions.ScrWaitTime.Amount, 17);
}

TEST_F(OptionsPageTest, ResetAsksThenResetsModelAndControls)
{
    models.ProgramOptions.ShowFlyHint = false;
    models.ProgramOptions.ScrWaitTime.Amount = 33;
    page->ProgramOptionsToControls();

    // The Cancel answer must leave both the model and the controls untouched after the
    // confirmation box.
    dialogs.answers = {EMsgResult::Cancel};
    page->OptResetToDefaultBtnClick();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Confirmation);
    EXPECT_EQ(dialogs.boxes[0].buttons, platform::EMsgButtons::YesCancel);
    EXPECT_EQ(dialogs.boxes[0].text, "Are you sure to reset all program options (in this page) to default?");
    EXPECT_EQ(models.ProgramOptions.ScrWaitTime.Amount, 33);
    EXPECT_FALSE(Box("OptMiscShowFlyHintCB")->isChecked());

    dialogs.answers = {EMsgResult::Yes};
    page->OptResetToDefaultBtnClick();
    EXPECT_EQ(models.ProgramOptions.ToXMLString(), models.DefProgramOptions.ToXMLString());
    EXPECT_TRUE(Box("OptMiscShowFlyHintCB")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("OptScrWaitTimeEdit")->text(), "8");
    // The frame records two ready-state changes over the two clicks, false and then true.
    EXPECT_EQ(frame.readyChanges, (std::vector<bool>{false, true}));
}

TEST_F(OptionsPageTest, FlyHintSwitchSilencesTheWindowsTooltips)
{
    QWidget window;
    // The page sits under a local window for this test and is taken back out at the end; otherwise
    // the window's destruction would delete a page the fixture's unique_ptr still owns.
    page->setParent(&window);
    QPushButton* reset = Find<QPushButton>("OptResetToDefaultBtn");
    const auto toolTipReachesButton = [reset] {
        bool reached = false;
        struct Probe : QObject {
            bool* reached;
            explicit Probe(bool* r) : reached(r) {}
            // Notes whether a ToolTip event reaches the button's filters and returns false so the
            // event is never consumed here.
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::ToolTip) *reached = true;
                return false;
            }
        } probe(&reached);
        reset->installEventFilter(&probe);
        // A ToolTip help event sent straight to the button, with no mouse involved.
        QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(reset, &event);
        reset->removeEventFilter(&probe);
        return reached;
    };
    Box("OptMiscShowFlyHintCB")->setChecked(false);
    EXPECT_FALSE(toolTipReachesButton());
    Box("OptMiscShowFlyHintCB")->setChecked(true);
    EXPECT_TRUE(toolTipReachesButton());
    page->setParent(nullptr);
}

// The about page fixture needs no SetUp: page is a member built from models and frame, which are
// declared before it and so already exist.
class AboutPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    CSettingsModels models;
    CRecordingFrame frame;
    // Records every URL the page asks to open, instead of opening it.
    test_support::CRecordingUrlOpener opener;
    TAboutPage page{models, frame, nullptr};
};

TEST_F(AboutPageTest, LinksOpenTheSupportMailAndTheWebSite)
{
    page.AbtSupportBtnClick();
    QElapsedTimer timer;
    timer.start();
    page.Label_WebsiteAddressClick();
    // The website click does not return until the label has flashed, so the elapsed time has a
    // lower bound.
    EXPECT_GE(timer.elapsed(), 5 * 80 - 10) << "the label flashes before the site opens";
    // The mail link is opened first, then the site, each exactly once.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"mailto:support@dalto.invalid", "https://dalto.invalid/"}));

    auto* address = page.findChild<QLabel*>("Label_WebsiteAddress");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), "https://dalto.invalid/");
    // After flashing, the label is left with blue text.
    EXPECT_EQ(address->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << "the label ends blue";
}

} // namespace
