#include "saver/ScrBackBuffer.h"

#include <cstring>
#include <utility>

namespace {

// target := source, both of one size and format.
void CopyPixels(const QImage& source, QImage& target)
{
    const size_t rowBytes = size_t(source.width()) * size_t(source.depth() / 8);
    for (int y = 0; y < source.height(); ++y) std::memcpy(target.scanLine(y), source.constScanLine(y), rowBytes);
}

} // namespace

void CScrBackBuffer::SetRepaintRequest(std::function<void()> request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_repaintRequest = std::move(request);
}

void CScrBackBuffer::SetSize(const QSize& size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_size = size;
}

QSize CScrBackBuffer::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

QImage CScrBackBuffer::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown.copy();
}

void CScrBackBuffer::Paint(const std::function<void(const QImage& shown)>& paint) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    paint(m_shown);
}

void CScrBackBuffer::Present(const QImage& picture)
{
    std::function<void()> request;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Into the pixels shown so far: a screen-sized image less at each step
        // of a transition. A copy either way, as the caller goes on painting
        // into its picture.
        if (m_shown.size() == picture.size() && m_shown.format() == picture.format())
            CopyPixels(picture, m_shown);
        else
            m_shown = picture.copy();
        request = m_repaintRequest;
    }
    if (request) request();
}
