// Start-up and its failures, each in a child process: messages on standard
// error and exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "core/temporary_file.hpp"
#include "file_helpers.hpp"
#include "lib/startup.hpp"
#include "temporary_home.hpp"
#include "writer_process.hpp"

namespace lessora {
namespace {

using testing::ExitedWithCode;

// A runner that returns at once, as if the window were closed straight away; used where only what
// happens around the window matters.
void window_closes(AppContext, const BridgeKey&) {}

// Lets a test swap the context builder, keeping the real one by default, and wraps run_app in
// run_with_panic_handler so an exception reaches the test as an exit code and a message on
// standard error.
int start(const WindowRunner& runner, const ContextBuilder& build = context_thread_body) {
    return run_with_panic_handler([&] { run_app(runner, build); });
}

TEST(Startup, ClosingTheWindowEndsWithZero) {
    // The pattern "^$" demands that nothing at all is written to standard error.
    EXPECT_EXIT(std::exit(process_entry(0, nullptr, window_closes)), ExitedWithCode(0), "^$");
}

TEST(Startup, TheRunnerGetsTheBuiltContextAndAKey) {
    EXPECT_EXIT(
        {
            int code = process_entry(0, nullptr, [](AppContext context, const BridgeKey& key) {
                char name[16] = {};
                // Linux thread names are at most 15 characters plus the terminating null, hence
                // the 16-byte buffer; the expected name "main" shows the runner is called on the
                // main thread.
                pthread_getname_np(pthread_self(), name, sizeof name);
                std::fprintf(stderr, "thread %s window %s key %zu\n", name, context.main_window().label.c_str(),
                             key.text().size());
            });
            std::exit(code);
        },
        ExitedWithCode(0), "thread main window main key 32");
}

TEST(Startup, TheContextIsBuiltOnItsOwnThreadWithAnEightMebibyteStack) {
    EXPECT_EXIT(
        {
            auto main_thread = std::this_thread::get_id();
            int code = start(window_closes, [&](DocumentTable documents) {
                pthread_attr_t attributes;
                // pthread_getattr_np reports the running thread's actual attributes; the expected
                // 8388608 bytes is 8 × 1024 × 1024, eight mebibytes.
                pthread_getattr_np(pthread_self(), &attributes);
                std::size_t stack = 0;
                pthread_attr_getstacksize(&attributes, &stack);
                pthread_attr_destroy(&attributes);
                char name[16] = {};
                pthread_getname_np(pthread_self(), name, sizeof name);
                std::fprintf(stderr, "own thread %d stack %zu name %s\n", std::this_thread::get_id() != main_thread,
                             stack, name);
                // After reporting, the real builder still runs, so the start completes and ends
                // with zero.
                return context_thread_body(std::move(documents));
            });
            std::exit(code);
        },
        ExitedWithCode(0), "own thread 1 stack 8388608 name context-create");
}

TEST(Startup, AFailureWhileBuildingTheContextEndsWith101BeforeAnyWindow) {
    // If the runner ran, "window shown" would break the anchored pattern, so the test also proves
    // that no window follows a failed build; two panic lines are expected, one per thread.
    EXPECT_EXIT(std::exit(start([](AppContext, const BridgeKey&) { std::fputs("window shown\n", stderr); },
                                [](DocumentTable) -> AppContext { throw std::runtime_error("catalogue broken"); })),
                ExitedWithCode(101),
                "^thread 'context-create' panicked: catalogue broken\n"
                "thread 'main' panicked: the generated application context panicked during creation\n$");
}

TEST(Startup, ARunThatFailsEndsWith101) {
    EXPECT_EXIT(std::exit(process_entry(0, nullptr,
                                        [](AppContext, const BridgeKey&) { throw RunError("no display"); })),
                ExitedWithCode(101), "^thread 'main' panicked: error while running Lessora: no display\n$");
}

TEST(Startup, APanicInTheShellEndsWith101WithItsOwnMessage) {
    EXPECT_EXIT(std::exit(process_entry(0, nullptr,
                                        [](AppContext, const BridgeKey&) {
                                            throw std::runtime_error("Failed to setup app: no web view");
                                        })),
                ExitedWithCode(101), "^thread 'main' panicked: Failed to setup app: no web view\n$");
}

// Too little address space is left for the context thread's stack. The child
// is a fresh process, so no stack of an earlier thread is there for reuse.
TEST(Startup, AContextThreadThatCannotBeCreatedEndsWith101) {
    // The threadsafe style runs the death test in a newly executed copy of the test binary rather
    // than a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start_with_little_address_space = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        std::size_t vm_kib = 0;
        while (std::getline(status, line))
            if (line.starts_with("VmSize:")) vm_kib = std::stoul(line.substr(7));
        // The limit is the current size plus 4096 KiB (4 MiB), less than the 8 MiB stack the
        // context thread needs; with a VmSize of 200000 kB it becomes 204096 × 1024 bytes.
        rlimit limit{(vm_kib + 4096) * 1024, (vm_kib + 4096) * 1024};
        setrlimit(RLIMIT_AS, &limit);
        std::exit(start(window_closes));
    };
    EXPECT_EXIT(start_with_little_address_space(), ExitedWithCode(101), "^thread 'main' panicked: unable to create thread with 8MiB stack: .+\n$");
}

TEST(Startup, AnExhaustedAllocationNamesItsSizeAndAborts) {
    EXPECT_EXIT(
        {
            std::vector<char> huge(std::size_t{1} << 50);
            std::exit(huge.empty() ? 2 : 3);
        },
        testing::KilledBySignal(SIGABRT), "^memory allocation of 1125899906842624 bytes failed\n$");
}

TEST(Startup, RemovesWhatKilledWritesLeftInTheApplicationData) {
    const auto folder = test::app_data() / "Lessora";
    // Clearing the whole application data folder drops whatever earlier tests in the same
    // temporary home left there.
    std::filesystem::remove_all(test::app_data());
    std::filesystem::create_directories(folder);
    test::kill_a_write_midway(folder / "projects.json");
    ASSERT_EQ(test::names_in(folder).size(), 1u);
    TemporaryFile running(folder);  // a write of a process still running

    EXPECT_EXIT(std::exit(start(window_closes)), ExitedWithCode(0), "^$");
    // The leftover of the killed write is gone; only the file of the still-running test process
    // remains.
    EXPECT_THAT(test::names_in(folder), testing::ElementsAre(running.location().filename()));
}

// A writer killed midway may be a zombie for a while, or for good when its parent never waits.
TEST(Startup, RemovesTheTemporaryFileOfAKilledWriterNotYetReapedAndKeepsARunningWritersFile) {
    const auto folder = test::app_data() / "Lessora";
    std::filesystem::remove_all(test::app_data());
    std::filesystem::create_directories(folder);
    test::WriterProcess running, killed;
    // Each name is built from a writer's process id, so the two files differ only in whose process
    // they name.
    const auto running_file = TemporaryName::of_writer(running.pid(), 0).text();
    std::ofstream(folder / running_file) << "x";
    std::ofstream(folder / TemporaryName::of_writer(killed.pid(), 0).text()) << "x";
    // The killed writer's process id lives on as a zombie, so start-up has to tell it apart from
    // the running writer.
    killed.kill_unreaped();

    EXPECT_EXIT(std::exit(start(window_closes)), ExitedWithCode(0), "^$");
    EXPECT_THAT(test::names_in(folder), testing::ElementsAre(running_file));
}

}  // namespace
}  // namespace lessora
