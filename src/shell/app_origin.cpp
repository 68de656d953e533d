/*
 * Builds the app's own addresses from its scheme and host, and checks with GLib's URI parser
 * whether an address is exactly that origin.
 */
#include "app_origin.hpp"

#include <glib.h>

namespace lessora::shell {

std::string app_origin() { return std::string(app_scheme) + "://" + app_host; }

std::string app_address(std::string_view document) {
  while (!document.empty() && document.front() == '/') document.remove_prefix(1);
  return app_origin() + "/" + std::string(document);
}

bool is_app_origin(const char* address) {
  if (address == nullptr) return false;
  GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return false;
  const char* host = g_uri_get_host(uri);
  // Any explicit port or user part is refused.
  bool same = g_ascii_strcasecmp(g_uri_get_scheme(uri), app_scheme) == 0 && host != nullptr &&
              g_ascii_strcasecmp(host, app_host) == 0 && g_uri_get_port(uri) == -1 &&
              g_uri_get_userinfo(uri) == nullptr;
  g_uri_unref(uri);
  return same;
}

}  // namespace lessora::shell
