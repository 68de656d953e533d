/*
 * Lets one running program claim a data folder: the claim holds an exclusive flock on a lock file
 * there and listens on a Unix socket beside it. A later start that finds the lock taken connects
 * to that socket and waits for a one-byte reply, trying the lock again every 50 ms until the
 * holder answers, the lock comes free or the patience runs out. The holder answers each call with
 * answer_call; the socket's name is removed when the claim stops taking calls or is destroyed.
 */
#include "core/store_claim.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <string>
#include <thread>

namespace lessora {

namespace {

using namespace std::chrono_literals;

constexpr const char* lock_name = "instance.lock";
constexpr const char* socket_name = "instance.socket";
constexpr char shown = 'S';
constexpr auto retry_pause = 50ms;

FileDescriptor open_folder(const std::filesystem::path& folder) {
    return FileDescriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// A socket address holds little more than 100 bytes, fewer than the store's path may take, so the
// socket is named through the folder's descriptor.
sockaddr_un socket_address(const FileDescriptor& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/proc/self/fd/" + std::to_string(folder.get()) + "/" + socket_name;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

FileDescriptor new_socket(int flags = 0) {
    return FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
}

// Left unlistened when the folder's file system takes no sockets: later starts then wait and tell.
FileDescriptor listen_in(const FileDescriptor& folder) {
    FileDescriptor calls = new_socket(SOCK_NONBLOCK);
    if (!calls) return calls;
    // Only the lock's holder gets here, so a socket already there was left by a killed holder.
    ::unlinkat(folder.get(), socket_name, 0);
    const sockaddr_un address = socket_address(folder);
    // Mode 0600 lets only the owner connect; if any step fails, the socket is closed and an empty
    // descriptor returned.
    if (::bind(calls.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(calls.get(), 8) != 0)
        return FileDescriptor();
    return calls;
}

// Whether the program holding the store in `folder` answers a call before `deadline`.
bool holder_answers(const std::filesystem::path& folder, std::chrono::steady_clock::time_point deadline) {
    const FileDescriptor store = open_folder(folder);
    const FileDescriptor call = new_socket();
    if (!store || !call) return false;
    const sockaddr_un address = socket_address(store);
    if (::connect(call.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    pollfd answer{call.get(), POLLIN, 0};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Waits for the reply no later than the deadline, so a holder that accepts a call but never
    // replies uses up the rest of the patience here.
    if (::poll(&answer, 1, static_cast<int>(std::max(left.count(), 0L))) != 1) return false;
    char reply = 0;
    return ::read(call.get(), &reply, 1) == 1 && reply == shown;
}

}  // namespace

std::optional<StoreClaim> StoreClaim::take(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    StoreClaim claim;
    claim.folder_ = open_folder(folder);
    if (!claim.folder_) return StoreClaim();
    claim.lock_ = FileDescriptor(::openat(claim.folder_.get(), lock_name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!claim.lock_) return StoreClaim();
    int locked;
    do locked = ::flock(claim.lock_.get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // EWOULDBLOCK means another process holds the lock and gives no claim; any other failure
        // gives an empty claim, which claim_or_hand_over still reports as claimed.
        if (errno == EWOULDBLOCK) return std::nullopt;
        return StoreClaim();
    }
    claim.calls_ = listen_in(claim.folder_);
    return claim;
}

bool StoreClaim::answer_call() {
    // The listening socket is non-blocking, so with no call waiting accept4 fails and this returns
    // false at once.
    const FileDescriptor call(::accept4(calls_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!call) return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    // Only a caller running as the same effective user gets the reply; MSG_NOSIGNAL keeps a caller
    // that already hung up from raising SIGPIPE here.
    if (::getsockopt(call.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) return false;
    ::send(call.get(), &shown, 1, MSG_NOSIGNAL);
    return true;
}

void StoreClaim::stop_taking_calls() {
    if (!calls_) return;
    ::unlinkat(folder_.get(), socket_name, 0);
    calls_.close();
}

StoreClaim::~StoreClaim() { stop_taking_calls(); }

StoreStart claim_or_hand_over(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (auto claim = StoreClaim::take(folder)) return {StoreStart::Outcome::claimed, std::move(claim)};
        if (holder_answers(folder, deadline)) return {StoreStart::Outcome::handed_over, std::nullopt};
        // The deadline is checked only after asking, so even zero patience makes one try at the
        // lock and one call.
        if (std::chrono::steady_clock::now() >= deadline) return {StoreStart::Outcome::held, std::nullopt};
        std::this_thread::sleep_for(retry_pause);
    }
}

}  // namespace lessora
