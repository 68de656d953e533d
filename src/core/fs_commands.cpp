/*
 * Carries out the file-system service's read, write, folder and existence commands on paths
 * already checked, turning each system error into an Answer failure with a fixed prefix. Reading
 * opens without following a final link, rejects anything but a regular file before and after
 * opening, and requires the text to be UTF-8. Writing checks the existing file and opens it as a
 * plain write would, writes the old text (when appending) and the new text into a temporary file
 * in the same folder, puts that file in place by rename, or by link for create_new, and then syncs
 * the folder.
 */
#include "core/fs_commands.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/file_descriptor.hpp"
#include "core/temporary_file.hpp"

namespace lessora {

namespace {

using std::filesystem::path;

constexpr std::string_view not_regular = "not a regular file";

// For example "failed to open file at path: ", "/a/b" and "No such file or directory" give "failed
// to open file at path: /a/b with error: No such file or directory".
std::string with_error(const char* what, const path& p, std::string_view error) {
    return std::string(what) + p.string() + " with error: " + std::string(error);
}

std::string system_error(int error) { return std::generic_category().message(error); }

Answer open_failure(const path& p, std::string_view error) {
    return Answer::failure(with_error("failed to open file at path: ", p, error));
}
Answer read_failure(const path& p, std::string_view error) {
    return Answer::failure(with_error("failed to read file as text at path: ", p, error));
}
Answer write_failure(const path& p, int error) {
    return Answer::failure(with_error("failed to write bytes to file at path: ", p, system_error(error)));
}

// O_NOFOLLOW makes a final symbolic link fail with ELOOP instead of being opened; an open
// interrupted by a signal is retried, and -1 with errno set is returned on failure.
int open_file(const path& p, int flags) {
    int fd;
    do fd = ::open(p.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A FIFO, a socket or a device. A folder is not: reading one fails on its own.
bool special(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

// Checked before opening, where opening could block or act, and again once
// open, in case the file was swapped meanwhile.
bool special(const path& p) {
    struct stat status {};
    return ::stat(p.c_str(), &status) == 0 && special(status.st_mode);
}
bool special(const FileDescriptor& fd) {
    struct stat status {};
    return ::fstat(fd.get(), &status) == 0 && special(status.st_mode);
}

// 0 on success, errno otherwise.
int write_all(int fd, std::string_view bytes) {
    // A write may take only part of the bytes; the rest goes out in further calls until nothing is
    // left.
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Appends the whole file to `out`; 0 on success, errno otherwise.
int read_all(int fd, std::string& out) {
    char buffer[65536];
    while (true) {
        // Reads 64 KiB at a time until read returns 0 at the end of the file.
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

// GLib stops at a NUL byte, which is a character like any other here.
bool valid_utf8(std::string_view text) {
    // For "a\0b", "a" and then "b" are validated, and the NUL between them is skipped as valid.
    while (true) {
        auto nul = text.find('\0');
        auto part = text.substr(0, nul);
        if (!g_utf8_validate(part.data(), static_cast<gssize>(part.size()), nullptr)) return false;
        if (nul == std::string_view::npos) return true;
        text.remove_prefix(nul + 1);
    }
}

// Flushes the folder so that the name put there by rename or link is on disk; a folder that cannot
// be opened is left as it is and the sync's result is not checked.
void sync_folder(const path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

}  // namespace

Answer open_failure(const path& file, int error) { return open_failure(file, system_error(error)); }

Answer directory_failure(const path& folder, int error) {
    return Answer::failure(with_error("failed to create directory at path: ", folder, system_error(error)));
}

Answer existence_failure(const path& p, int error) {
    return Answer::failure(with_error("failed to check existence of path: ", p, system_error(error)));
}

Answer read_text_file(const path& file) {
    if (special(file)) return open_failure(file, not_regular);
    // O_NONBLOCK does not change reading a regular file but keeps open from waiting on a FIFO put
    // in place after the check above.
    FileDescriptor fd(open_file(file, O_RDONLY | O_NONBLOCK));
    if (!fd) return open_failure(file, errno);
    if (special(fd)) return open_failure(file, not_regular);
    std::string text;
    if (int error = read_all(fd.get(), text)) return read_failure(file, system_error(error));
    if (!valid_utf8(text)) return read_failure(file, "stream did not contain valid UTF-8");
    return Answer::of(std::move(text));
}

Answer write_text_file(const path& file, std::string_view contents, WriteOptions options) {
    struct stat old {};
    // lstat looks at the path itself, not where a link leads; any error other than a missing file
    // is an open failure.
    bool exists = ::lstat(file.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return open_failure(file, errno);
    if (exists && S_ISLNK(old.st_mode)) return open_failure(file, ELOOP);  // a link left unresolved: dangling
    if (exists && S_ISDIR(old.st_mode)) return open_failure(file, EISDIR);
    if (exists && special(old.st_mode)) return open_failure(file, not_regular);
    if (exists && options.create_new) return open_failure(file, EEXIST);
    // A missing file is refused only when both create and create_new are off.
    if (!exists && !options.create && !options.create_new) return open_failure(file, ENOENT);

    std::string previous;
    if (exists) {
        // Opened as a plain write would open it, so that what that refuses is refused here too.
        FileDescriptor original(open_file(file, (options.append ? O_RDWR : O_WRONLY) | O_NONBLOCK));
        if (!original) return open_failure(file, errno);
        if (special(original)) return open_failure(file, not_regular);
        // Appending keeps the old text, read here through the same descriptor, which is why append
        // opens for reading and writing.
        if (options.append)
            if (int error = read_all(original.get(), previous)) return open_failure(file, error);
    }

    remove_stale_temporary_files(file.parent_path());
    TemporaryFile temporary(file.parent_path());
    if (int error = temporary.open_error()) return open_failure(file, error);
    // The replacement takes on the old file's permission bits, set-ID and sticky bits included;
    // otherwise the rename would leave the temporary file's own mode in place.
    if (exists && ::fchmod(temporary.fd(), old.st_mode & 07777) != 0) return write_failure(file, errno);
    // previous is empty unless appending, so a replace writes only the new contents.
    if (int error = write_all(temporary.fd(), previous)) return write_failure(file, error);
    if (int error = write_all(temporary.fd(), contents)) return write_failure(file, error);
    if (int error = temporary.finish()) return write_failure(file, error);

    // createNew links the finished file into place, which fails if a file appeared meanwhile.
    bool put = options.create_new ? ::link(temporary.location().c_str(), file.c_str()) == 0
                                  : ::rename(temporary.location().c_str(), file.c_str()) == 0;
    // A file that appeared before the link is reported as an open failure, like the earlier
    // create_new refusal; any other failure is a write failure.
    if (!put) return options.create_new && errno == EEXIST ? open_failure(file, errno) : write_failure(file, errno);
    // After rename the temporary name no longer exists; after link it still does, so placed() is
    // called only for rename.
    if (!options.create_new) temporary.placed();
    sync_folder(file.parent_path());
    return Answer::of(nullptr);
}

Answer make_directory(const path& folder, bool recursive) {
    if (!recursive) {
        // mkdir fails when the parent is missing or anything is already at the path; the mode 0777
        // is narrowed by the process's umask.
        if (::mkdir(folder.c_str(), 0777) != 0) return directory_failure(folder, errno);
        return Answer::of(nullptr);
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return directory_failure(folder, error.value());
    // A path already taken by something other than a folder is reported as EEXIST.
    if (!std::filesystem::is_directory(folder, error)) return directory_failure(folder, EEXIST);
    return Answer::of(nullptr);
}

Answer path_exists(const path& p) {
    std::error_code error;
    // symlink_status does not follow a final link, so a dangling link counts as present; a missing
    // path is a false answer, not a failure.
    auto status = std::filesystem::symlink_status(p, error);
    if (error && error != std::errc::no_such_file_or_directory) return existence_failure(p, error.value());
    return Answer::of(std::filesystem::exists(status));
}

}  // namespace lessora
