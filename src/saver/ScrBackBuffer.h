// The picture the saver window shows, shared between the worker that draws the
// next picture and the window that paints it.
//
// Qt widgets belong to the thread that created them: a worker must never paint
// on the window or call its methods. So the worker draws into images of its own
// and hands finished steps over here; the window asks for a repaint through a
// queued call and paints the latest picture on its own thread. The shown
// pixels never leave this object but as a copy: the window paints them while
// it holds them, so a step presented meanwhile waits and then writes them in
// place.
#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <mutex>

class CScrBackBuffer {
public:
    // Called after each Present, on the presenting thread; it must only queue work
    // for the window's thread.
    void SetRepaintRequest(std::function<void()> request);

    // The window's client size; set by the window's thread.
    void SetSize(const QSize& size);
    QSize Size() const;

    // A copy of the picture shown now (null before the first Present).
    QImage Snapshot() const;
    // Calls paint with the picture shown now (null before the first Present),
    // which no Present changes until paint returns; paint must not keep it.
    void Paint(const std::function<void(const QImage& shown)>& paint) const;
    // Makes a copy of picture the one shown, then asks for a repaint.
    void Present(const QImage& picture);

private:
    mutable std::mutex m_mutex;
    QSize m_size;
    QImage m_shown;
    std::function<void()> m_repaintRequest;
};
