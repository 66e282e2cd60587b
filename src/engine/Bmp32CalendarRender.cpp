/*
 * Draws the month calendar onto a wallpaper bitmap. Render builds a painter from the options and
 * throws if the calendar plus its shadow is larger than the target. It paints the month, adding a
 * drop shadow when that effect is chosen, into a bitmap and places it by the square position and
 * margins. DrawCalendarImage then draws it according to the effect: alpha-blended for a shadow,
 * mixed with the canvas beneath it for a blend, and opaque otherwise. Failures, whether oversize
 * or out of memory, surface as std::runtime_error with a readable message.
 */
#include "engine/Bmp32CalendarRender.h"

#include "engine/MonthPainter.h"
#include "engine/SquarePlacement.h"
#include "engine/pictures/Gr32Utils.h"
#include "model/CalendarEffect.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

int ShadowDistanceOf(const CCalendarEffect& effect)
{
    // A negative shadow distance counts as zero, and effects other than a shadow add nothing.
    return effect.Type == CCalendarEffect::SHADOW ? std::max(0, effect.ShadowEffect.ShadowDistance) : 0;
}

// A calendar larger than the wallpaper cannot be shown whole; the caller tells
// the user to choose a smaller font.
void CheckFitsCanvas(const QSize& month, int shadowDistance, const TBitmap32& target)
{
    // The sums are 64-bit so they cannot overflow. A 300 x 200 month with a shadow distance of 5
    // must fit within 305 x 205.
    const int64_t width = int64_t(month.width()) + shadowDistance;
    const int64_t height = int64_t(month.height()) + shadowDistance;
    if (width <= target.Width() && height <= target.Height()) return;
    throw std::runtime_error("The calendar (" + std::to_string(width) + " x " + std::to_string(height)
                             + ") does not fit the wallpaper (" + std::to_string(target.Width()) + " x "
                             + std::to_string(target.Height()) + ").");
}

// The canvas under the picture, blended with the picture and put back.
void BlendOntoCanvas(TBitmap32& overlay, TBitmap32& target, int x, int y, const CBlendEffect& blend)
{
    TBitmap32 area;
    if (!area.SetSize(overlay.Width(), overlay.Height())) {
        throw std::runtime_error("Out of memory for the calendar blend.");
    }
    // What lies beyond the canvas is never drawn back; it only must be defined.
    area.Clear(Color32(0, 0, 0));
    {
        // A second reference to the canvas pixels, gone before the canvas is written.
        TBitmap32 canvas = target;
        canvas.DrawMode = dmOpaque;
        // Drawing at (-x, -y) puts the canvas pixel at (x, y) into the area's (0, 0), so the area
        // holds exactly the canvas under the overlay.
        canvas.DrawTo(area, -x, -y);
    }
    // Alpha is clamped into 0..255: 300 becomes 255 and -5 becomes 0.
    const unsigned alpha = unsigned(std::clamp(blend.Alpha, 0, 255));
    CGr32Utils* utils = CGr32Utils::GetInstance();
    if (blend.Transparent) {
        // The blend writes its result back into the area itself.
        utils->BlendBitmapsByIntensity(area, overlay, area, alpha);
    } else {
        utils->BlendBitmaps(area, overlay, area, alpha);
    }
    area.DrawMode = dmOpaque;
    // Opaque mode makes the blended area replace the canvas pixels instead of being blended a
    // second time.
    area.DrawTo(target, x, y);
}

} // namespace

CBmp32CalendarRender::CBmp32CalendarRender(const QDate& today, double textScale)
    : m_today(today), m_textScale(textScale)
{
}

QDate CBmp32CalendarRender::Today() const
{
    // An invalid date means the current date, read anew at each call.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void CBmp32CalendarRender::Render(TBitmap32& target, const CCalendarOptions& options) const
{
    // An empty target draws nothing and also skips the size check.
    if (target.Empty()) return;
    TMonthLook look = MonthLookOf(options);
    look.TextScale = m_textScale;
    const CMonthPainter painter(look);
    // The check runs before painting, so no picture is allocated for a calendar that cannot fit.
    CheckFitsCanvas(painter.Size(), ShadowDistanceOf(options.CalendarEffect), target);

    TBitmap32 picture;
    PaintCalendarImage(picture, painter, options);
    // The place is computed from the painted picture's size, which includes any shadow.
    const TRect32 place = PlaceAtSquarePosition(picture.Width(), picture.Height(), target.Width(),
                                                target.Height(), options.Position.value, options.Margin,
                                                options.ReservedBottomMargin);
    DrawCalendarImage(picture, target, place.Left, place.Top, options);
}

void CBmp32CalendarRender::PaintCalendarImage(TBitmap32& picture, const CMonthPainter& painter,
                                              const CCalendarOptions& options) const
{
    QImage month = painter.Paint(Today());
    const CCalendarEffect& effect = options.CalendarEffect;
    if (effect.Type == CCalendarEffect::SHADOW) {
        month = AddDropShadow(month, effect.ShadowEffect.ShadowDistance, effect.ShadowEffect.ShadowColor);
    }
    if (!picture.Assign(month)) throw std::runtime_error("Out of memory for the calendar picture.");
}

void CBmp32CalendarRender::DrawCalendarImage(const TBitmap32& picture, TBitmap32& target, int x, int y,
                                             const CCalendarOptions& options)
{
    // Our own reference: the blend changes its overlay, and the draw modes are set here.
    TBitmap32 overlay = picture;
    switch (options.CalendarEffect.Type) {
    case CCalendarEffect::SHADOW:
        // Blend mode at full master alpha uses the picture's own per-pixel alpha, so the shadow's
        // translucent pixels mix with the wallpaper.
        overlay.DrawMode = dmBlend;
        overlay.MasterAlpha = 255;
        overlay.DrawTo(target, x, y);
        break;
    case CCalendarEffect::BLEND:
        BlendOntoCanvas(overlay, target, x, y, options.CalendarEffect.BlendEffect);
        break;
    default:
        overlay.DrawMode = dmOpaque;
        overlay.DrawTo(target, x, y);
        break;
    }
}
