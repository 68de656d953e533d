// A few threads that carry out file-system commands away from the caller's
// thread. Jobs that share a key (the file they act on) run one after another
// in the order submitted; jobs with other keys run side by side. A job's key
// may take the disk to find, so a thread of its own finds the keys, one job
// at a time in the order submitted, and only then does the job join the
// queue. Destroying the pool finishes the queued work first.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lessora {

class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // `key` finds the key `job` runs under; it must not throw.
    void submit(std::function<std::string()> key, std::function<void()> job);

private:
    struct Submitted {
        std::function<std::string()> key;
        std::function<void()> run;
    };
    struct Job {
        std::string key;
        std::function<void()> run;
    };

    void find_keys();
    void work();
    // The first queued job whose key no running job holds; end() when none.
    std::deque<Job>::iterator next_ready();

    std::mutex mutex_;
    std::condition_variable wake_key_finder_;
    std::condition_variable wake_;
    std::deque<Submitted> submitted_;
    std::deque<Job> jobs_;
    std::set<std::string> running_;
    bool stopping_ = false;
    bool all_keyed_ = false;  // stopping, and every job submitted has joined the queue
    std::thread key_finder_;
    std::vector<std::thread> threads_;
};

}  // namespace lessora
