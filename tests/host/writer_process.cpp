/*
 * Starts a child process that blocks reading one pipe and exits once a read returns other than
 * EINTR, so it lives until the parent's write end closes. The destructor closes that end, kills
 * the child and reaps it, while kill_unreaped kills it and waits without reaping.
 */
#include "writer_process.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

namespace lessora::test {

namespace {

char process_state(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    auto name_end = line.rfind(')');
    // The state letter sits two characters after the last ')', which still works when the name
    // itself holds a ')'; '?' comes back when the file is unreadable or too short.
    return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

}  // namespace

WriterProcess::WriterProcess() {
    int ends[2];
    if (::pipe(ends) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) {
        // Only what is safe after a fork in a process with threads.
        ::close(ends[1]);
        char byte;
        while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ends[0]);
    hold_ = ends[1];
}

WriterProcess::~WriterProcess() {
    ::close(hold_);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

void WriterProcess::kill_unreaped() {
    ::kill(pid_, SIGKILL);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(process_state(pid_), 'Z');
}

}  // namespace lessora::test
