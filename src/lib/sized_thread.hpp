// A named thread with an explicit stack size, which std::thread cannot give.
// Joined at the latest when the object goes away.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace lessora {

class SizedThread {
public:
    // Throws std::system_error when the system cannot create the thread.
    SizedThread(std::string name, std::size_t stack_bytes, std::function<void()> body);
    ~SizedThread();
    SizedThread(const SizedThread&) = delete;
    SizedThread& operator=(const SizedThread&) = delete;

    void join();

private:
    struct Start {
        std::string name;
        std::function<void()> body;
    };
    static void* run(void* start);

    std::unique_ptr<Start> start_;
    pthread_t thread_{};
    bool joinable_ = false;
};

}  // namespace lessora
