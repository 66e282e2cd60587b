/*
 * Drives a TCalendarPage through its named child controls and checks four things: calendar options
 * travel from the settings model into the controls and back, typed margins and distances are
 * clamped or refused, each effect choice enables only its own options, and the preview is painted
 * from the controls. Each test builds a fresh page over the fixture's models, recording frame and
 * scripted dialogs. Options are loaded with CalendarOptionsToControls and saved with
 * ControlsToCalendarOptions. User actions are imitated by sending focus, mouse and edited-text
 * events straight to the controls. Expected previews are painted separately with CMonthPainter and
 * compared pixel for pixel with the label's pixmap.
 */
#include "config/CalendarPage.h"

#include "config/ListHelpers.h"
#include "config/SettingsModels.h"
#include "engine/MonthPainter.h"

#include "../support/QtApplication.h"
#include "../support/Controls.h"
#include "RecordingFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using config_test::CPageDialogs;
using config_test::CRecordingFrame;
using platform::EMsgResult;

// The array index is the position value: the round-trip test expects exactly the button at index
// Position.value to be checked, so the order here must follow the position constants.
const char* const kPositionButtons[] = {"CldOptPosLTBtn", "CldOptPosTCBtn", "CldOptPosRTBtn",
                                        "CldOptPosLCBtn", "CldOptPosCBtn",  "CldOptPosRCBtn",
                                        "CldOptPosLBBtn", "CldOptPosBCBtn", "CldOptPosRBBtn"};
// Indexed by CCalendarEffect::Type, as the round-trip test checks the button at
// kEffectButtons[Type].
const char* const kEffectButtons[] = {"CldEffectNoneRB", "CldEffectShadowedRB", "CldEffectBlendRB"};
// Text of the error box the page shows when an edit holding no number loses focus.
const char kInvalidInput[] = "Invalid input, please try again.";

// Builds a QRgb from a TColor's red, green and blue parts so that a chosen colour can be compared
// directly with a preview pixel.
QRgb Rgb(TColor color) { return qRgb(GetRValue(color), GetGValue(color), GetBValue(color)); }

class CalendarPageTest : public ::testing::Test {
protected:
    // Widgets need a QApplication before any page is built; EnsureApplication makes one only if
    // none exists yet.
    static void SetUpTestSuite() { test_support::EnsureApplication<QApplication>(); }

    // A fresh page for each test, tied to this fixture's models and frame. Members are destroyed
    // in reverse order, so the page goes before the frame, models and dialogs it uses.
    void SetUp() override { page = std::make_unique<TCalendarPage>(models, frame, nullptr); }

    template <class T> T* Find(const char* name) const { return test_support::FindControl<T>(*page, name); }

    // Sends the focus-out straight to the edit, so the page's check of the typed text runs without
    // a shown window or real keyboard focus.
    void Leave(const char* editName)
    {
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(Find<QLineEdit>(editName), &leave);
    }

    // QLineEdit::setText does not emit textEdited, which Qt sends only for user edits, so the
    // signal is emitted by hand to reach the page's edit handlers.
    void Type(const char* editName, const QString& text)
    {
        QLineEdit* edit = Find<QLineEdit>(editName);
        edit->setText(text);
        emit edit->textEdited(text);
    }

    // Colour panels are plain widgets rather than buttons, so a click is imitated by a press and a
    // release at the panel's centre.
    void ClickPanel(const char* panelName)
    {
        QWidget* panel = Find<QWidget>(panelName);
        const QPointF centre(panel->width() / 2.0, panel->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, panel->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &press);
        // After the release no button is held, hence NoButton as the buttons state.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, panel->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &release);
    }

    // Converted to RGB32, the same format Month and the sample conversions produce, so images
    // compare by pixel and not by storage format.
    QImage Preview() const
    {
        return Find<QLabel>("CldPreviewImage")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The month picture of the model's look, as the preview must show it.
    static QImage Month(const CCalendarOptions& options)
    {
        // Paints today's month with the look taken from the options, which is the same date the
        // page's preview shows.
        return CMonthPainter(MonthLookOf(options)).Paint(QDate::currentDate()).convertToFormat(QImage::Format_RGB32);
    }

    // Integer halves, so an odd difference rounds down: a 600-wide sample and a 201-wide picture
    // give x = (600 - 201) / 2 = 199.
    QPoint CentredOrigin(const QSize& picture) const
    {
        const QImage& sample = page->CalendarSampleBmp();
        return QPoint((sample.width() - picture.width()) / 2, (sample.height() - picture.height()) / 2);
    }

    CPageDialogs dialogs;
    CSettingsModels models;
    CRecordingFrame frame;
    std::unique_ptr<TCalendarPage> page;
};

// The font and colours are fixed and differ from the defaults (the defaults' font is MS Sans Serif
// 8), so a round trip that dropped any of them would not match the saved XML.
CCalendarOptions OptionsWith(int position, int effect, int margin, int bottom, int distance, int alpha,
                             bool transparent, bool weekNumbers, bool today, bool circle)
{
    CCalendarOptions options;
    options.TextFont.Name = "Courier New";
    options.TextFont.Size = 10;
    options.TextFont.Style = TFontStyle::fsBold;
    options.MonthBkgColor = RGBToColor(250, 240, 230);
    options.TextColor = RGBToColor(10, 20, 30);
    options.TitleBkgColor = RGBToColor(0, 100, 0);
    options.TitleTextColor = RGBToColor(255, 255, 200);
    options.TrailingTextColor = RGBToColor(128, 128, 160);
    options.ShowWeekNumber = weekNumbers;
    options.ShowToday = today;
    options.ShowTodayCircle = circle;
    options.Position.value = position;
    options.Margin = margin;
    options.ReservedBottomMargin = bottom;
    options.CalendarEffect.Type = effect;
    options.CalendarEffect.ShadowEffect.ShadowDistance = distance;
    options.CalendarEffect.ShadowEffect.ShadowColor = RGBToColor(1, 2, 3);
    options.CalendarEffect.BlendEffect.Alpha = alpha;
    options.CalendarEffect.BlendEffect.Transparent = transparent;
    return options;
}

// The three cases cover every effect and both ends of the ranges the page accepts: margin 0 and
// 99, bottom 0 and 90, alpha 0 and 255.
TEST_F(CalendarPageTest, OptionsGoToControlsAndBackUnchanged)
{
    const std::vector<CCalendarOptions> cases = {
        OptionsWith(CSquarePosition::LEFTTOP, CCalendarEffect::NONE, 0, 0, 1, 0, false, true, false, false),
        OptionsWith(CSquarePosition::CENTER, CCalendarEffect::SHADOW, 99, 90, 10, 255, true, false, true, true),
        OptionsWith(CSquarePosition::BOTTOMCENTER, CCalendarEffect::BLEND, 17, 33, 5, 77, true, true, true, false),
    };
    for (const CCalendarOptions& options : cases) {
        // The whole record as XML serves as one comparison of every field, so a field lost on the
        // way shows up without listing them all.
        const std::string expected = options.SaveToXMLString();
        models.CalendarOptions.Assign(options);
        page->CalendarOptionsToControls();

        // All nine position buttons are checked, so exactly one may be checked, the one for the
        // stored position.
        for (int tag = 0; tag < 9; ++tag) {
            EXPECT_EQ(Find<QAbstractButton>(kPositionButtons[tag])->isChecked(), tag == options.Position.value)
                << kPositionButtons[tag];
        }
        EXPECT_EQ(ControlColor(*Find<QWidget>("CldTitleBkgColorPanel")), options.TitleBkgColor);
        EXPECT_EQ(Find<QCheckBox>("CldWeekNumCB")->isChecked(), options.ShowWeekNumber);
        EXPECT_EQ(Find<QLineEdit>("CldMarginToImageEdit")->text().toInt(), options.Margin);
        EXPECT_EQ(Find<QLineEdit>("CldReservedBottomMarginEdit")->text().toInt(), options.ReservedBottomMargin);
        EXPECT_TRUE(Find<QRadioButton>(kEffectButtons[options.CalendarEffect.Type])->isChecked());
        EXPECT_EQ(Find<QLabel>("CldBlendAlphaLabel")->text().toStdString(),
                  "Alpha: " + std::to_string(options.CalendarEffect.BlendEffect.Alpha));

        // The model is changed behind the page; saving brings the controls' values back.
        models.CalendarOptions.Assign(models.DefCalendarOptions);
        page->ControlsToCalendarOptions();
        EXPECT_EQ(models.CalendarOptions.SaveToXMLString(), expected);
    }
    // Loading and saving valid options must not raise any box.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(CalendarPageTest, SavedMarginsStayWithinTheirRanges)
{
    // Typing into one edit leaves the other at its default, which is why the untouched column
    // always holds 6 or 34.
    struct Case {
        const char* edit;
        QString typed;
        int32_t expectedMargin;
        int32_t expectedBottom;
    };
    // A number beyond the arrows' range is brought to the nearest bound.
    const std::vector<Case> cases = {
        {"CldMarginToImageEdit", "0", 0, 34},        {"CldMarginToImageEdit", "99", 99, 34},
        {"CldMarginToImageEdit", "-5", 0, 34},       {"CldReservedBottomMarginEdit", "90", 6, 90},
        {"CldReservedBottomMarginEdit", "95", 6, 90}, {"CldReservedBottomMarginEdit", "0", 6, 0},
    };
    for (const Case& c : cases) {
        // Each case starts again from the defaults, so one case's clamped value cannot leak into
        // the next.
        models.CalendarOptions.SetDefaults();
        page->CalendarOptionsToControls();
        Type(c.edit, c.typed);
        // The typed text is taken when the edit loses focus, before ControlsToCalendarOptions
        // reads the controls.
        Leave(c.edit);
        page->ControlsToCalendarOptions();
        EXPECT_EQ(models.CalendarOptions.Margin, c.expectedMargin) << c.edit << " " << c.typed.toStdString();
        EXPECT_EQ(models.CalendarOptions.ReservedBottomMargin, c.expectedBottom) << c.edit << " " << c.typed.toStdString();
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Letters in a numeric edit bring back the model's value, not the value last shown in the control.
TEST_F(CalendarPageTest, TextThatIsNoNumberFallsBackToTheModel)
{
    models.CalendarOptions.Margin = 12;
    models.CalendarOptions.ReservedBottomMargin = 40;
    models.CalendarOptions.CalendarEffect.ShadowEffect.ShadowDistance = 3;
    page->CalendarOptionsToControls();

    const std::vector<std::pair<const char*, const char*>> edits = {
        {"CldMarginToImageEdit", "CldMarginToImageUD"},
        {"CldReservedBottomMarginEdit", "CldReservedBottomMarginUD"},
        {"CldShadowDistanceEdit", "CldShadowDistanceUD"},
    };
    // The model's values differ from shownBefore, so the spin box checks tell which of the two the
    // page returned to.
    const std::vector<int> modelValues = {12, 40, 3};
    const std::vector<int> shownBefore = {20, 50, 7};
    for (size_t i = 0; i < edits.size(); ++i) {
        // The user first settles on another value, then types letters.
        Type(edits[i].first, QString::number(shownBefore[i]));
        Leave(edits[i].first);
        EXPECT_EQ(Find<QSpinBox>(edits[i].second)->value(), shownBefore[i]);
        // Cleared after the valid entry so that only the box and beep caused by the letters are
        // counted.
        dialogs.boxes.clear();
        dialogs.beeps.clear();

        Type(edits[i].first, "ab");
        Leave(edits[i].first);
        EXPECT_EQ(dialogs.BoxTexts(), std::vector<std::string>{kInvalidInput}) << edits[i].first;
        // The refusal comes as one error box together with an exclamation beep.
        EXPECT_EQ(dialogs.boxes.at(0).type, platform::EMsgType::Error);
        EXPECT_EQ(dialogs.beeps, std::vector<platform::EBeep>{platform::EBeep::Exclamation});
        EXPECT_EQ(Find<QSpinBox>(edits[i].second)->value(), modelValues[i]) << edits[i].first;
        EXPECT_EQ(Find<QLineEdit>(edits[i].first)->text().toInt(), modelValues[i]) << edits[i].first;
    }
}

TEST_F(CalendarPageTest, EffectChoiceEnablesOnlyItsOwnOptions)
{
    struct Case {
        int item;
        bool byScreenReader; // its accessible action rather than a click
        bool shadowEnabled;
        bool blendEnabled;
    };
    // Each effect is chosen once by click and once by the accessible action. Item 1 comes first
    // because the default effect is Blend, so every step changes the state.
    const std::vector<Case> cases = {{1, false, true, false}, {0, false, false, false}, {2, false, false, true},
                                     {1, true, true, false},  {0, true, false, false},  {2, true, false, true}};
    page->CalendarOptionsToControls();
    for (const Case& c : cases) {
        QRadioButton& button = *Find<QRadioButton>(kEffectButtons[c.item]);
        if (c.byScreenReader) test_support::ToggleAsScreenReader(button);
        else button.click();
        // Every shadow control, the group box included, follows the Shadow choice alone.
        for (const char* name : {"CldShadowEffectOptGB", "CldShadowDistanceEdit", "CldShadowDistanceUD",
                                 "CldShadowColorPanel", "CldShadowDistanceLabel", "CldShadowColorLabel"}) {
            EXPECT_EQ(Find<QWidget>(name)->isEnabled(), c.shadowEnabled) << name << " item " << c.item;
        }
        // The blend controls follow the Blend choice alone; None disables both groups.
        for (const char* name : {"CldBlendEffectOptGB", "CldBlendAlphaTB", "CldBlendTransparencyCB", "CldBlendAlphaLabel"}) {
            EXPECT_EQ(Find<QWidget>(name)->isEnabled(), c.blendEnabled) << name << " item " << c.item;
        }
    }
}

TEST_F(CalendarPageTest, PreviewShowsTheMonthCentredOnTheSample)
{
    CCalendarOptions& options = models.CalendarOptions;
    options.CalendarEffect.Type = CCalendarEffect::NONE;
    options.TitleBkgColor = RGBToColor(200, 0, 0);
    options.MonthBkgColor = RGBToColor(0, 0, 200);
    // The position is not used by the preview, so the month is still expected at the centred
    // origin.
    options.Position.value = CSquarePosition::LEFTTOP; // not previewed: the picture is always centred
    page->CalendarOptionsToControls();

    const QImage month = Month(options);
    const QPoint origin = CentredOrigin(month.size());
    // A negative origin would mean the month is larger than the sample and the copy below would
    // fall outside it.
    ASSERT_GE(origin.x(), 0);
    ASSERT_GE(origin.y(), 0);
    const QImage preview = Preview();
    ASSERT_EQ(preview.size(), page->CalendarSampleBmp().size());
    EXPECT_EQ(preview.copy(QRect(origin, month.size())), month);
    // Around the month the sample stays as it is.
    const QImage sample = page->CalendarSampleBmp().convertToFormat(QImage::Format_RGB32);
    // The corners lie outside the month, so they must keep the sample's own pixels.
    EXPECT_EQ(preview.pixel(0, 0), sample.pixel(0, 0));
    EXPECT_EQ(preview.pixel(preview.width() - 1, preview.height() - 1),
              sample.pixel(sample.width() - 1, sample.height() - 1));
}

using ScaledCalendarPageTest = test_support::TScaledQtApplicationTest<QApplication, CalendarPageTest>;

// On a scaled screen the preview has a pixel for each screen pixel, and the
// month's text grows as the desktop's.
TEST_F(ScaledCalendarPageTest, PreviewShowsTheMonthSharpAtTheDesktopsTextScale)
{
    // Under the scaled application the label's pixmap must be 600 by 400 device pixels with ratio
    // 2. The expected month is painted with TextScale 2 to match the desktop's text size.
    CCalendarOptions& options = models.CalendarOptions;
    options.CalendarEffect.Type = CCalendarEffect::NONE;
    page->CalendarOptionsToControls();

    const QPixmap shown = Find<QLabel>("CldPreviewImage")->pixmap();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_EQ(shown.size(), QSize(600, 400));
    TMonthLook look = MonthLookOf(options);
    look.TextScale = 2;
    const QImage month = CMonthPainter(look).Paint(QDate::currentDate()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Preview().copy(QRect(CentredOrigin(month.size()), month.size())), month);
}

TEST_F(CalendarPageTest, PreviewFollowsTheControlsNotTheModel)
{
    models.CalendarOptions.CalendarEffect.Type = CCalendarEffect::NONE;
    page->CalendarOptionsToControls();

    // The colour is chosen but never saved to the model, so the preview can only show it if it is
    // painted from the controls.
    dialogs.chosenColor = RGBToColor(0, 160, 80);
    ClickPanel("CldTitleBkgColorPanel");
    // The dialog is opened with the panel's current colour, which is still the model's title
    // background.
    EXPECT_EQ(dialogs.offeredColors, std::vector<TColor>{models.CalendarOptions.TitleBkgColor});

    CCalendarOptions shown(models.CalendarOptions);
    shown.TitleBkgColor = dialogs.chosenColor;
    const QImage month = Month(shown);
    const QPoint origin = CentredOrigin(month.size());
    EXPECT_EQ(Preview().copy(QRect(origin, month.size())), month);
    // The month's top-left pixel lies in the title band, so it takes the chosen title background.
    EXPECT_EQ(Preview().pixel(origin), Rgb(dialogs.chosenColor));
}

TEST_F(CalendarPageTest, ShadowedPreviewLetsTheSampleThroughBesideTheShadow)
{
    CCalendarOptions& options = models.CalendarOptions;
    options.CalendarEffect.Type = CCalendarEffect::SHADOW;
    options.CalendarEffect.ShadowEffect.ShadowDistance = 4;
    options.CalendarEffect.ShadowEffect.ShadowColor = RGBToColor(0, 255, 0);
    page->CalendarOptionsToControls();

    const QImage month = Month(options);
    const QSize grown = month.size() + QSize(4, 4);
    const QPoint origin = CentredOrigin(grown);
    const QImage preview = Preview();
    const QImage sample = page->CalendarSampleBmp().convertToFormat(QImage::Format_RGB32);
    const QPoint bottomRight = origin + QPoint(grown.width() - 1, grown.height() - 1);
    const QPoint topRight = origin + QPoint(grown.width() - 1, 0);
    const QPoint bottomLeft = origin + QPoint(0, grown.height() - 1);
    // The bottom-right corner lies only in the shadow, which is offset down and right.
    EXPECT_EQ(preview.pixel(bottomRight), qRgb(0, 255, 0));
    // The top-right and bottom-left corners are covered by neither the month nor its offset
    // shadow, so the sample shows through there.
    EXPECT_EQ(preview.pixel(topRight), sample.pixel(topRight));
    EXPECT_EQ(preview.pixel(bottomLeft), sample.pixel(bottomLeft));
    EXPECT_EQ(preview.pixel(origin), month.pixel(0, 0));
}

TEST_F(CalendarPageTest, BlendedPreviewMixesMonthAndSampleByTheAlpha)
{
    CCalendarOptions& options = models.CalendarOptions;
    options.CalendarEffect.Type = CCalendarEffect::BLEND;
    options.CalendarEffect.BlendEffect.Alpha = 90;
    options.CalendarEffect.BlendEffect.Transparent = false;
    page->CalendarOptionsToControls();

    const QImage month = Month(options);
    const QPoint origin = CentredOrigin(month.size());
    const QImage preview = Preview();
    const QImage sample = page->CalendarSampleBmp().convertToFormat(QImage::Format_RGB32);
    // Weights the month by 90 and the sample by 255 - 90 = 165, rounding to nearest: front 255 and
    // back 0 give (22950 + 127) / 255 = 90.
    const auto mix = [](int front, int back) { return (front * 90 + back * 165 + 127) / 255; };
    // Every mismatch is counted but only the first three are reported, which keeps a wrong blend
    // from flooding the output.
    int wrong = 0;
    for (int y = 0; y < month.height(); ++y) {
        for (int x = 0; x < month.width(); ++x) {
            const QRgb f = month.pixel(x, y);
            const QRgb b = sample.pixel(origin.x() + x, origin.y() + y);
            const QRgb p = preview.pixel(origin.x() + x, origin.y() + y);
            if (p != qRgb(mix(qRed(f), qRed(b)), mix(qGreen(f), qGreen(b)), mix(qBlue(f), qBlue(b))) && wrong++ < 3)
                ADD_FAILURE() << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(wrong, 0);

    // Transparent: the white month background weighs nothing, the sample shows.
    options.MonthBkgColor = clWhite;
    options.CalendarEffect.BlendEffect.Transparent = true;
    page->CalendarOptionsToControls();
    const QImage whiteMonth = Month(options);
    const QPoint whiteOrigin = CentredOrigin(whiteMonth.size());
    const QPoint corner(whiteMonth.width() - 1, whiteMonth.height() - 1); // month background
    ASSERT_EQ(whiteMonth.pixel(corner), qRgb(255, 255, 255));
    // With Transparent set, a white month pixel leaves the sample pixel unchanged in the preview.
    EXPECT_EQ(Preview().pixel(whiteOrigin + corner), sample.pixel(whiteOrigin + corner));
}

TEST_F(CalendarPageTest, AlphaBarUpdatesLabelAndPreviewAtOnce)
{
    page->CalendarOptionsToControls(); // the defaults: Blend at 180
    const QImage before = Preview();
    // setValue emits valueChanged, which must update the label text and repaint the preview with
    // no further step.
    Find<QSlider>("CldBlendAlphaTB")->setValue(40);
    EXPECT_EQ(Find<QLabel>("CldBlendAlphaLabel")->text(), "Alpha: 40");
    EXPECT_NE(Preview(), before);
}

// Only a shadowed calendar takes a shadow colour: otherwise the panel is
// disabled and a click on it opens no dialog.
TEST_F(CalendarPageTest, ShadowColourRefreshesThePreviewOnlyWhenShadowed)
{
    // Blend disables the shadow panel, so the click opens no dialog, and both the colour and the
    // preview stay as they were; Shadow opens the dialog once and changes both.
    struct Case {
        int effect;
        bool chosen;
    };
    for (const Case& c : std::vector<Case>{{CCalendarEffect::BLEND, false}, {CCalendarEffect::SHADOW, true}}) {
        models.CalendarOptions.CalendarEffect.Type = c.effect;
        page->CalendarOptionsToControls();
        const QImage before = Preview();
        const TColor shown = ControlColor(*Find<QWidget>("CldShadowColorPanel"));
        // Cleared per case so the count below covers only this case's click.
        dialogs.offeredColors.clear();
        dialogs.chosenColor = RGBToColor(255, 0, 255);
        ClickPanel("CldShadowColorPanel");
        EXPECT_EQ(dialogs.offeredColors.size(), c.chosen ? 1u : 0u) << c.effect;
        EXPECT_EQ(ControlColor(*Find<QWidget>("CldShadowColorPanel")), c.chosen ? dialogs.chosenColor : shown)
            << c.effect;
        EXPECT_EQ(Preview() != before, c.chosen) << c.effect;
    }
}

// The first click is cancelled and the font stays at the defaults; the second is offered that same
// default font, which shows the cancel left the panel unchanged.
TEST_F(CalendarPageTest, FontDialogStartsWithThePanelFontAndItsChoiceIsSaved)
{
    page->CalendarOptionsToControls();
    dialogs.cancelFont = true;
    Find<QAbstractButton>("CldTextFontBnt")->click();
    page->ControlsToCalendarOptions();
    EXPECT_EQ(models.CalendarOptions.TextFont, models.DefCalendarOptions.TextFont);

    dialogs.cancelFont = false;
    dialogs.chosenFont.Name = "Times New Roman";
    dialogs.chosenFont.Size = 12;
    Find<QAbstractButton>("CldTextFontBnt")->click();
    // Two offered fonts, because the cancelled call is recorded as well.
    ASSERT_EQ(dialogs.offeredFonts.size(), 2u);
    EXPECT_EQ(dialogs.offeredFonts[0], models.DefCalendarOptions.TextFont);
    page->ControlsToCalendarOptions();
    // The whole chosen font is compared, not only the Name and Size set above.
    EXPECT_EQ(models.CalendarOptions.TextFont, dialogs.chosenFont);
}

TEST_F(CalendarPageTest, FontTooLargeForAMonthPictureIsReportedNotFatal)
{
    page->CalendarOptionsToControls();
    const QImage before = Preview();
    // A size this large makes painting the month fail. The page must report it in a box and keep
    // the previous preview rather than abort.
    dialogs.chosenFont.Size = 3000;
    Find<QAbstractButton>("CldTextFontBnt")->click();
    ASSERT_EQ(dialogs.BoxTexts().size(), 1u);
    // rfind with start 0 tests whether the text begins with the prefix, since the rest of the
    // message is not fixed.
    EXPECT_EQ(dialogs.BoxTexts()[0].rfind("Calendar render exception!", 0), 0u);
    EXPECT_EQ(Preview(), before);
}

TEST_F(CalendarPageTest, ResetAsksFirstAndRestoresTheDefaults)
{
    models.CalendarOptions.Assign(
        OptionsWith(CSquarePosition::LEFTTOP, CCalendarEffect::NONE, 3, 4, 5, 6, true, true, false, false));
    page->CalendarOptionsToControls();
    const std::string custom = models.CalendarOptions.SaveToXMLString();

    // Cancel must leave both the controls and the saved custom options untouched.
    dialogs.answers = {EMsgResult::Cancel};
    Find<QAbstractButton>("CldResetToDefaultBtn")->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Are you sure to reset all calendar options to default?");
    EXPECT_EQ(dialogs.boxes[0].buttons, platform::EMsgButtons::YesCancel);
    EXPECT_EQ(dialogs.beeps, std::vector<platform::EBeep>{platform::EBeep::Default});
    page->ControlsToCalendarOptions();
    EXPECT_EQ(models.CalendarOptions.SaveToXMLString(), custom);

    dialogs.answers = {EMsgResult::Yes};
    Find<QAbstractButton>("CldResetToDefaultBtn")->click();
    // After Yes the controls show the defaults: bottom-right position, margins 6 and 34, Blend at
    // alpha 180, not transparent.
    EXPECT_TRUE(Find<QAbstractButton>("CldOptPosRBBtn")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("CldMarginToImageEdit")->text(), "6");
    EXPECT_EQ(Find<QLineEdit>("CldReservedBottomMarginEdit")->text(), "34");
    EXPECT_TRUE(Find<QRadioButton>("CldEffectBlendRB")->isChecked());
    EXPECT_EQ(Find<QSlider>("CldBlendAlphaTB")->value(), 180);
    EXPECT_FALSE(Find<QCheckBox>("CldBlendTransparencyCB")->isChecked());
    page->ControlsToCalendarOptions();
    EXPECT_EQ(models.CalendarOptions.SaveToXMLString(), models.DefCalendarOptions.SaveToXMLString());
    // The default font is named here as well, so the check does not rest on DefCalendarOptions
    // alone.
    EXPECT_EQ(models.CalendarOptions.TextFont.Name, "MS Sans Serif");
    EXPECT_EQ(models.CalendarOptions.TextFont.Size, 8);
}

TEST_F(CalendarPageTest, PositionClickIsAnnouncedWithTheNewPosition)
{
    page->CalendarOptionsToControls();
    int clicks = 0;
    // Counts emissions of CalendarPositionClicked to tell user actions apart from refills.
    QObject::connect(page.get(), &TCalendarPage::CalendarPositionClicked, [&clicks] { ++clicks; });
    Find<QAbstractButton>("CldOptPosRTBtn")->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(page->CalendarPosition(), CSquarePosition::RIGHTTOP);
    // The click updates the controls only; the model takes RIGHTTOP once it is saved.
    page->ControlsToCalendarOptions();
    EXPECT_EQ(models.CalendarOptions.Position.value, CSquarePosition::RIGHTTOP);

    // A screen reader's action is announced as a click is; a refill is neither.
    test_support::ToggleAsScreenReader(*Find<QAbstractButton>("CldOptPosLBBtn"));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(page->CalendarPosition(), CSquarePosition::LEFTBOTTOM);
    // The refill restores the saved RIGHTTOP without emitting the signal, so the count stays at 2.
    page->CalendarOptionsToControls();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(page->CalendarPosition(), CSquarePosition::RIGHTTOP);
}

TEST_F(CalendarPageTest, CheckBoxesToggledByAScreenReaderRefreshThePreview)
{
    // Blend keeps the transparency check box enabled, so all four boxes can be toggled here.
    models.CalendarOptions.CalendarEffect.Type = CCalendarEffect::BLEND;
    page->CalendarOptionsToControls();
    for (const char* name : {"CldWeekNumCB", "CldShowTodayCB", "CldShowTodayCircleCB", "CldBlendTransparencyCB"}) {
        const QImage before = Preview();
        test_support::ToggleAsScreenReader(*Find<QCheckBox>(name));
        EXPECT_NE(Preview(), before) << name;
    }
}

// PositionConflict warns only when both are switched on and share one position; different
// positions or either one off give no box.
TEST(PositionConflict, WarnsOnlyWhenBothAreDrawnAtOnePlace)
{
    // This is a plain TEST with no fixture, so it makes sure the application exists itself.
    test_support::EnsureApplication<QApplication>();
    struct Case {
        int proverb, calendar;
        bool proverbOn, calendarOn;
        bool warned;
    };
    const std::vector<Case> cases = {
        {2, 2, true, true, true},   {2, 8, true, true, false}, {2, 2, true, false, false},
        {2, 2, false, true, false}, {8, 8, true, true, true},
    };
    for (const Case& c : cases) {
        // Each case has its own CPageDialogs, so the count below holds only that case's boxes.
        CPageDialogs dialogs;
        PvbAndCalPositionConfilictCheck(c.proverb, c.calendar, c.proverbOn, c.calendarOn);
        // ASSERT stops the test before boxes[0] is read when the count is wrong.
        ASSERT_EQ(dialogs.boxes.size(), c.warned ? 1u : 0u) << c.proverb << " " << c.calendar;
        if (!c.warned) continue;
        EXPECT_EQ(dialogs.boxes[0].type, platform::EMsgType::Information);
        EXPECT_EQ(dialogs.boxes[0].buttons, platform::EMsgButtons::Ok);
        EXPECT_EQ(dialogs.boxes[0].text,
                  "Position conflict between proverb and calendar.\n\nPlease choose another position.");
    }
}

} // namespace
