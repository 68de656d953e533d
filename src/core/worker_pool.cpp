#include "core/worker_pool.hpp"

#include <algorithm>

namespace lessora {

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::submit(std::string key, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{std::move(key), std::move(job)});
    }
    wake_.notify_one();
}

std::deque<WorkerPool::Job>::iterator WorkerPool::next_ready() {
    return std::find_if(jobs_.begin(), jobs_.end(), [this](const Job& job) { return !running_.contains(job.key); });
}

void WorkerPool::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            auto next = jobs_.end();
            wake_.wait(lock, [&] {
                next = next_ready();
                return next != jobs_.end() || (stopping_ && jobs_.empty());
            });
            if (next == jobs_.end()) return;
            job = std::move(*next);
            jobs_.erase(next);
            running_.insert(job.key);
        }
        job.run();
        {
            std::lock_guard lock(mutex_);
            running_.erase(job.key);
        }
        // A job held back behind this one may be ready now, for any waiting thread.
        wake_.notify_all();
    }
}

}  // namespace lessora
