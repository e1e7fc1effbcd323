// SPDX-License-Identifier: GPL-3.0-or-later
// Work handed out to the page threads: every job runs once and its results are seen once the
// call returns, batch after batch; a call made while a batch runs (from a job of it, or from
// another thread) runs its jobs itself rather than waiting for the threads.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "core/memory/PageThreads.h"

using zentiro::inShares;
using zentiro::onPageThreads;

TEST(PageThreads, EveryJobRunsOnceBatchAfterBatch)
{
    for (std::size_t jobs : {0u, 1u, 2u, 7u, 8u, 9u, 64u}) {
        for (int batch = 0; batch < 50; ++batch) {
            std::vector<int> runs(jobs, 0);  // written by the jobs without a lock, read after
            onPageThreads(jobs, [&](std::size_t i) { runs[i] += 1 + batch; });
            for (std::size_t i = 0; i < jobs; ++i)
                ASSERT_EQ(runs[i], 1 + batch) << jobs << " jobs, batch " << batch << ", job " << i;
        }
    }
}

TEST(PageThreads, StretchesCoverTheRangeOnce)
{
    for (std::size_t count : {0u, 1u, 5u, 1000u, 4096u * 3 + 1}) {
        for (std::size_t parts : {1u, 3u, 8u, 20u}) {
            std::vector<int> seen(count, 0);
            std::atomic<int> shares{0};
            inShares(
                count, parts,
                [&](std::size_t, std::size_t from, std::size_t to) {
                    ++shares;
                    for (std::size_t i = from; i < to; ++i)
                        ++seen[i];
                },
                4096);
            EXPECT_GE(shares.load(), 1);
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(seen[i], 1) << count << " in " << parts << ", at " << i;
        }
    }
}

TEST(PageThreads, ACallWhileABatchRunsRunsItsJobsItself)
{
    // From a job of the running batch: no thread is free to wait for, and none is waited for.
    std::vector<std::vector<int>> inner(4, std::vector<int>(5, 0));
    onPageThreads(4, [&](std::size_t i) { onPageThreads(5, [&](std::size_t j) { ++inner[i][j]; }); });
    for (const auto& runs : inner)
        EXPECT_EQ(runs, std::vector<int>(5, 1));

    // From several threads at once: each call's jobs all run once, whichever way they are run.
    std::vector<std::thread> callers;
    std::vector<std::vector<int>> results(4, std::vector<int>(16, 0));
    for (std::size_t c = 0; c < results.size(); ++c)
        callers.emplace_back([&, c] {
            for (int round = 0; round < 100; ++round)
                onPageThreads(16, [&](std::size_t i) { ++results[c][i]; });
        });
    for (std::thread& t : callers)
        t.join();
    for (const auto& runs : results)
        EXPECT_EQ(runs, std::vector<int>(16, 100));
}
