// The "Proverb Options" tab of the Proverbs page: the order and frequency of
// proverb changes, the proverb's position, effect, rectangle width, margins,
// anti-aliasing and origin, and a preview of the drawing over a sample picture.
// The page around it owns the fonts and alignments (they sit beside the memos
// on the other tab), the scheme and the reset of everything.
#pragma once

#include "model/ProverbOptions.h"
#include "model/ProverbRec.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace Ui {
class TProverbOptionsTab;
}
class CUpDownEdit;
class QButtonGroup;
class QSpinBox;

class TProverbOptionsTab : public QWidget {
    Q_OBJECT

public:
    // heldOptions are the options as last loaded, saved or reset: a number input
    // whose text is no number goes back to their value.
    explicit TProverbOptionsTab(const CProverbOptions& heldOptions, QWidget* parent = nullptr);
    ~TProverbOptionsTab() override;

    // The tab's own fields: order, position, frequency, effect, sizes and the
    // two check boxes. Setting the effect kind or a check box to a new value
    // asks for a preview, as a click would.
    void OptionsToControls(const CProverbOptions& options);
    void ControlsToOptions(CProverbOptions& options) const;
    // What the preview takes from this tab: position, effect, margin and check
    // boxes; the rectangle is the preview's own width and the bottom margin 2.
    void ControlsToPreviewOptions(CProverbOptions& options) const;
    // Draws the proverb over a copy of the sample picture and shows it.
    void DrawPreview(const CProverbRec& proverb, const CProverbOptions& options);

    // The tag (a CSquarePosition value) of the first position button that is
    // down; -1 when none is.
    int PositionFromButtons() const;

    // The picture the preview starts from, made at construction, and the last preview.
    const QImage& ProverbSampleBmp() const { return m_proverbSampleBmp; }
    const QImage& ProverbPreviewBmp() const { return m_proverbPreviewBmp; }

    // Handlers of the tab's controls.
    void PvbOptPosBtnsClick();
    void PvbOptEffectTypeRGClick();
    void PvbOptChgFreqRadioButtonEnabledCheck();
    void PvbOptPeriodicalUnitCountEditExit();
    void PvbOptSpecifiedDayDateUnitCBChange();
    void PvbOptSpecifiedDaySpecifiedDayEditExit();
    void PvbOptShadowDistanceEditExit();
    void PvbOptShadowColorPanelClick();
    void PvbOptRectWidthEditExit();
    void PvbOptMarginEditExit();
    void PvbOptReservedBottomMarginEditExit();
    void PvbOptEffectPreviewRefreshFromControl();
    void PvbOptPreviewRefreshFromUD();
    void PvbOptResetToDefaultBtnClick();

signals:
    // A position button was clicked: the page checks the position against the calendar's.
    void PositionChosen();
    // The preview is out of date.
    void PreviewWanted();
    // The user confirmed "Reset to default".
    void ResetToDefaultConfirmed();

private:
    // A number input: the edit with its up-down arrows.
    struct TNumberInput {
        CUpDownEdit* Input;
        QSpinBox* UpDown;
    };

    void SetUpButtonGroups();
    void SetUpNumberInputs();
    void ConnectHandlers();
    void MakeSampleBitmap();

    // Changes made from code are no arrow clicks, so the up-down's own signal
    // stays quiet while they are made.
    static void SetPosition(const TNumberInput& number, int value);
    // The number in the edit, or the error box and heldValue back.
    static void TakeEditText(const TNumberInput& number, int heldValue);

    int EffectTypeFromControls(int defaultType) const;
    void SetShadowControlsEnabled(bool enabled);

    std::unique_ptr<Ui::TProverbOptionsTab> ui;
    const CProverbOptions& m_heldOptions;
    QButtonGroup* m_orderGroup;
    QButtonGroup* m_positionGroup;
    QButtonGroup* m_effectGroup;
    TNumberInput m_periodAmount{};
    TNumberInput m_dayNumber{};
    TNumberInput m_shadowDistance{};
    TNumberInput m_rectWidth{};
    TNumberInput m_margin{};
    TNumberInput m_bottomMargin{};
    QImage m_proverbSampleBmp;
    QImage m_proverbPreviewBmp;
};
