// The Calendar page of the settings window: position, font, colours, display
// flags, margins and effect of the month calendar drawn on the wallpaper, with
// a preview of the calendar over a sample wallpaper. The controls hold the
// options while the user edits; the model takes them when the window saves.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "platform/Font.h"

struct CSettingsModels;
class ISettingsFrame;
class CUpDownEdit;
class QAbstractButton;
class QButtonGroup;

namespace Ui {
class TCalendarPage;
}

class TCalendarPage : public QWidget {
    Q_OBJECT

public:
    TCalendarPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent = nullptr);
    ~TCalendarPage() override;

    // Model to controls (after loading and after a reset); refreshes the preview.
    void CalendarOptionsToControls();
    // Controls to model (when the window saves).
    void ControlsToCalendarOptions();

    // Draws the calendar as the controls describe it, centred on the sample.
    void PreviewCalendarEffect();

    // The position (CSquarePosition value) of the position button that is down;
    // RIGHTBOTTOM when none is.
    int CalendarPosition() const;

    // The sample wallpaper the preview draws over.
    const QImage& CalendarSampleBmp() const { return m_calendarSampleBmp; }

signals:
    // The user clicked one of the nine position buttons; the window then compares
    // the position with the proverb's (PvbAndCalPositionConfilictCheck).
    void CalendarPositionClicked();

private:
    void ConnectHandlers();
    QAbstractButton* PositionButton(int position) const;
    int EffectItem() const;
    void SetEffectItem(int item);
    void ShowBlendAlpha();

    void CldBlendAlphaTBChange();
    void CldTextFontBntClick();
    void CldColorPanelsClick(QWidget& panel);
    void CldShadowColorPanelClick();
    void CldEffectRGClick();
    void CldShowTodayCBClick_PreviewRefresh();
    void CldShadowDistanceEditExit();
    void CldMarginToImageEditExit();
    void CldReservedBottomMarginEditExit();
    void CldResetToDefaultBtnClick();

    std::unique_ptr<Ui::TCalendarPage> ui;
    CSettingsModels& m_models;
    QButtonGroup* m_positionGroup = nullptr;
    QButtonGroup* m_effectGroup = nullptr;
    CUpDownEdit* m_margin = nullptr;
    CUpDownEdit* m_bottomMargin = nullptr;
    CUpDownEdit* m_shadowDistance = nullptr;
    // The font of the calendar text while the page is edited.
    TFont m_textFont;
    QImage m_calendarSampleBmp;
    // True while the controls are refilled from the model: the preview waits for
    // the end of the refill.
    bool m_refilling = false;
};

// The warning when the proverb and the calendar would share a position on the
// wallpaper: shown only when both are drawn and their positions are equal.
void PvbAndCalPositionConfilictCheck(int proverbPosition, int calendarPosition, bool proverbRenderEnabled,
                                     bool calendarRenderEnabled);
