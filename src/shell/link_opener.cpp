/*
 * Opens a URL in its default handler using the default display's launch context; returns nothing
 * on success, else the error message or "no handler".
 */
#include "link_opener.hpp"

#include <gtk/gtk.h>

namespace lessora::shell {

std::optional<std::string> open_with_default_handler(const std::string& url) {
  GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gdk_display_get_default());
  GError* error = nullptr;
  gboolean started = g_app_info_launch_default_for_uri(url.c_str(), G_APP_LAUNCH_CONTEXT(launch), &error);
  // The launch context is released whether or not the launch started.
  g_object_unref(launch);
  if (started) return std::nullopt;
  std::string reason = error != nullptr ? error->message : "no handler";
  g_clear_error(&error);
  return reason;
}

}  // namespace lessora::shell
