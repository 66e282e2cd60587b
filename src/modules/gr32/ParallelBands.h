// Work that is the same for every item (pixel row, file), spread over a few
// threads.
#pragma once

#include <cstddef>
#include <functional>

// Runs work on [0, count) cut into consecutive bands, each on a thread of its
// own (the caller's among them); the bands must not depend on each other.
// Fewer than 2 x minimumBand items, or no thread to spare, run on the caller's
// thread alone.
void ForEachBand(size_t count, size_t minimumBand, const std::function<void(size_t begin, size_t end)>& work);
