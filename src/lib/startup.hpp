// Process start-up: builds the AppContext on a context thread with an 8 MiB
// stack, removes the temporary files that killed writes left in the
// application-data folder, then hands the context to the shell's window runner. Failures end the process
// with exit code 101 and a message on standard error; a closed window ends it
// with 0.
//
// The real program's main() is:
//     return lessora::process_entry(argc, argv, shell_window_runner);
#pragma once

#include <functional>
#include <stdexcept>

#include "core/app_context.hpp"
#include "core/bridge_key.hpp"

namespace lessora {

// Runs the event loop with the window until it is closed, then returns.
// Throws RunError when the run itself fails ("error while running Lessora");
// any other exception is a panic (for instance "Failed to setup app: ...").
using WindowRunner = std::function<void(AppContext context, const BridgeKey& key)>;

struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The context thread's body: build_app_context, nothing of its own.
AppContext context_thread_body(DocumentTable documents);

// How run_app builds the context; tests replace it to exercise failures.
using ContextBuilder = std::function<AppContext(DocumentTable)>;

void run_app(const WindowRunner& runner, const ContextBuilder& build = context_thread_body);
void host_main(const WindowRunner& runner);

// The standard start: names the calling thread "main", runs `main` and turns
// a panic (an exception reaching the top) into its report and exit code 101;
// 0 otherwise.
int run_with_panic_handler(const std::function<void()>& main);

// The program's entry: host_main through run_with_panic_handler.
int process_entry(int argc, char** argv, const WindowRunner& runner);

}  // namespace lessora
