// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work over [0, count) cut into shares that run on several threads at once.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>

namespace zentiro {

// Threads for work over the whole page: as many as the machine has cores, eight at most.
inline std::size_t pageThreads()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// The most jobs one piece of work over the page is cut into: many more than there are threads,
// so that they share it out evenly even when some of them run slower (fresh memory costs more on
// one core than on another), and few enough that handing them out costs nothing to speak of.
constexpr std::size_t kMostPageJobs = 64;

// The length of each of `parts` shares of [0, count), a whole multiple of `unit` (the last
// share shorter, and shares past the end empty).
inline std::size_t shareLength(std::size_t count, std::size_t parts, std::size_t unit = 1)
{
    const std::size_t each = (count + parts - 1) / parts;
    return (each + unit - 1) / unit * unit;
}

// Runs job(i) for every i in [0, jobs), job(0) on this thread and the others on the program's
// page threads, and returns once all are done. The threads are made on the first call and then
// wait for work: a large page's read, split and measurement each hand out work several times, and
// making a thread costs about as much as a thread's share of a megabyte. A call while another is
// running (from another thread), or where no thread could be made, runs the jobs here, one after
// another. The job must not throw.
void onPageThreads(std::size_t jobs, const std::function<void(std::size_t)>& job);

// Makes the page threads now, where nobody waits for them (once the window is up), instead of in
// the first large open. Any later call does nothing.
void startPageThreads();

// Runs work(part, from, to) for the `parts` shares of [0, count) that shareLength gives, on
// the page threads (onPageThreads), and returns once all are done. A share past the end is not
// run. The work must not throw.
template <class Work>
void inShares(std::size_t count, std::size_t parts, Work&& work, std::size_t unit = 1)
{
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    const std::size_t each = shareLength(count, parts, unit);
    std::size_t run = 1;
    while (run < parts && run * each < count)
        ++run;
    if (run == 1) {
        work(std::size_t{0}, std::size_t{0}, std::min(count, each));
        return;
    }
    onPageThreads(run, [&](std::size_t i) {
        const std::size_t from = i * each;
        work(i, from, std::min(count, from + each));
    });
}

}  // namespace zentiro
