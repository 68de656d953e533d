/*
 * Creates a pthread with the given stack size and hands it a heap Start holding its name and body;
 * the destructor joins before the members go, so that Start outlives the thread.
 */
#include "lib/sized_thread.hpp"

#include <system_error>

namespace lessora {

namespace {

class ThreadAttributes {
public:
    // Wraps the attribute object so it is destroyed on every path, including the throws in the
    // constructor below.
    ThreadAttributes() {
        if (int error = pthread_attr_init(&attributes_)) throw std::system_error(error, std::generic_category());
    }
    ~ThreadAttributes() { pthread_attr_destroy(&attributes_); }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    pthread_attr_t* get() { return &attributes_; }

private:
    pthread_attr_t attributes_;
};

}  // namespace

SizedThread::SizedThread(std::string name, std::size_t stack_bytes, std::function<void()> body)
    : start_(std::make_unique<Start>(Start{std::move(name), std::move(body)})) {
    ThreadAttributes attributes;
    if (int error = pthread_attr_setstacksize(attributes.get(), stack_bytes))
        throw std::system_error(error, std::generic_category());
    if (int error = pthread_create(&thread_, attributes.get(), &SizedThread::run, start_.get()))
        throw std::system_error(error, std::generic_category());
    // Set only after pthread_create succeeds, so join never waits on a thread that was not made.
    joinable_ = true;
}

SizedThread::~SizedThread() { join(); }

void SizedThread::join() {
    if (!joinable_) return;
    pthread_join(thread_, nullptr);
    joinable_ = false;
}

void* SizedThread::run(void* start) {
    auto* self = static_cast<Start*>(start);
    pthread_setname_np(pthread_self(), self->name.c_str());
    self->body();
    return nullptr;
}

}  // namespace lessora
