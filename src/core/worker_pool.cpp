/*
 * Submissions pass through one key-finding thread into a queue that the workers draw from. A set
 * of running keys, under the one mutex, holds back any job whose key is already running, and the
 * earliest free job goes first, so jobs sharing a key keep their order.
 */
#include "core/worker_pool.hpp"

#include <algorithm>

namespace lessora {

WorkerPool::WorkerPool(unsigned threads) : key_finder_([this] { find_keys(); }) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_key_finder_.notify_one();
    key_finder_.join();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<std::string()> key, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        submitted_.push_back(Submitted{std::move(key), std::move(job)});
    }
    wake_key_finder_.notify_one();
}

void WorkerPool::find_keys() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_key_finder_.wait(lock, [this] { return !submitted_.empty() || stopping_; });
        // Pending submissions are still keyed after stopping; the loop ends only once none remain.
        if (submitted_.empty()) break;
        auto next = std::move(submitted_.front());
        submitted_.pop_front();
        // The lock is dropped while the key is found, so submit and the workers are not held up by
        // a slow key.
        lock.unlock();
        auto key = next.key();
        lock.lock();
        jobs_.push_back(Job{std::move(key), std::move(next.run)});
        wake_.notify_one();
    }
    all_keyed_ = true;
    wake_.notify_all();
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
                return next != jobs_.end() || (all_keyed_ && jobs_.empty());
            });
            // Reached only when the key finder is done and the queue is empty.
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
