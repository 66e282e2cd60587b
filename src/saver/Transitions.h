// The fifteen transitions that reveal each picture of the screen saver, and the
// plain copy used when none is enabled. The settings window lists the same names.
#pragma once

#include <QImage>
#include <QRect>

#include <atomic>
#include <functional>
#include <vector>

// What a transition draws with. The picture has the screen's size: a piece at a
// screen position is copied from the same position of the picture. Drawing stays
// inside `area`, clipped to the screen and the picture; W and H of the effects
// are those of the clipped area.
struct TTransitionContext {
    QImage& screen;                   // the window's back buffer the transition draws into
    const QImage& picture;            // the next picture, already placed on a screen-sized image
    QRect area;                       // where on the screen
    const std::atomic<bool>& stop;    // set when the saver closes or replaces the worker
    std::function<void()> present;    // show what is in `screen` now
    std::function<void(int ms)> wait; // the pause between two steps (1 to 30 ms)
    std::function<int()> random;      // the C run-time random source, 0 to 32767
    std::function<void()> seedRandom; // seeds `random` with the current time in seconds
};

struct TTransition {
    const char* Name;
    void (*Run)(TTransitionContext&);
};

// The fifteen transitions in switch order: switch k of the transition switches
// allows entry k. Each presents after every step and waits its delay; it polls
// `stop` before every step and returns at once when it is set.
const std::vector<TTransition>& Transitions();

// Copies the whole area at once and presents it (no transition enabled).
void DrawPlainly(TTransitionContext& context);
