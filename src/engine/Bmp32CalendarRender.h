// Puts a picture of the current month onto the wallpaper canvas: painted in the
// calendar options' font and colours, placed at one of nine positions and laid
// on opaque, with a drop shadow, or blended with a master alpha.
#pragma once

#include "model/CalendarOptions.h"
#include "modules/gr32/Bitmap32.h"

#include <QDate>

class CMonthPainter;

class CBmp32CalendarRender {
public:
    // Shows the month of the day the picture is rendered on.
    CBmp32CalendarRender() = default;
    // Shows today's month with today marked; the clock's date when today is
    // invalid. The font is drawn textScale times larger than at 96 dots per inch.
    explicit CBmp32CalendarRender(const QDate& today, double textScale = 1);
    virtual ~CBmp32CalendarRender() = default;

    // Draws the calendar onto target, which is left untouched when it is empty.
    // Raises std::runtime_error when the picture, its shadow included, would be
    // wider or higher than target, or larger than the month painter's limits (a
    // font far too large), and when there is no QGuiApplication; target is then
    // unchanged. Nothing is caught here: the caller reports the failure.
    void Render(TBitmap32& target, const CCalendarOptions& options) const;

    // Lays the calendar picture onto target with its top-left corner at (x, y),
    // by the effect type: NONE opaque; SHADOW leaving out the picture's pixels of
    // alpha 0; BLEND mixing it with the canvas under it at the blend's alpha
    // (held to 0 to 255), by the picture's intensity when the blend is
    // Transparent; any other type as NONE.
    static void DrawCalendarImage(const TBitmap32& picture, TBitmap32& target, int x, int y,
                                  const CCalendarOptions& options);

private:
    QDate Today() const;
    // The month picture, with its shadow when the effect is SHADOW.
    void PaintCalendarImage(TBitmap32& picture, const CMonthPainter& painter,
                            const CCalendarOptions& options) const;

    QDate m_today;
    double m_textScale = 1;
};
