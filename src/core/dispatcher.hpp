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

#include "core/answer.hpp"
#include "core/app_context.hpp"
#include "core/bridge_key.hpp"
#include "core/call.hpp"
#include "core/host_services.hpp"

namespace lessora {

using Reply = std::function<void(Answer)>;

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

private:
    const AppContext& context_;
    BridgeKey key_;
    HostServices services_;
    std::unique_ptr<WorkerPool> workers_;
};

}  // namespace lessora
