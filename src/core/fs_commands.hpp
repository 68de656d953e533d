// The file-system service's commands, acting on paths the scopes already
// permitted. They read and write regular files only: a FIFO or a device could
// block the worker, or act on being opened. A replaced file is never left
// half-written: the new text goes to a temporary file beside it, is flushed to
// disk and renamed over the old one; what a plain write would refuse (a
// read-only file) is refused before that.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/answer.hpp"

namespace lessora {

struct WriteOptions {
    bool append = false;      // add to the end instead of replacing
    bool create = true;       // a missing file is created (its folder is not)
    bool create_new = false;  // fail when the file exists
};

Answer read_text_file(const std::filesystem::path& file);
Answer write_text_file(const std::filesystem::path& file, std::string_view contents, WriteOptions options);
Answer make_directory(const std::filesystem::path& folder, bool recursive);
// True when anything is at the path, a dangling link included.
Answer path_exists(const std::filesystem::path& p);

// "failed to open file at path: ...", "failed to create directory at path: ..." and
// "failed to check existence of path: ...", also for a path that the system could not resolve
// (a name too long, a loop of links).
Answer open_failure(const std::filesystem::path& file, int error);
Answer directory_failure(const std::filesystem::path& folder, int error);
Answer existence_failure(const std::filesystem::path& p, int error);

}  // namespace lessora
