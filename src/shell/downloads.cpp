#include "downloads.hpp"

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "core/temporary_file.hpp"
#include "download_names.hpp"
#include "message_dialogs.hpp"

namespace lessora::shell {

namespace {

constexpr const char* files_key = "lessora-download-files";

struct DownloadPlace {
  std::filesystem::path folder;
  std::string title;  // of the dialogs that tell a failure
};

// WebKit writes over a destination that exists by removing it and making a new file: its name
// would be free for a moment, to a second download of the same name, and hold half a file until
// the end. So the download is written under a temporary name beside its reserved, empty file,
// and renamed over it once whole.
struct DownloadFiles {
  std::filesystem::path reserved;
  std::filesystem::path partial;
};

DownloadFiles* files_of(WebKitDownload* download) {
  return static_cast<DownloadFiles*>(g_object_get_data(G_OBJECT(download), files_key));
}

// Once a download has ended, nothing more is done with its files.
void forget_files(WebKitDownload* download) {
  g_object_set_data(G_OBJECT(download), files_key, nullptr);
}

void remove_files(const DownloadFiles& files) {
  g_remove(files.partial.c_str());
  g_remove(files.reserved.c_str());
}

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

// A failed download leaves nothing behind, neither the reserved empty file nor a part.
void end_failed(WebKitDownload* download, GError* error, gpointer data) {
  const DownloadFiles* files = files_of(download);
  if (files == nullptr) return;
  remove_files(*files);
  const std::string name = display_name(files->reserved.filename());
  forget_files(download);
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  const auto& place = *static_cast<const DownloadPlace*>(data);
  tell_failure(download, place, name, failure_reason(download, error, place.folder));
}

// Also emitted after "failed", which has forgotten the files by then.
void put_in_place(WebKitDownload* download, gpointer data) {
  const DownloadFiles* files = files_of(download);
  if (files == nullptr) return;
  std::error_code error;
  std::filesystem::rename(files->partial, files->reserved, error);
  if (error) {
    remove_files(*files);
    tell_failure(download, *static_cast<const DownloadPlace*>(data), display_name(files->reserved.filename()),
                 error.message());
  }
  forget_files(download);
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
  auto files = std::make_unique<DownloadFiles>(
      DownloadFiles{*path, place.folder / lessora::TemporaryName::next_of_this_process().text()});
  const std::string partial = files->partial;
  g_object_set_data_full(G_OBJECT(download), files_key, files.release(),
                         [](gpointer files) { std::unique_ptr<DownloadFiles>(static_cast<DownloadFiles*>(files)); });
  connect_with_place(download, "failed", G_CALLBACK(end_failed), place);
  connect_with_place(download, "finished", G_CALLBACK(put_in_place), place);
  gchar* uri = g_filename_to_uri(partial.c_str(), nullptr, nullptr);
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
