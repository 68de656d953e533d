#include "core/fs_commands.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include "core/file_descriptor.hpp"

namespace lessora {

namespace {

using std::filesystem::path;

std::string with_error(const char* what, const path& p, int error) {
    return std::string(what) + p.string() + " with error: " + std::generic_category().message(error);
}

Answer open_failure(const path& p, int error) { return Answer::failure(with_error("failed to open file at path: ", p, error)); }
Answer read_failure(const path& p, int error) {
    return Answer::failure(with_error("failed to read file as text at path: ", p, error));
}
Answer write_failure(const path& p, int error) {
    return Answer::failure(with_error("failed to write bytes to file at path: ", p, error));
}

int open_file(const path& p, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(p.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// 0 on success, errno otherwise.
int write_all(int fd, std::string_view bytes) {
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
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

// A new file beside the target, removed again unless it was put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(const path& target) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 8 && !fd_; ++attempt) {
            path_ = target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) +
                                            "-" + std::to_string(counter++) + ".tmp");
            fd_ = FileDescriptor(open_file(path_, O_WRONLY | O_CREAT | O_EXCL, 0666));
            if (!fd_ && errno != EEXIST) break;
        }
        error_ = fd_ ? 0 : errno;
    }
    ~TemporaryFile() {
        if (!placed_) ::unlink(path_.c_str());
    }

    int open_error() const { return error_; }
    int fd() const { return fd_.get(); }
    const path& location() const { return path_; }

    // Flushes to disk and closes; 0 on success, errno otherwise.
    int finish() {
        if (::fsync(fd_.get()) != 0) return errno;
        if (fd_.close() != 0) return errno;
        return 0;
    }
    void placed() { placed_ = true; }

private:
    path path_;
    FileDescriptor fd_;
    int error_ = 0;
    bool placed_ = false;
};

void sync_folder(const path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

}  // namespace

Answer read_text_file(const path& file) {
    FileDescriptor fd(open_file(file, O_RDONLY));
    if (!fd) return open_failure(file, errno);
    std::string text;
    if (int error = read_all(fd.get(), text)) return read_failure(file, error);
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return Answer::failure("failed to read file as text at path: " + file.string() +
                               " with error: stream did not contain valid UTF-8");
    return Answer::of(std::move(text));
}

Answer write_text_file(const path& file, std::string_view contents, WriteOptions options) {
    struct stat old {};
    bool exists = ::lstat(file.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return open_failure(file, errno);
    if (exists && S_ISLNK(old.st_mode)) return open_failure(file, ELOOP);  // a link left unresolved: dangling
    if (exists && S_ISDIR(old.st_mode)) return open_failure(file, EISDIR);
    if (exists && options.create_new) return open_failure(file, EEXIST);
    if (!exists && !options.create && !options.create_new) return open_failure(file, ENOENT);

    TemporaryFile temporary(file);
    if (int error = temporary.open_error()) return open_failure(file, error);
    if (exists && ::fchmod(temporary.fd(), old.st_mode & 07777) != 0) return write_failure(file, errno);

    if (exists && options.append) {
        FileDescriptor original(open_file(file, O_RDONLY));
        if (!original) return open_failure(file, errno);
        std::string previous;
        if (int error = read_all(original.get(), previous)) return open_failure(file, error);
        if (int error = write_all(temporary.fd(), previous)) return write_failure(file, error);
    }
    if (int error = write_all(temporary.fd(), contents)) return write_failure(file, error);
    if (int error = temporary.finish()) return write_failure(file, error);

    // createNew links the finished file into place, which fails if a file appeared meanwhile.
    bool put = options.create_new ? ::link(temporary.location().c_str(), file.c_str()) == 0
                                  : ::rename(temporary.location().c_str(), file.c_str()) == 0;
    if (!put) return options.create_new && errno == EEXIST ? open_failure(file, errno) : write_failure(file, errno);
    if (!options.create_new) temporary.placed();
    sync_folder(file.parent_path());
    return Answer::of(nullptr);
}

Answer make_directory(const path& folder, bool recursive) {
    auto failure = [&](int error) {
        return Answer::failure(with_error("failed to create directory at path: ", folder, error));
    };
    if (!recursive) {
        if (::mkdir(folder.c_str(), 0777) != 0) return failure(errno);
        return Answer::of(nullptr);
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return failure(error.value());
    if (!std::filesystem::is_directory(folder, error)) return failure(EEXIST);
    return Answer::of(nullptr);
}

Answer path_exists(const path& p) {
    std::error_code error;
    auto status = std::filesystem::symlink_status(p, error);
    if (error && error != std::errc::no_such_file_or_directory)
        return Answer::failure(with_error("failed to check existence of path: ", p, error.value()));
    return Answer::of(std::filesystem::exists(status));
}

}  // namespace lessora
