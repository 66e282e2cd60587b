#include "saver/ScrBackBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

QImage Filled(QRgb colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// The worker goes on painting into its picture, and the window may hold a
// snapshot: neither sees the other's pixels change.
TEST(ScrBackBufferTest, PresentAndSnapshotHandOverCopies)
{
    CScrBackBuffer screen;
    int repaints = 0;
    screen.SetRepaintRequest([&] { ++repaints; });
    QImage picture = Filled(qRgb(255, 0, 0));
    screen.Present(picture);
    const QImage snapshot = screen.Snapshot();

    picture.fill(qRgb(0, 0, 255));
    EXPECT_EQ(screen.Snapshot().pixel(10, 10), qRgb(255, 0, 0));
    // Presented into the pixels shown so far, which the snapshot does not share.
    screen.Present(picture);
    EXPECT_EQ(snapshot.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(screen.Snapshot().pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(repaints, 2);
}

// The window paints the shown pixels while the worker presents the next step:
// the step waits until the painting is done.
TEST(ScrBackBufferTest, APresentWaitsWhileTheWindowPaints)
{
    CScrBackBuffer screen;
    screen.Present(Filled(qRgb(255, 0, 0)));
    std::atomic<bool> presented{false};
    std::thread worker;
    QRgb before = 0, after = 0;
    screen.Paint([&](const QImage& shown) {
        before = shown.pixel(10, 10);
        worker = std::thread([&] {
            screen.Present(Filled(qRgb(0, 255, 0)));
            presented = true;
        });
        // Time for a Present that did not wait to write under the painter.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = shown.pixel(10, 10);
        EXPECT_FALSE(presented);
    });
    worker.join();
    EXPECT_EQ(before, qRgb(255, 0, 0));
    EXPECT_EQ(after, qRgb(255, 0, 0));
    EXPECT_EQ(screen.Snapshot().pixel(10, 10), qRgb(0, 255, 0));
}
