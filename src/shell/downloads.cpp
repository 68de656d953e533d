#include "downloads.hpp"

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "download_names.hpp"
#include "message_dialogs.hpp"

namespace lessora::shell {

namespace {

constexpr const char* reserved_path_key = "lessora-reserved-path";

struct DownloadPlace {
  std::filesystem::path folder;
  std::string title;  // of the dialogs that tell a failure
};

// Each handler owns its copy of the place: a download may end after the web context has gone.
void connect_with_place(gpointer instance, const char* signal, GCallback handler, const DownloadPlace& place) {
  g_signal_connect_data(instance, signal, handler, std::make_unique<DownloadPlace>(place).release(),
                        [](gpointer data, GClosure*) { std::unique_ptr<DownloadPlace>(static_cast<DownloadPlace*>(data)); },
                        G_CONNECT_DEFAULT);
}

std::string display_name(const std::filesystem::path& path) {
  gchar* shown = g_filename_display_name(path.c_str());
  std::string text(shown);
  g_free(shown);
  return text;
}

GtkWindow* window_of(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

// The page cannot tell whether its download was saved, so the host says so when it was not.
void tell_failure(WebKitDownload* download, const DownloadPlace& place, const std::string& name,
                  const std::string& reason) {
  const std::string text = "The download \"" + name + "\" could not be saved in the folder \"" +
                           display_name(place.folder) + "\": " + reason +
                           ". Nothing of it was kept there; check the folder and try again.";
  std::cerr << "Lessora: " << text << "\n";
  show_warning(window_of(download), place.title, text);
}

// The web view reports a file it could not write as a cancelled load, without the system's reason.
// The usual one, a full disk, shows once the part is gone: the whole file does not fit in the folder.
std::string failure_reason(WebKitDownload* download, const GError* error, const std::filesystem::path& folder) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 length = response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) && !has_room_for(folder, length))
    return std::make_error_code(std::errc::no_space_on_device).message();
  return error->message;
}

// A failed download leaves nothing behind under its name, neither the reserved empty file nor a part.
void end_failed(WebKitDownload* download, GError* error, gpointer data) {
  auto* path = static_cast<const char*>(g_object_get_data(G_OBJECT(download), reserved_path_key));
  if (path == nullptr) return;
  g_remove(path);
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  const auto& place = *static_cast<const DownloadPlace*>(data);
  tell_failure(download, place, display_name(std::filesystem::path(path).filename()),
               failure_reason(download, error, place.folder));
}

gboolean choose_destination(WebKitDownload* download, gchar* suggested_name, gpointer data) {
  const auto& place = *static_cast<const DownloadPlace*>(data);
  const char* suggested = suggested_name != nullptr ? suggested_name : "";
  std::error_code error;
  auto path = reserve_download_file(place.folder, suggested, error);
  if (!path) {
    webkit_download_cancel(download);
    tell_failure(download, place, display_name(plain_file_name(suggested)), error.message());
    return TRUE;
  }
  g_object_set_data_full(G_OBJECT(download), reserved_path_key, g_strdup(path->c_str()), g_free);
  connect_with_place(download, "failed", G_CALLBACK(end_failed), place);
  // The file there is our own empty reservation.
  webkit_download_set_allow_overwrite(download, TRUE);
  gchar* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void watch_download(WebKitWebContext*, WebKitDownload* download, gpointer place) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(choose_destination), place);
}

}  // namespace

void save_downloads_under_free_names(WebKitWebContext* web_context, std::filesystem::path folder, std::string title) {
  connect_with_place(web_context, "download-started", G_CALLBACK(watch_download),
                     DownloadPlace{std::move(folder), std::move(title)});
}

}  // namespace lessora::shell
