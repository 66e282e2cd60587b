// The forms of the settings pages as a person meets them: the Tab key walks
// each page through its controls in their designed order, a colour panel opens
// its dialog from the keyboard and a screen reader as from the mouse, and a
// number's up-down arrows sit against its edit on every page.
#include "config/AboutPage.h"
#include "config/CalendarPage.h"
#include "config/ColorPanel.h"
#include "config/EmailCheckerPage.h"
#include "config/ImagesPage.h"
#include "config/ListHelpers.h"
#include "config/OptionsPage.h"
#include "config/ProverbsPage.h"
#include "config/SettingsModels.h"

#include "RecordingFrame.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Last: Xlib's macros would clash with the headers above.
#include "../support/WindowManagerTest.h"
// Xlib's event names, macros, would hide Qt's.
#undef KeyPress
#undef KeyRelease

namespace {

using PageFactory = std::function<std::unique_ptr<QWidget>(CSettingsModels&, ISettingsFrame&)>;

// Each call yields a new factory for TPage, so a case can build its page anew over the models and
// frame of its own loop turn. The page is given no parent, which is why the caller holds it in a
// unique_ptr.
template <class TPage> PageFactory Make()
{
    return [](CSettingsModels& models, ISettingsFrame& frame) {
        return std::unique_ptr<QWidget>(new TPage(models, frame, nullptr));
    };
}

// The named control that w is, or lies inside (the tab bar of a page control,
// the line edit of a combo box); null when w belongs to none of them.
QWidget* NamedControlOf(QWidget* w, const QWidget& page, const std::set<std::string>& names)
{
    // Climbs from w through its parents and stops at the page, so a widget outside the page never
    // matches. The first widget on the way whose object name is listed wins, so a combo box's
    // inner line edit reports the combo's name.
    for (; w != nullptr && w != &page; w = w->parentWidget()) {
        if (names.count(w->objectName().toStdString()) > 0) return w;
    }
    // Neither w nor any parent below the page carries a listed name, as with a plain label or
    // frame.
    return nullptr;
}

// The named controls in the order the Tab key reaches them, once round the
// focus chain from the first of them.
std::vector<std::string> TabOrder(const QWidget& page, const std::vector<std::string>& expected)
{
    // Names that are not listed are ignored, so the controls of another tab on the same page,
    // which share the focus chain, leave no trace in the result.
    const std::set<std::string> names(expected.begin(), expected.end());
    // The walk starts at the first expected control, so the result begins where expected does and
    // the two vectors can be compared whole.
    QWidget* first = page.findChild<QWidget*>(QString::fromStdString(expected.front()));
    // A first control that cannot be found yields a one-entry order naming it. That fails the
    // caller's comparison with a readable message instead of following a null pointer.
    if (first == nullptr) return {"no control " + expected.front()};
    std::vector<std::string> order;
    QWidget* w = first;
    do {
        // Widgets that Tab cannot focus are passed over themselves. A Tab-focusable child still
        // counts for the named control it lies inside.
        QWidget* control = (w->focusPolicy() & Qt::TabFocus) ? NamedControlOf(w, page, names) : nullptr;
        if (control != nullptr) {
            const std::string name = control->objectName().toStdString();
            // Consecutive stops inside one control collapse into one entry: a combo box followed
            // by its line edit gives its name once. A control reached again later, after another
            // one, is listed twice and so fails the comparison.
            if (order.empty() || order.back() != name) order.push_back(name);
        }
        // The focus chain is circular. The loop stops on coming back to the first control, or on a
        // null link, so each widget is looked at once.
        w = w->nextInFocusChain();
    } while (w != first && w != nullptr);
    return order;
}

using PageFormTest = test_support::TWindowManagerTest<>;

TEST_F(PageFormTest, TabFollowsEachPageFromTopToBottom)
{
    // page only labels a failure. order is both the expected result and the list of names that
    // TabOrder looks for.
    struct Case {
        const char* page;
        PageFactory make;
        std::vector<std::string> order;
    };
    // Images and Image Options both build TImagesPage, as do the Proverbs and Email pairs. Each
    // case checks the order of one tab's controls within the page's single focus chain, whether or
    // not that tab is showing.
    const std::vector<Case> cases = {
        {"Images: scheme, list, list buttons, then the preview's style, Apply and Clear",
         Make<TImagesPage>(),
         {"ImgSchemeCB", "ImgSchemeNewBtn", "ImgSchemeSaveBtn", "ImgSchemeDeleteBtn", "ImgListView", "ImgUpBtn",
          "ImgDownBtn", "ImgRemoveBtn", "ImgRemoveAllBtn", "ImgAddBtn", "ImgWSCenterRB", "ImgWSTileRB",
          "ImgWSStretchRB", "ImgWSBestFitRB", "ImgWSAutoRB", "ImgBkgColorPanel", "ImgApplyWallpaperBtn", "ImgClearWallpaperBtn"}},
        {"Image Options: sequence, frequency, glass pane, default folder, grey scale, reset",
         Make<TImagesPage>(),
         {"ImgOptChgOdrSequentialRB", "ImgOptChgOdrRandomRB", "ImgOptStartupRB", "ImgOptPeriodicalRB",
          "ImgOptPeriodicalUnitCountEdit", "ImgOptPeriodicalDateUnitCB", "ImgOptSpecifiedDayRB",
          "ImgOptSpecifiedDayDateUnitCB", "ImgOptSpecifiedDaySpecifiedDayEdit", "ImgOptGlassPaneCB",
          "ImgOptGlassPanePreviousBtn", "ImgOptGlassPaneNextBtn", "ImgOptAlphaTB", "ImgOptGlassPanePageControl",
          "ImgOptDefaultImageFolderEdit", "ImgOptBrowseDefaultImageFolderBtn", "ImgOptGrayScaleCB",
          "ImgOptResetToDefaultBtn"}},
        {"Proverbs: scheme, list, list buttons, the two memos, then their alignment and font buttons",
         Make<TProverbsPage>(),
         {"PvbSchemeCB", "PvbSchemeNewBtn", "PvbSchemeSaveBtn", "PvbSchemeDeleteBtn", "PvbListView", "PvbUpBtn",
          "PvbDownBtn", "PvbRemoveBtn", "PvbRemoveAllBtn", "PvbResetBtn", "PvbAddBtn", "PvbModifyBtn",
          "PvbTextMemo", "PvbOriginMemo", "PvbTextAlignLeftBtn", "PvbTextAlignCenterBtn", "PvbTextAlignRightBtn",
          "PvbTextFontBtn", "PvbOriginAlignLeftBtn", "PvbOriginAlignCenterBtn", "PvbOriginAlignRightBtn",
          "PvbOriginFontBtn"}},
        {"Proverb Options: sequence, position, frequency, effect, shadow, additional options, reset",
         Make<TProverbsPage>(),
         {"PvbOptChangeSequencySequentialRB", "PvbOptChangeSequencyRandomRB", "PvbOptPosLTBtn", "PvbOptPosTCBtn",
          "PvbOptPosRTBtn", "PvbOptPosLCBtn", "PvbOptPosCBtn", "PvbOptPosRCBtn", "PvbOptPosLBBtn", "PvbOptPosBCBtn",
          "PvbOptPosRBBtn", "PvbOptStartupRB", "PvbOptPeriodicalRB", "PvbOptPeriodicalUnitCountEdit",
          "PvbOptPeriodicalDateUnitCB", "PvbOptSpecifiedDayRB", "PvbOptSpecifiedDayDateUnitCB",
          "PvbOptSpecifiedDaySpecifiedDayEdit", "PvbOptSameAsImgRB", "PvbOptEffectTypeNoneRB",
          "PvbOptEffectTypeShadowedRB", "PvbOptShadowDistanceEdit", "PvbOptShadowColorPanel", "PvbOptRectWidthEdit", "PvbOptMarginEdit",
          "PvbOptReservedBottomMarginEdit", "PvbOptAntiAliasCB", "PvbOptShowOriginCB", "PvbOptResetToDefaultBtn"}},
        {"Calendar: position, font and colours, margins, effect, shadow, blend, reset",
         Make<TCalendarPage>(),
         {"CldOptPosLTBtn", "CldOptPosTCBtn", "CldOptPosRTBtn", "CldOptPosLCBtn", "CldOptPosCBtn", "CldOptPosRCBtn",
          "CldOptPosLBBtn", "CldOptPosBCBtn", "CldOptPosRBBtn", "CldTextFontBnt", "CldTextColorPanel",
          "CldTitleBkgColorPanel", "CldTitleTextColorPanel", "CldBkgColorPanel", "CldTrailingTextColorPanel",
          "CldWeekNumCB", "CldShowTodayCB", "CldShowTodayCircleCB", "CldMarginToImageEdit",
          "CldReservedBottomMarginEdit", "CldEffectNoneRB", "CldEffectShadowedRB", "CldEffectBlendRB",
          "CldShadowDistanceEdit", "CldShadowColorPanel", "CldBlendAlphaTB",
          "CldBlendTransparencyCB", "CldResetToDefaultBtn"}},
        {"Email Accounts: list, the account's fields with its port, then up, down and the four buttons",
         Make<TEmailCheckerPage>(),
         {"EMCListView", "EMCPOP3ServerEdit", "EMCUserIDEdit", "EMCPasswordEdit", "EMCTitleEdit",
          "EMCShowAdvancedOptionsBtn", "EMCPortEdit", "EMCUpBtn", "EMCDownBtn", "EMCRemoveBtn", "EMCResetBtn",
          "EMCAddBtn", "EMCModifyBtn"}},
        {"Email CHK Options: time-out, method, actions, reset",
         Make<TEmailCheckerPage>(),
         {"EMCOptTimeOutEdit", "EMCOptNoCheckActRB", "EMCOptCheckActRB", "EMCOptLaunchEmailClientCB",
          "EMCOptLaunchSpecifiedProgramCB", "EMCOptSpecifiedProgramEdit", "EMCOptBrowseSpecifiedProgramBtn",
          "EMCOptPlaySoundCB", "EMCOptSoundPrevBtn", "EMCOptSoundCB", "EMCOptSoundNextBtn", "EMCOptPlaySoundBtn",
          "EMCOptPopUpMessageDialogCB", "EMCOptResetToDefaultBtn"}},
        {"Options: launcher, enable/disable, desktop options with Apply Now, miscellaneous, screen saver, reset",
         Make<TOptionsPage>(),
         {"OptChangerHideOnRunCB", "OptHideChangerWhenCheckEMailCB", "OptEnableWallpaperChangerCB",
          "OptEnableWallpaperProverbRenderCB", "OptEnableWallpaperCalendarRenderCB", "OptEnableEMailCheckerCB",
          "OptEnableDesktopOptionsCB", "OptHideAllIconsCB", "OptEnableDesktopCB", "OptIconTxtForColorPanel",
          "OptIconTxtBkgColorPanel", "OptTransparentIconTextCB",
          "OptDesktopOptionsApplyNowBtn", "OptMinimizeAllWhenPreviewCB", "OptMiscShowFlyHintCB",
          "OptScrWaitTimeEdit", "OptScrWaitTimeUnitCB", "OptScrTransitionCLB", "OptResetToDefaultBtn"}},
    };
    // Models and frame are made fresh for each case. page is declared after them, so it is
    // destroyed first, while the references it was built with are still valid.
    for (const Case& c : cases) {
        CSettingsModels models;
        config_test::CRecordingFrame frame;
        const std::unique_ptr<QWidget> page = c.make(models, frame);
        EXPECT_EQ(TabOrder(*page, c.order), c.order) << c.page;
    }
}

// The ways a person opens a colour panel's dialog once the panel has the focus.
enum class EPanelOpening { Space, Enter, Return, PressAction, MouseClick };

// Press and release are both delivered synchronously to the widget itself, outside Qt's focus
// routing, so the panel gets the key whether it acts on the press or on the release. Space carries
// the text " ", while Enter and Return both carry "\r".
void SendKey(QWidget& widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "\r");
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "\r");
    QCoreApplication::sendEvent(&widget, &release);
}

void Open(QWidget& panel, EPanelOpening way)
{
    // Each way returns the void result of its helper, and every enumerator has its case.
    switch (way) {
    case EPanelOpening::Space: return SendKey(panel, Qt::Key_Space);
    case EPanelOpening::Enter: return SendKey(panel, Qt::Key_Enter);
    case EPanelOpening::Return: return SendKey(panel, Qt::Key_Return);
    // This is the path a screen reader takes: the panel's accessibility interface must offer an
    // action interface that lists Press. Otherwise the assertions end this helper and mark the
    // test failed.
    case EPanelOpening::PressAction: {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&panel);
        QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        return actions->doAction(QAccessibleActionInterface::pressAction());
    }
    // A left click at the panel's centre. The release reports no buttons held, as a real release
    // does once the button is up.
    case EPanelOpening::MouseClick: {
        const QPointF centre(panel.width() / 2.0, panel.height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, panel.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, panel.mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &release);
    }
    }
}

// Every colour panel, focused as Tab leaves it, opens the colour dialog preset
// to its colour on Space, Enter and Return and on a screen reader's Press
// action, once each, as a click does; the panel then shows the colour chosen.
TEST_F(PageFormTest, ColourPanelsOpenTheirDialogFromTheKeyboardAndTheirAction)
{
    // tabs and tab pick the tab that holds the panels before the page is shown. enabler is checked
    // first, so that panels which depend on it are enabled.
    struct Case {
        PageFactory make;
        const char* tabs;     // the page control showing them, or null
        int tab;
        const char* enabler;  // the button whose check enables the panels, or null
        std::vector<std::string> panels;
    };
    const std::vector<Case> cases = {
        {Make<TImagesPage>(), "ImagesPageControl", 0, nullptr, {"ImgBkgColorPanel"}},
        {Make<TCalendarPage>(), nullptr, 0, "CldEffectShadowedRB",
         {"CldTextColorPanel", "CldTitleBkgColorPanel", "CldTitleTextColorPanel", "CldBkgColorPanel",
          "CldTrailingTextColorPanel", "CldShadowColorPanel"}},
        {Make<TProverbsPage>(), "ProverbsPageControl", 1, "PvbOptEffectTypeShadowedRB", {"PvbOptShadowColorPanel"}},
        {Make<TOptionsPage>(), nullptr, 0, "OptEnableDesktopOptionsCB",
         {"OptIconTxtForColorPanel", "OptIconTxtBkgColorPanel"}},
    };
    // The click comes first, so the keyboard and action ways are judged on the same panel the
    // mouse has just opened. turn also picks the colour chosen.
    const std::vector<std::pair<EPanelOpening, const char*>> ways = {
        {EPanelOpening::MouseClick, "click"},   {EPanelOpening::Space, "Space"},
        {EPanelOpening::Enter, "Enter"},        {EPanelOpening::Return, "Return"},
        {EPanelOpening::PressAction, "Press action"},
    };
    // dialogs is also made fresh for each case, so the count at the end covers only this case's
    // panels.
    for (const Case& c : cases) {
        CSettingsModels models;
        config_test::CRecordingFrame frame;
        test_support::CRecordingDialogs dialogs;
        const std::unique_ptr<QWidget> page = c.make(models, frame);
        // Index 1 of ProverbsPageControl is the options tab, where the shadow colour panel lies.
        if (c.tabs != nullptr) page->findChild<QTabWidget*>(c.tabs)->setCurrentIndex(c.tab);
        if (c.enabler != nullptr) page->findChild<QAbstractButton*>(c.enabler)->setChecked(true);
        // The page must be shown and active: hasFocus, awaited below, is only reported for a
        // widget in the active window.
        ASSERT_TRUE(test_support::ShowActive(*page));
        for (const std::string& name : c.panels) {
            auto* panel = page->findChild<CColorPanel*>(QString::fromStdString(name));
            ASSERT_NE(panel, nullptr) << name;
            for (size_t turn = 0; turn < ways.size(); ++turn) {
                const char* way = ways[turn].second;
                // TabFocusReason is the reason Tab itself gives, so a panel that reacts to how it
                // got focus behaves as it would after Tab.
                panel->setFocus(Qt::TabFocusReason);
                // Focus can settle only after queued events, so events are processed until the
                // panel reports it.
                ASSERT_TRUE(test_support::ProcessEventsUntil([panel] { return panel->hasFocus(); })) << name;
                // The colour shown before opening, which the dialog must be preset to.
                const TColor shown = ControlColor(*panel);
                // Each turn chooses a different colour: turn 0 gives (0,100,200) and turn 4 gives
                // (160,100,196). So each choice differs from what the panel shows, and a panel
                // that ignored the dialog's answer would be caught.
                dialogs.chosenColor = RGBToColor(uint8_t(40 * turn), 100, uint8_t(200 - turn));
                // The number of dialogs so far; the wait below looks for it to grow.
                const size_t opened = dialogs.offeredColors.size();
                Open(*panel, ways[turn].first);
                // Opening can be queued, as an action's click is, hence a wait rather than a
                // direct check.
                ASSERT_TRUE(test_support::ProcessEventsUntil([&] { return dialogs.offeredColors.size() > opened; }))
                    << name << ": " << way << " opened no colour dialog";
                // Exactly one dialog per way. A key that opened it on both press and release would
                // make two.
                EXPECT_EQ(dialogs.offeredColors.size(), opened + 1) << name << ": " << way;
                EXPECT_EQ(dialogs.offeredColors.back(), shown) << name << ": " << way;
                EXPECT_EQ(ControlColor(*panel), dialogs.chosenColor) << name << ": " << way;
            }
        }
        // An action's click comes late; none comes twice.
        test_support::ProcessEventsFor(200);
        // Each panel opens once per way, so the total is panels times ways, for example 6 × 5 = 30
        // on the Calendar page. A late second opening during the 200 ms wait would raise it.
        EXPECT_EQ(dialogs.offeredColors.size(), c.panels.size() * ways.size()) << c.panels.front();
    }
}

// Each number's up-down arrows sit right against its edit, at its height, on
// whichever page and tab they are.
TEST_F(PageFormTest, UpDownArrowsSitAgainstTheirEdits)
{
    struct Case {
        PageFactory make;
        const char* tabs;  // the page control showing them, or null
        int tab;
        std::vector<std::string> numbers;  // each the name of an edit without "Edit", and of its arrows without "UD"
    };
    const std::vector<Case> cases = {
        {Make<TImagesPage>(), "ImagesPageControl", 1,
         {"ImgOptPeriodicalUnitCount", "ImgOptSpecifiedDaySpecifiedDay"}},
        {Make<TProverbsPage>(), "ProverbsPageControl", 1,
         {"PvbOptPeriodicalUnitCount", "PvbOptSpecifiedDaySpecifiedDay", "PvbOptShadowDistance", "PvbOptRectWidth",
          "PvbOptMargin", "PvbOptReservedBottomMargin"}},
        {Make<TCalendarPage>(), nullptr, 0, {"CldMarginToImage", "CldReservedBottomMargin", "CldShadowDistance"}},
        {Make<TEmailCheckerPage>(), "EMChkPageControl", 1, {"EMCOptTimeOut"}},
        {Make<TOptionsPage>(), nullptr, 0, {"OptScrWaitTime"}},
    };
    for (const Case& c : cases) {
        CSettingsModels models;
        config_test::CRecordingFrame frame;
        const std::unique_ptr<QWidget> page = c.make(models, frame);
        // The right tab must be selected: a control on a hidden tab never becomes visible and
        // would fail the wait below.
        if (c.tabs != nullptr) page->findChild<QTabWidget*>(c.tabs)->setCurrentIndex(c.tab);
        // A plain show is enough here, since nothing needs focus or activation.
        page->show();
        for (const std::string& number : c.numbers) {
            // Both names are built by suffix: "CldMarginToImage" gives "CldMarginToImageEdit" and
            // "CldMarginToImageUD".
            auto* edit = page->findChild<QLineEdit*>(QString::fromStdString(number + "Edit"));
            auto* arrows = page->findChild<QSpinBox*>(QString::fromStdString(number + "UD"));
            ASSERT_TRUE(edit != nullptr && arrows != nullptr) << number;
            // Layout gives the controls their final geometry once they are shown, so positions are
            // read only after the edit is visible.
            ASSERT_TRUE(test_support::ProcessEventsUntil([edit] { return edit->isVisible(); })) << number;
            // Both rectangles are mapped into page coordinates, because the edit and its arrows
            // may have different parents.
            const QRect editPlace(edit->mapTo(page.get(), QPoint(0, 0)), edit->size());
            const QRect arrowsPlace(arrows->mapTo(page.get(), QPoint(0, 0)), arrows->size());
            // QRect::right() is left + width − 1, so adding 1 requires touching with no gap and no
            // overlap. An edit at x 10 and 50 wide ends at 59, and its arrows must start at 60.
            EXPECT_EQ(arrowsPlace.left(), editPlace.right() + 1) << number;
            EXPECT_EQ(arrowsPlace.top(), editPlace.top()) << number;
            EXPECT_EQ(arrowsPlace.height(), editPlace.height()) << number;
        }
    }
}

} // namespace

