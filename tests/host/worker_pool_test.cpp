// The file-system workers: jobs on one file in turn, other files beside them,
// each job's key found off the submitting thread and in the order submitted.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "core/worker_pool.hpp"

namespace lessora {
namespace {

std::function<std::string()> key(std::string text) {
    return [text] { return text; };
}

// The first job on "a" holds until a job on "b" has run: were "b" queued
// behind it, it would wait out its whole (generous) bound. The jobs on "a"
// that follow it must neither overlap nor change places.
TEST(WorkerPool, JobsOnOneKeyRunInTurnAndOtherKeysBesideThem) {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running_on_a{0};
    std::atomic<bool> overlapped{false};
    std::promise<void> b_ran;
    auto b_done = b_ran.get_future();
    bool b_ran_beside = false;
    auto record = [&](int number) {
        std::lock_guard lock(mutex);
        order.push_back(number);
    };
    {
        WorkerPool pool(2);
        pool.submit(key("a"), [&] {
            ++running_on_a;
            b_ran_beside = b_done.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
            record(0);
            --running_on_a;
        });
        for (int number = 1; number < 100; ++number)
            pool.submit(key("a"), [&, number] {
                if (running_on_a++ != 0) overlapped = true;
                record(number);
                --running_on_a;
            });
        pool.submit(key("b"), [&] { b_ran.set_value(); });
    }
    EXPECT_TRUE(b_ran_beside);
    EXPECT_FALSE(overlapped);
    std::vector<int> expected(100);
    for (int number = 0; number < 100; ++number) expected[number] = number;
    EXPECT_EQ(order, expected);
}

// The first job's key is found only once both jobs are submitted: found on
// the submitting thread, it would wait out its whole (generous) bound. The
// second job's key is at hand, yet it must not run before the first.
TEST(WorkerPool, AJobJoinsItsQueueInTheOrderSubmittedHoweverLongItsKeyTakes) {
    std::promise<void> both_submitted;
    auto submitted = both_submitted.get_future();
    bool key_found_off_this_thread = false;
    std::mutex mutex;
    std::vector<int> order;
    auto record = [&](int number) {
        std::lock_guard lock(mutex);
        order.push_back(number);
    };
    {
        WorkerPool pool(2);
        pool.submit(
            [&] {
                key_found_off_this_thread = submitted.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
                return std::string("a");
            },
            [&] { record(0); });
        pool.submit(key("a"), [&] { record(1); });
        both_submitted.set_value();
    }
    EXPECT_TRUE(key_found_off_this_thread);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace lessora
