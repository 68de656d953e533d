#include "core/temporary_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

namespace lessora {

namespace {

using std::filesystem::path;

constexpr std::string_view prefix = ".lessora-";
constexpr std::string_view suffix = ".tmp";

struct ProcessStat {
    char state = 0;                // field 3: Z or X once it has ended, reaped or not
    unsigned long long start = 0;  // field 22, in clock ticks after boot
};

// What /proc/<pid>/stat tells; none when there is no such process to see.
std::optional<ProcessStat> process_stat(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The command name (field 2) may hold spaces and parentheses; the fields after it do not.
    auto name_end = line.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(name_end + 1));
    ProcessStat stat;
    std::string skipped;
    fields >> stat.state;
    for (int field = 4; field < 22; ++field) fields >> skipped;
    if (!(fields >> stat.start)) return std::nullopt;
    return stat;
}

// Takes a decimal number off the front of `text`.
std::optional<unsigned long long> take_number(std::string_view& text) {
    unsigned long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool take_dash(std::string_view& text) {
    if (!text.starts_with('-')) return false;
    text.remove_prefix(1);
    return true;
}

int create_new_file(const path& p) {
    int fd;
    do fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void remove_if_stale(const std::filesystem::directory_entry& entry) {
    auto name = TemporaryName::parse(entry.path().filename().native());
    if (!name) return;
    std::error_code error;
    if (entry.symlink_status(error).type() != std::filesystem::file_type::regular) return;
    if (name->writer_gone()) std::filesystem::remove(entry.path(), error);
}

}  // namespace

std::string TemporaryName::text() const {
    return std::string(prefix) + std::to_string(pid) + "-" + std::to_string(started) + "-" + std::to_string(number) +
           std::string(suffix);
}

std::optional<TemporaryName> TemporaryName::parse(std::string_view name) {
    if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    auto pid = take_number(name);
    if (!pid || !take_dash(name)) return std::nullopt;
    auto started = take_number(name);
    if (!started || !take_dash(name)) return std::nullopt;
    auto number = take_number(name);
    // kill() would take a pid of 0 for the process group.
    if (!number || !name.empty() || *pid == 0 || *pid > INT_MAX) return std::nullopt;
    return TemporaryName{static_cast<pid_t>(*pid), *started, *number};
}

TemporaryName TemporaryName::of_writer(pid_t pid, unsigned long long number) {
    auto process = process_stat(pid);
    return TemporaryName{pid, process ? process->start : 0, number};
}

TemporaryName TemporaryName::next_of_this_process() {
    static std::atomic<unsigned long long> counter{0};
    return of_writer(::getpid(), counter++);
}

bool TemporaryName::writer_gone() const {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    auto process = process_stat(pid);
    if (!process) return false;
    // A writer killed midway stays a zombie until its parent reaps it, which may be never.
    if (process->state == 'Z' || process->state == 'X') return true;
    // A writer that could not read its own start is taken to be the process with its pid.
    return started != 0 && process->start != started;
}

TemporaryFile::TemporaryFile(const path& folder) {
    for (int attempt = 0; attempt < 8 && !fd_; ++attempt) {
        path_ = folder / TemporaryName::next_of_this_process().text();
        fd_ = FileDescriptor(create_new_file(path_));
        if (!fd_ && errno != EEXIST) break;
    }
    error_ = fd_ ? 0 : errno;
    created_ = static_cast<bool>(fd_);
}

TemporaryFile::~TemporaryFile() {
    if (created_ && !placed_) ::unlink(path_.c_str());
}

int TemporaryFile::finish() {
    if (::fsync(fd_.get()) != 0) return errno;
    if (fd_.close() != 0) return errno;
    return 0;
}

void remove_stale_temporary_files(const path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        remove_if_stale(*entry);
}

void remove_stale_temporary_files_below(const path& folder) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator
             entry(folder, std::filesystem::directory_options::skip_permission_denied, error),
         end;
         !error && entry != end; entry.increment(error))
        remove_if_stale(*entry);
}

}  // namespace lessora
