// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/SearchWorker.h"

namespace zentiro {

// Hands jobs to one thread through a single slot, next_, guarded by mutex_. wake_ tells the thread
// that a job or the end has come, and idle_ tells callers that a job is over. The lock is released
// while a job runs, so cancel() can raise cancelled_ meanwhile.
SearchWorker::~SearchWorker()
{
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        next_ = nullptr;
        cancelled_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void SearchWorker::start(Job job)
{
    cancel();
    {
        const std::lock_guard lock(mutex_);
        // Lowered only after cancel() has seen the old job out.
        cancelled_ = false;
        next_ = std::move(job);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void SearchWorker::cancel()
{
    std::unique_lock lock(mutex_);
    next_ = nullptr;
    cancelled_ = true;
    idle_.wait(lock, [this] { return !running_; });
}

void SearchWorker::wait()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && !next_; });
}

bool SearchWorker::busy() const
{
    const std::lock_guard lock(mutex_);
    return running_ || next_;
}

void SearchWorker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || next_; });
        if (quit_)
            return;
        Job job = std::move(next_);
        next_ = nullptr;
        running_ = true;
        lock.unlock();
        job(cancelled_);
        // Destroys what the job captured before running_ falls, so it is gone when cancel() or
        // wait() returns.
        job = nullptr;
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

}  // namespace zentiro
