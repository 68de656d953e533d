/*
 * Helpers that read files, list folders and cut a write short. kill_a_write_midway runs
 * write_until_killed in a death-test child, where a 64 KiB file-size limit stops a 1 MiB write
 * with SIGXFSZ.
 */
#include "file_helpers.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "core/fs_commands.hpp"

namespace lessora::test {

namespace {

void write_until_killed(const std::filesystem::path& file) {
    prctl(PR_SET_DUMPABLE, 0);  // no core file
    // The default action lets SIGXFSZ kill the child, which the death test requires.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    write_text_file(file, std::string(1024 * 1024, 'y'), {});
    // Reached only if the write survived the limit; the death test then fails.
    std::exit(0);
}

}  // namespace

std::string contents_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void kill_a_write_midway(const std::filesystem::path& file) {
    EXPECT_EXIT(write_until_killed(file), testing::KilledBySignal(SIGXFSZ), "");
}

}  // namespace lessora::test
