// A few threads that carry out file-system commands away from the caller's
// thread. Jobs that share a key (the file they act on) run one after another
// in the order submitted; jobs with other keys run side by side. Destroying
// the pool finishes the queued work first.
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

    void submit(std::string key, std::function<void()> job);

private:
    struct Job {
        std::string key;
        std::function<void()> run;
    };

    void work();
    // The first queued job whose key no running job holds; end() when none.
    std::deque<Job>::iterator next_ready();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::set<std::string> running_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace lessora
