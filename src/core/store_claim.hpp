// One program per store. Two programs on one application-data folder would each write their own
// project list over the other's, so the program that starts first claims the folder: a lock that
// the system lets go when the process ends, however it ends, and a socket beside it on which a
// later start asks it to show its window.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "core/file_descriptor.hpp"

namespace lessora {

class StoreClaim {
public:
    // The claim on the store in `folder` (made when missing), or none while another program holds
    // it. A store that cannot be locked at all (a read-only folder) gives a claim that holds nothing.
    static std::optional<StoreClaim> take(const std::filesystem::path& folder);

    // The socket on which later starts call, readable while one waits; -1 when there is none.
    int calls() const { return calls_.get(); }
    // Takes one waiting call and answers it; true when it came from a process of this user, which
    // then ends, counting on this program to show its window.
    bool answer_call();
    // This program is ending: later starts wait for the store instead of handing over to it.
    void stop_taking_calls();

    StoreClaim(StoreClaim&&) noexcept = default;
    StoreClaim& operator=(StoreClaim&&) noexcept = default;
    ~StoreClaim();

private:
    StoreClaim() = default;

    FileDescriptor folder_;
    FileDescriptor lock_;
    FileDescriptor calls_;
};

// What a start finds on the store.
struct StoreStart {
    enum class Outcome {
        claimed,      // this program runs on the store
        handed_over,  // the holder answered and shows its window; this start ends
        held,         // the holder did not answer in time
    };
    Outcome outcome;
    std::optional<StoreClaim> claim;  // when claimed
};

// Claims the store, or hands over to the program holding it. While the holder takes no calls (it is
// ending, or has only just started) or has not answered, tries again until `patience` has passed.
StoreStart claim_or_hand_over(const std::filesystem::path& folder, std::chrono::milliseconds patience);

}  // namespace lessora
