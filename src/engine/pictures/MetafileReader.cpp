#include "engine/pictures/MetafileReader.h"

#include "engine/pictures/EmfPlayer.h"
#include "engine/pictures/WmfPlayer.h"

#include <QPainter>


namespace {

bool CheckPictureSize(const QSize& size, std::string* failure)
{
    // A plain metafile without a window that draws nothing has no size at all.
    if (!size.isValid()) return RefusePicture(failure, "an empty picture: no window and nothing drawn");
    if (size.isEmpty()) return RefusePicture(failure, BadSizeReason(size.width(), size.height()));
    if (int64_t(size.width()) * size.height() > kMaxPicturePixels)
        return RefusePicture(failure, TooLargeReason(size.width(), size.height()));
    return true;
}

// The target's pixels as a painter's device. Every pixel the player writes is
// opaque, so the premultiplied format holds the same bytes as the bitmap's.
QImage ViewPixels(TBitmap32& target)
{
    const int height = target.Height();
    const qsizetype stride =
        height > 1 ? reinterpret_cast<const uchar*>(target.ScanLine(1))
                         - reinterpret_cast<const uchar*>(target.ScanLine(0))
                   : qsizetype(target.Width()) * 4;
    return QImage(reinterpret_cast<uchar*>(target.Bits()), target.Width(), height, stride,
                  QImage::Format_ARGB32_Premultiplied);
}

// Plays the records twice: a check run that paints nothing finds damaged data
// (and sizes a plain Windows metafile) before the target is touched; the
// second run paints.
template <class Player> bool PlayInto(Player& player, TBitmap32& target, std::string* failure)
{
    if (!player.Open(failure)) return false;
    {
        CMetafileCanvas check(nullptr, player.PictureSize());
        player.Prepare(check);
        if (!player.Play(check, failure)) return false;
        player.TakeSizeFrom(check);
    }
    const QSize size = player.PictureSize();
    if (!CheckPictureSize(size, failure)) return false;
    if (!target.SetSize(size.width(), size.height())) return RefusePicture(failure, "out of memory");
    QImage pixels = ViewPixels(target);
    pixels.fill(0xFFFFFFFFu);
    QPainter painter(&pixels);
    CMetafileCanvas canvas(&painter, size);
    player.Prepare(canvas);
    player.Play(canvas);
    return true;
}

} // namespace

bool ReadMetafilePicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure)
{
    const CMetafileBytes bytes(data, size);
    if (CEmfPlayer::Recognise(bytes)) {
        CEmfPlayer player(bytes);
        return PlayInto(player, target, failure);
    }
    if (CWmfPlayer::Recognise(bytes)) {
        CWmfPlayer player(bytes);
        return PlayInto(player, target, failure);
    }
    return RefusePicture(failure, "not a metafile (no metafile header)");
}
