// One program per store: a later start hands over to the holder, waits for one that is ending,
// and finds the store free at once after its holder has ended, killed or not.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <string>

#include "core/store_claim.hpp"
#include "temporary_home.hpp"

namespace lessora {
namespace {

using namespace std::chrono_literals;
using Outcome = StoreStart::Outcome;

constexpr auto patience = 60s;

std::filesystem::path store(const std::string& name) { return test::home() / "stores" / name / "com.lessora.desktop"; }

std::future<StoreStart> start_beside(const std::filesystem::path& folder, std::chrono::milliseconds wait = patience) {
    return std::async(std::launch::async, [folder, wait] { return claim_or_hand_over(folder, wait); });
}

// Answers the first call that comes, within the patience of the start that makes it.
bool answer_a_call(StoreClaim& claim) {
    pollfd waiting{claim.calls(), POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(std::chrono::milliseconds(patience).count())) == 1 &&
           claim.answer_call();
}

TEST(StoreClaim, AStartOnAHeldStoreHandsOverToItsHolder) {
    // The second store's path is longer than a socket address can hold.
    for (const auto& folder : {store("short"), store(std::string(120, 'l'))}) {
        auto holder = claim_or_hand_over(folder, 0ms);
        ASSERT_EQ(holder.outcome, Outcome::claimed) << folder;
        auto second = start_beside(folder);
        EXPECT_TRUE(answer_a_call(*holder.claim)) << folder;
        EXPECT_EQ(second.get().outcome, Outcome::handed_over) << folder;
    }
}

TEST(StoreClaim, OtherStoresAreClaimedBesideAHeldOne) {
    auto first = claim_or_hand_over(store("mine"), 0ms);
    auto other = claim_or_hand_over(store("another home's"), 0ms);
    EXPECT_EQ(first.outcome, Outcome::claimed);
    EXPECT_EQ(other.outcome, Outcome::claimed);
}

// A holder that was killed leaves its socket behind; the next holder takes calls all the same.
TEST(StoreClaim, TheStoreIsFreeAtOnceWhenItsHolderHasEnded) {
    const auto folder = store("ended");
    {
        auto ended_normally = claim_or_hand_over(folder, 0ms);
        ASSERT_EQ(ended_normally.outcome, Outcome::claimed);
    }

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        auto claim = StoreClaim::take(folder);
        char claimed = claim && claim->calls() >= 0 ? 'y' : 'n';
        if (::write(ready[1], &claimed, 1) != 1) ::_exit(1);
        ::pause();
    }
    char claimed = 0;
    ASSERT_EQ(::read(ready[0], &claimed, 1), 1);
    ASSERT_EQ(claimed, 'y');
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    auto next = claim_or_hand_over(folder, 0ms);
    ASSERT_EQ(next.outcome, Outcome::claimed);
    auto later = start_beside(folder);
    EXPECT_TRUE(answer_a_call(*next.claim));
    EXPECT_EQ(later.get().outcome, Outcome::handed_over);
}

TEST(StoreClaim, AStartWaitsForAHolderThatIsEnding) {
    const auto folder = store("ending");
    auto holder = claim_or_hand_over(folder, 0ms);
    holder.claim->stop_taking_calls();
    auto next = start_beside(folder);
    EXPECT_EQ(next.wait_for(300ms), std::future_status::timeout);
    holder.claim.reset();
    EXPECT_EQ(next.get().outcome, Outcome::claimed);
}

TEST(StoreClaim, AHolderThatDoesNotAnswerLeavesTheStoreHeld) {
    const auto folder = store("busy");
    auto holder = claim_or_hand_over(folder, 0ms);
    EXPECT_EQ(claim_or_hand_over(folder, 300ms).outcome, Outcome::held);
}

}  // namespace
}  // namespace lessora
