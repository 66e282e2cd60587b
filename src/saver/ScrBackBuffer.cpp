#include "saver/ScrBackBuffer.h"

#include <utility>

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
    return m_shown;
}

void CScrBackBuffer::Present(const QImage& picture)
{
    // A deep copy: the caller may go on painting into its image, which an
    // implicitly shared copy would see change under the window's painter.
    QImage copy = picture.copy();
    std::function<void()> request;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shown.swap(copy);
        request = m_repaintRequest;
    }
    if (request) request();
}
