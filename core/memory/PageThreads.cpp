// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/memory/PageThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <vector>

namespace zentiro {

namespace {

// The page threads: made once, then each waits for the next batch of jobs, takes jobs from it
// until none is left, and waits again. The caller takes jobs too, and waits until the last one
// taken by anybody is done.
class PageThreads {
public:
    PageThreads()
    {
        const std::size_t workers = pageThreads() - 1;
        threads_.reserve(workers);
        for (std::size_t i = 0; i < workers; ++i) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // fewer threads: the caller takes more of the jobs
            }
        }
    }
    ~PageThreads()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    PageThreads(const PageThreads&) = delete;
    PageThreads& operator=(const PageThreads&) = delete;

    // False when another batch is running (from another thread, or from a job of it): the
    // caller runs its jobs itself.
    bool run(std::size_t jobs, const std::function<void(std::size_t)>& job)
    {
        bool idle = false;
        if (!running_.compare_exchange_strong(idle, true))
            return false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            jobs_ = jobs;
            next_ = 0;
            left_ = jobs;
            published_.store(++batch_, std::memory_order_release);
        }
        work_.notify_all();
        takeJobs();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [this] { return left_ == 0; });
            job_ = nullptr;
        }
        running_ = false;
        return true;
    }

private:
    void serve()
    {
        std::uint64_t seen = 0;
        for (bool worked = false;; worked = true) {
            // Batches come in runs (a large open reads the file, counts its lines, then splits
            // them), and a thread asleep can take longer to wake than its job takes: one that has
            // just finished looks out for the next batch a moment before it sleeps.
            const auto until = std::chrono::steady_clock::now() + kAwake;
            while (worked && published_.load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < until)
                pause();
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [&] { return stopping_ || batch_ != seen; });
            if (stopping_)
                return;
            seen = batch_;
            lock.unlock();
            takeJobs();
        }
    }

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    // Takes jobs of the batch until none is left; the one who finishes the last tells the caller.
    void takeJobs()
    {
        for (;;) {
            std::size_t i;
            const std::function<void(std::size_t)>* job;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (next_ >= jobs_)
                    return;
                i = next_++;
                job = job_;
            }
            (*job)(i);
            bool last;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                last = --left_ == 0;
            }
            if (last)
                done_.notify_all();
        }
    }

    std::atomic<bool> running_{false};  // a batch is running
    std::mutex mutex_;    // guards what follows
    std::condition_variable work_, done_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t jobs_ = 0, next_ = 0, left_ = 0;
    std::uint64_t batch_ = 0;
    std::atomic<std::uint64_t> published_{0};  // batch_, for the threads that look out for it
    static constexpr std::chrono::microseconds kAwake{1000};
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

PageThreads& pageThreadPool()
{
    static PageThreads threads;
    return threads;
}

}  // namespace

void startPageThreads()
{
    pageThreadPool();
}

void onPageThreads(std::size_t jobs, const std::function<void(std::size_t)>& job)
{
    if (jobs > 1 && pageThreadPool().run(jobs, job))
        return;
    for (std::size_t i = 0; i < jobs; ++i)
        job(i);
}

}  // namespace zentiro
