#include "download_names.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace lessora::shell {

namespace {

constexpr int max_attempts = 10000;

// The longest start of `text` of at most `max_bytes` that ends between UTF-8 sequences.
std::string_view cut_to(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::size_t longest_name_in(const std::filesystem::path& folder) {
  long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

}  // namespace

std::string plain_file_name(std::string_view suggested) {
  auto slash = suggested.find_last_of('/');
  std::string name(slash == std::string_view::npos ? suggested : suggested.substr(slash + 1));
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

std::string numbered_file_name(std::string_view name, int attempt, std::size_t max_bytes) {
  const std::string number = attempt == 0 ? "" : " (" + std::to_string(attempt) + ")";
  auto dot = name.find_last_of('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot == std::string_view::npos || dot == 0) dot = name.size();
  std::string_view stem = name.substr(0, dot);
  std::string_view extension = name.substr(dot);
  if (number.size() + extension.size() >= max_bytes) {
    stem = name;
    extension = {};
  }
  return std::string(cut_to(stem, max_bytes - std::min(max_bytes, number.size() + extension.size()))) + number +
         std::string(extension);
}

std::optional<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                           std::string_view suggested, std::error_code& error) {
  // A folder that cannot be made says why; "exists" means something other than a folder is there
  // (a file, a link to nowhere), which the first file's own failure names better.
  std::filesystem::create_directories(folder, error);
  if (error && error != std::errc::file_exists) return std::nullopt;
  const std::string name = plain_file_name(suggested);
  const std::size_t longest = longest_name_in(folder);
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    auto path = folder / numbered_file_name(name, attempt, longest);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      error.clear();
      return path;
    }
    error = std::error_code(errno, std::system_category());
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

bool has_room_for(const std::filesystem::path& folder, std::uintmax_t bytes) {
  std::error_code error;
  const auto space = std::filesystem::space(folder, error);
  return error || space.available >= bytes;
}

}  // namespace lessora::shell
