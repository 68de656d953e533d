#include "downloads.hpp"

#include <glib/gstdio.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "download_names.hpp"

namespace lessora::shell {

namespace {

constexpr const char* reserved_path_key = "lessora-reserved-path";

// A failed download leaves nothing behind under its name, neither the reserved empty file nor a part.
void remove_reserved_file(WebKitDownload* download, GError*, gpointer) {
  auto* path = static_cast<const char*>(g_object_get_data(G_OBJECT(download), reserved_path_key));
  if (path != nullptr) g_remove(path);
}

gboolean choose_destination(WebKitDownload* download, gchar* suggested_name, gpointer data) {
  const auto& folder = *static_cast<const std::filesystem::path*>(data);
  const char* suggested = suggested_name != nullptr ? suggested_name : "";
  auto path = reserve_download_file(folder, suggested);
  if (!path) {
    std::cerr << "Lessora: no free file name for the download \"" << suggested << "\" in " << folder << "\n";
    webkit_download_cancel(download);
    return TRUE;
  }
  g_object_set_data_full(G_OBJECT(download), reserved_path_key, g_strdup(path->c_str()), g_free);
  g_signal_connect(download, "failed", G_CALLBACK(remove_reserved_file), nullptr);
  // The file there is our own empty reservation.
  webkit_download_set_allow_overwrite(download, TRUE);
  gchar* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void watch_download(WebKitWebContext*, WebKitDownload* download, gpointer folder) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(choose_destination), folder);
}

}  // namespace

void save_downloads_under_free_names(WebKitWebContext* web_context, std::filesystem::path folder) {
  auto owned = std::make_unique<std::filesystem::path>(std::move(folder));
  g_signal_connect_data(web_context, "download-started", G_CALLBACK(watch_download), owned.release(),
                        [](gpointer data, GClosure*) {
                          std::unique_ptr<std::filesystem::path>(static_cast<std::filesystem::path*>(data));
                        },
                        G_CONNECT_DEFAULT);
}

}  // namespace lessora::shell
