// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thread the find bar searches on, so that the window never waits for a search: one job at a
// time, each given a flag that the next job (the next key in the find field) sets to stop it.
// Starting or cancelling a job returns once the job before has stopped, which a search does
// within a slice of its work (PageSearch). Between jobs the thread sleeps: no work while idle.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zentiro {

class SearchWorker {
public:
    using Job = std::function<void(const std::atomic<bool>& cancelled)>;

    SearchWorker() = default;
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Stops the job under way, waits until it has, and starts `job`.
    void start(Job job);
    // Stops the job under way and waits until it has.
    void cancel();
    // Waits until the job under way is done.
    void wait();
    bool busy() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Job next_;
    bool running_ = false;
    bool quit_ = false;
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

}  // namespace zentiro
