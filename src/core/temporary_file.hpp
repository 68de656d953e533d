// The temporary file that a replacing write fills before renaming it over
// its target. Its name is short whatever the target's name, and tells which
// process writes it, so that a file left by a killed write can be told from
// one still being written and removed later.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_descriptor.hpp"

namespace lessora {

// ".lessora-<pid>-<start>-<number>.tmp"
struct TemporaryName {
    pid_t pid = 0;
    unsigned long long started = 0;  // the writer's start, in clock ticks after boot
    unsigned long long number = 0;   // tells apart the writer's own temporary files

    std::string text() const;
    static std::optional<TemporaryName> parse(std::string_view name);
    // The name of temporary file `number` that process `pid` writes.
    static TemporaryName of_writer(pid_t pid, unsigned long long number);
    // A name for a new temporary file of this process, unlike every other it has taken.
    static TemporaryName next_of_this_process();

    // Whether the writer has ended: its pid is gone or left to a zombie, or a later process has it.
    bool writer_gone() const;
};

// A new file in `folder`, removed again unless it was put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int open_error() const { return error_; }
    int fd() const { return fd_.get(); }
    const std::filesystem::path& location() const { return path_; }

    // Flushes to disk and closes; 0 on success, errno otherwise.
    int finish();
    void placed() { placed_ = true; }

private:
    std::filesystem::path path_;
    FileDescriptor fd_;
    int error_ = 0;
    bool created_ = false;
    bool placed_ = false;
};

// Removes the temporary files in `folder` whose writer has ended.
void remove_stale_temporary_files(const std::filesystem::path& folder);
// The same in `folder` and in every folder below it.
void remove_stale_temporary_files_below(const std::filesystem::path& folder);

}  // namespace lessora
