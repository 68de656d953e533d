/*
 * Turns a request path into the document-table keys to try in turn, and picks a content type from
 * a key's extension.
 */
#include "document_lookup.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace lessora::shell {

std::vector<std::string> document_keys_for(std::string_view request_path) {
  while (!request_path.empty() && request_path.front() == '/') request_path.remove_prefix(1);
  // An empty path, such as "/", becomes "index.html".
  std::string path = request_path.empty() ? "index.html" : std::string(request_path);
  // The last key is the fallback. For example, "editor" tries "/editor", "/editor.html",
  // "/editor/index.html" and then "/index.html".
  return {"/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html"};
}

std::string content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> types{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".wasm", "application/wasm"},
  }};
  auto slash = key.find_last_of('/');
  // Only the last path segment counts, so a dot in a folder name, as in "a.b/readme", gives no
  // extension.
  auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string extension(name.substr(dot));
  // Lowercased so that ".PNG" matches ".png".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, type] : types) {
    if (known == extension) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace lessora::shell
