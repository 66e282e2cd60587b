/*
 * Splits [0, count) into at most four consecutive bands, starts a thread for every band but the
 * last, runs the last band on the caller's thread and then joins the helpers, so all the work is
 * done on return.
 */
#include "modules/gr32/ParallelBands.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Beyond this the threads wait on memory more than they add.
constexpr unsigned kMaxBands = 4;

} // namespace

void ForEachBand(size_t count, size_t minimumBand, const std::function<void(size_t begin, size_t end)>& work)
{
    const size_t bySize = minimumBand > 0 ? count / minimumBand : count;
    const size_t bands = std::min<size_t>({bySize, std::max(1u, std::thread::hardware_concurrency()), kMaxBands});
    if (bands < 2) {
        work(0, count);
        return;
    }
    std::vector<std::thread> helpers;
    size_t begin = 0;
    for (size_t band = 1; band < bands; ++band) {
        // Example: count 10 in three bands ends them at 3 and 6, giving [0,3) and [3,6) to helpers
        // and [6,10) to the caller.
        const size_t end = count * band / bands;
        try {
            helpers.emplace_back(work, begin, end);
        } catch (const std::system_error&) {
            // A thread that cannot start runs its band here, before the later bands start.
            work(begin, end);
        }
        begin = end;
    }
    work(begin, count);
    for (std::thread& helper : helpers) helper.join();
}
