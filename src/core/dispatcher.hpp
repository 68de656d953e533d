// The one way into the host's commands. The shell hands each bridge call to
// dispatch(); the answer comes back through `reply` exactly once, possibly on
// a worker thread (file-system commands run off the caller's thread), so the
// shell must marshal it back to its main loop.
//
// Order: bridge key and grant ("Command <name> not allowed by ACL"), handler
// ("Command <name> not found"), arguments, path scope ("forbidden path: "),
// then the command itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/answer.hpp"
#include "core/app_context.hpp"
#include "core/bridge_key.hpp"
#include "core/call.hpp"
#include "core/host_services.hpp"

namespace lessora {

class WorkerPool;

class Dispatcher {
public:
    // `context` must outlive the dispatcher; destroying the dispatcher waits
    // for file-system work in flight.
    Dispatcher(const AppContext& context, BridgeKey key, HostServices services);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    void dispatch(Call call, Reply reply);

    // What a call of `command` with `key` from `caller` is refused with before
    // any of its arguments is read; none when it may go on. The shell asks
    // this before it takes in a call's long texts.
    std::optional<std::string> refusal(std::string_view command, std::string_view key,
                                       const Caller& caller) const;

private:
    const AppContext& context_;
    BridgeKey key_;
    HostServices services_;
    std::unique_ptr<WorkerPool> workers_;
};

}  // namespace lessora
