/*
 * Starts the host: the main thread is named, and any exception becomes a report and exit code 101.
 * The context is built on an 8 MiB thread, stale temporary files under the application-data folder
 * are removed, and the runner takes over.
 */
#include "lib/startup.hpp"

#include <pthread.h>

#include <optional>
#include <system_error>

#include "core/base_directories.hpp"
#include "core/temporary_file.hpp"
#include "lib/panic.hpp"
#include "lib/sized_thread.hpp"

namespace lessora {

namespace {

constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;
constexpr const char* context_thread_name = "context-create";  // at most 15 characters on Linux
constexpr int app_data = 14;

// Builds the context on its own thread and waits for it.
AppContext build_on_context_thread(const ContextBuilder& build) {
    std::optional<AppContext> context;
    bool panicked = false;
    try {
        SizedThread thread(context_thread_name, context_stack_bytes,
                           [&, documents = DocumentTable::compiled()]() mutable {
                               // Failures are caught inside the thread, reported under its name,
                               // and passed back through the flag.
                               try {
                                   context = build(std::move(documents));
                               } catch (const std::exception& error) {
                                   report_panic(error.what());
                                   panicked = true;
                               } catch (...) {
                                   report_panic("unknown failure");
                                   panicked = true;
                               }
                           });
        // Joining here is what makes reading context and panicked below valid, since the thread
        // wrote them by reference.
        thread.join();
    } catch (const std::system_error& error) {
        // Only failures to set up the thread reach here; a system_error from the builder is caught
        // inside the thread.
        throw Panic("unable to create thread with 8MiB stack: " + error.code().message());
    }
    if (panicked || !context) throw Panic("the generated application context panicked during creation");
    return std::move(*context);
}

}  // namespace

AppContext context_thread_body(DocumentTable documents) { return build_app_context(std::move(documents)); }

void run_app(const WindowRunner& runner, const ContextBuilder& build) {
    const auto key = BridgeKey::generate();
    AppContext context = build_on_context_thread(build);
    // A write killed midway (a crash, a power cut) leaves its temporary file behind.
    if (auto folder = base_directory(app_data, context.config.identity.identifier))
        remove_stale_temporary_files_below(*folder);
    try {
        runner(std::move(context), key);
    } catch (const RunError& error) {
        // Only RunError gets this prefix; other exceptions reach run_with_panic_handler as they
        // are.
        throw Panic(std::string("error while running Lessora: ") + error.what());
    }
}

void host_main(const WindowRunner& runner) { run_app(runner); }

int run_with_panic_handler(const std::function<void()>& main) {
    pthread_setname_np(pthread_self(), "main");
    try {
        main();
        return 0;
    } catch (const std::exception& error) {
        report_panic(error.what());
    } catch (...) {
        report_panic("unknown failure");
    }
    return panic_exit_code;
}

int process_entry(int, char**, const WindowRunner& runner) {
    return run_with_panic_handler([&] { host_main(runner); });
}

}  // namespace lessora
