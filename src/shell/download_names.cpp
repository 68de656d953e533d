#include "download_names.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lessora::shell {

namespace {

constexpr int max_attempts = 10000;

}  // namespace

std::string plain_file_name(std::string_view suggested) {
  auto slash = suggested.find_last_of('/');
  std::string name(slash == std::string_view::npos ? suggested : suggested.substr(slash + 1));
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

std::string numbered_file_name(std::string_view name, int attempt) {
  if (attempt == 0) return std::string(name);
  auto dot = name.find_last_of('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot == std::string_view::npos || dot == 0) dot = name.size();
  std::string numbered(name.substr(0, dot));
  numbered += " (" + std::to_string(attempt) + ")";
  numbered += name.substr(dot);
  return numbered;
}

std::optional<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                           std::string_view suggested) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string name = plain_file_name(suggested);
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    auto path = folder / numbered_file_name(name, attempt);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace lessora::shell
