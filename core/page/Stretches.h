#pragma once
// Work over [0, count) cut into stretches that run on several threads at once.

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace zentiro {

// Threads for work over the whole page: as many as the machine has cores, eight at most.
inline std::size_t pageThreads()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// The length of each of `parts` stretches of [0, count), a whole multiple of `unit` (the last
// stretch shorter, and stretches past the end empty).
inline std::size_t stretchLength(std::size_t count, std::size_t parts, std::size_t unit = 1)
{
    const std::size_t each = (count + parts - 1) / parts;
    return (each + unit - 1) / unit * unit;
}

// Runs work(part, from, to) for the `parts` stretches of [0, count) that stretchLength gives, the
// first on this thread and the others each on a thread of its own (here, should no thread be
// had), and returns once all are done. A stretch past the end is not run. The work must not throw.
template <class Work>
void inStretches(std::size_t count, std::size_t parts, Work&& work, std::size_t unit = 1)
{
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    const std::size_t each = stretchLength(count, parts, unit);
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    for (std::size_t i = 1; i < parts && i * each < count; ++i) {
        const std::size_t from = i * each, to = std::min(count, from + each);
        try {
            threads.emplace_back([&work, i, from, to] { work(i, from, to); });
        } catch (const std::system_error&) {
            work(i, from, to);
        }
    }
    work(std::size_t{0}, std::size_t{0}, std::min(count, each));
    for (std::thread& t : threads)
        t.join();
}

}  // namespace zentiro
