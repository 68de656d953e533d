/*
 * Runs the app's single window: it claims the app's data store, builds a WebKit context whose
 * data, cache and downloads go to per-app folders, builds the window and web view from the window
 * definition, connects the bridge, and loads the app's page. The callbacks share one RunState on
 * run_main_window's stack, which outlives gtk_main. When the window is destroyed, end_run stops
 * the store watch and quits the loop. A web process that ends before the first load finishes
 * becomes a setup failure, thrown once the loop has returned. One that ends after the first load
 * brings a warning and a reload of the page.
 */
#include "main_window.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app_origin.hpp"
#include "bridge.hpp"
#include "core/base_directories.hpp"
#include "document_scheme.hpp"
#include "downloads.hpp"
#include "link_opener.hpp"
#include "message_dialogs.hpp"
#include "second_start.hpp"

namespace lessora::shell {

namespace {

// Passed as the first argument of base_directory below.
constexpr int app_data = 14;
constexpr int app_local_data = 15;
constexpr int app_cache = 16;
constexpr int downloads = 7;

// Shared by every signal callback through a pointer. claim is borrowed from run_main_window's
// optional and stays null when there is no store. calls stays 0 when no watch was added.
struct RunState {
  GtkWidget* window = nullptr;
  std::string title;
  std::string page_address;
  bool page_loaded = false;
  std::optional<std::string> setup_failure;
  StoreClaim* claim = nullptr;
  guint calls = 0;  // the watch on the claim's calls
};

// The web view keeps its data (the page's local storage among it) between runs, in the user's
// local application data joined with the app's identifier.
WebKitWebsiteDataManager* new_data_manager(const WindowDefinition& definition,
                                           const std::string& identifier) {
  // Incognito windows keep nothing between runs, and neither data_directory nor the folders below
  // are consulted.
  if (definition.incognito) return webkit_website_data_manager_new_ephemeral();
  // A data_directory in the definition takes precedence over the per-app local data folder.
  const auto data = definition.data_directory
                        ? std::optional<std::filesystem::path>(*definition.data_directory)
                        : base_directory(app_local_data, identifier);
  const auto cache = base_directory(app_cache, identifier);
  // Either folder missing is fatal, even when data_directory was given and only the cache folder
  // is unavailable.
  if (!data || !cache) throw std::runtime_error("Failed to setup app: no folder for the web view's data");
  return webkit_website_data_manager_new("base-data-directory", data->c_str(),
                                         "base-cache-directory", cache->c_str(), nullptr);
}

WebKitWebContext* new_web_context(const AppContext& context) {
  WebKitWebsiteDataManager* data =
      new_data_manager(context.main_window(), context.config.identity.identifier);
  WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data);
  // The web context keeps the manager; this drops only this function's reference.
  g_object_unref(data);
  serve_documents(web_context, *context.documents);
  // Without a Downloads folder of the user's, downloads land in the home folder, as WebKit's own do.
  save_downloads_under_free_names(web_context,
                                  base_directory(downloads, context.config.identity.identifier)
                                      .value_or(std::filesystem::path(g_get_home_dir())),
                                  context.config.identity.product_name);
  // The caller owns this reference; run_main_window releases it after gtk_main returns.
  return web_context;
}

void apply_definition(GtkWindow* window, const WindowDefinition& definition, const IconPixels& icon) {
  gtk_window_set_title(window, definition.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(definition.width),
                              static_cast<int>(definition.height));
  // An explicit position needs both coordinates; with only one set, centering (if asked for)
  // applies instead.
  if (definition.x && definition.y) {
    gtk_window_move(window, static_cast<int>(*definition.x), static_cast<int>(*definition.y));
  } else if (definition.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_resizable(window, definition.resizable);
  gtk_window_set_decorated(window, definition.decorations);
  gtk_window_set_deletable(window, definition.closable);
  gtk_window_set_skip_taskbar_hint(window, definition.skip_taskbar);
  gtk_window_set_keep_above(window, definition.always_on_top);
  gtk_window_set_keep_below(window, definition.always_on_bottom);
  gtk_window_set_accept_focus(window, definition.focusable);
  gtk_window_set_focus_on_map(window, definition.focus);
  if (definition.visible_on_all_workspaces) gtk_window_stick(window);
  if (definition.maximized) gtk_window_maximize(window);
  if (definition.fullscreen) gtk_window_fullscreen(window);

  // The pixbuf borrows the icon's RGBA bytes without copying them, so the icon must outlive the
  // window. Each row is default_icon_size * 4 bytes, e.g. 128 for a 32-pixel icon.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               default_icon_size, default_icon_size,
                                               default_icon_size * 4, nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

WebKitWebView* new_web_view(WebKitWebContext* web_context, WebKitUserContentManager* content,
                            const WindowDefinition& definition, const TestSeams& seams) {
  // The content manager and the automation flag are set here at construction rather than through
  // setters afterwards.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                            "user-content-manager", content,
                                            "is-controlled-by-automation",
                                            seams.controlled_by_automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Unset options leave WebKit's defaults in place.
  if (definition.user_agent) webkit_settings_set_user_agent(settings, definition.user_agent->c_str());
  if (definition.devtools) webkit_settings_set_enable_developer_extras(settings, *definition.devtools);
  return view;
}

// From the window's end on, later starts wait for this program to finish its writes and end.
void end_run(GtkWidget*, gpointer data) {
  auto& state = *static_cast<RunState*>(data);
  // The watch is removed before the claim stops taking calls, so show_on_call cannot fire
  // afterwards; exchange zeroes the id so removal happens only once.
  if (state.calls != 0) g_source_remove(std::exchange(state.calls, 0));
  if (state.claim != nullptr) state.claim->stop_taking_calls();
  // Returns control to run_main_window after its gtk_main call.
  gtk_main_quit();
}

// Runs when the claim's descriptor is readable. The window is raised only when answer_call reports
// true, and the watch stays until end_run removes it.
gboolean show_on_call(gint, GIOCondition, gpointer data) {
  auto& state = *static_cast<RunState*>(data);
  if (state.claim->answer_call()) gtk_window_present(GTK_WINDOW(state.window));
  return G_SOURCE_CONTINUE;
}

void take_calls(RunState& state, StoreClaim* claim) {
  state.claim = claim;
  // A missing claim or a negative descriptor leaves calls at 0, which end_run takes to mean that
  // no watch exists.
  if (claim != nullptr && claim->calls() >= 0) state.calls = g_unix_fd_add(claim->calls(), G_IO_IN, show_on_call, &state);
}

void close_window(WebKitWebView*, gpointer state) {
  // Destroying the window fires "destroy", so end_run finishes the run.
  gtk_widget_destroy(static_cast<RunState*>(state)->window);
}

void note_loaded(WebKitWebView*, WebKitLoadEvent event, gpointer state) {
  // Only a finished load counts, so a process that ends during loading is still treated as a setup
  // failure.
  if (event == WEBKIT_LOAD_FINISHED) static_cast<RunState*>(state)->page_loaded = true;
}

std::string page_stopped_text(WebKitWebProcessTerminationReason reason) {
  // Only the memory-limit reason gets its own wording; every other reason reads as an unexpected
  // end.
  const char* cause = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory" : "ended unexpectedly";
  return std::string("The page stopped (its web process ") + cause +
         ") and is loaded again. Projects saved with \"Save & Exit\" are back on the dashboard; "
         "changes made since the last save are lost.";
}

// A web process that cannot start (or dies before the page is up) leaves no usable window. One that
// ends after the page has shown takes the page with it: the author is told and gets the page again,
// as a new document, with the saved projects read back from the projects file. Should that page
// not show either, the program ends as it does at start.
void note_process_end(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& state = *static_cast<RunState*>(data);
  // Before the page has loaded, the reason is stored and the window destroyed; end_run quits the
  // loop, and run_main_window then throws.
  if (!state.page_loaded) {
    state.setup_failure = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                              ? "the web view's process ran out of memory"
                              : "the web view's process ended before the page was shown";
    gtk_widget_destroy(state.window);
    return;
  }
  // Cleared so that a second crash before the reloaded page finishes loading ends the program as a
  // setup failure.
  state.page_loaded = false;
  // The warning does not block, so the reload below starts while it is still showing.
  show_warning(GTK_WINDOW(state.window), state.title, page_stopped_text(reason));
  webkit_web_view_load_uri(view, state.page_address.c_str());
}

// The lambdas keep the window pointer and a copy of the title, so the window must outlive any call
// the bridge makes through them.
HostServices display_services(GtkWindow* window, const std::string& title) {
  return HostServices{
      .message = [window, title](const std::string& message) { show_message(window, title, message); },
      .confirm =
          [window, title](const std::string& message, std::function<void(bool)> answer) {
            ask_to_confirm(window, title, message, std::move(answer));
          },
      .open_url = open_with_default_handler,
  };
}

}  // namespace

void run_main_window(AppContext context, const BridgeKey& key, const TestSeams& seams) {
  const std::string& title = context.config.identity.product_name;
  // Held until the bridge below has finished its writes.
  std::optional<StoreClaim> claim;
  // The store is claimed only when the app-data folder is known. A start that finds the store held
  // returns here before any window is made.
  if (const auto store = base_directory(app_data, context.config.identity.identifier)) {
    claim = claim_store(*store, title);
    if (!claim) return;
  }
  // Initialised only after the claim, because claim_store may already have initialised GTK to show
  // its warning.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    throw std::runtime_error(std::string("Failed to setup app: cannot open the display \"") +
                             (display != nullptr ? display : "") + "\"");
  }
  const WindowDefinition& definition = context.main_window();
  RunState state;
  state.title = title;
  state.page_address = app_address(definition.url);
  // This may throw before the window exists. The claim is then released by the optional's
  // destructor.
  WebKitWebContext* web_context = new_web_context(context);
  state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  apply_definition(GTK_WINDOW(state.window), definition, *context.default_window_icon);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitWebView* view = new_web_view(web_context, content, definition, seams);
  // Declared after claim, so it is destroyed before the claim is released, letting its writes
  // finish while the store is still held.
  Bridge bridge(context, key, display_services(GTK_WINDOW(state.window), title));
  bridge.connect(view, content, definition.label);
  // The view holds the content manager now, so the local reference is dropped.
  g_object_unref(content);

  gtk_container_add(GTK_CONTAINER(state.window), GTK_WIDGET(view));
  // Registered after the window exists, because show_on_call presents state.window.
  take_calls(state, claim ? &*claim : nullptr);
  g_signal_connect(state.window, "destroy", G_CALLBACK(end_run), &state);
  g_signal_connect(view, "close", G_CALLBACK(close_window), &state);
  g_signal_connect(view, "load-changed", G_CALLBACK(note_loaded), &state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(note_process_end), &state);
  // Runs before the first load so that a test driver sees the page from its start.
  if (seams.prepare) seams.prepare(web_context, view);

  webkit_web_view_load_uri(view, state.page_address.c_str());
  // When the window is not visible the loop still runs, with the page loading in a hidden window.
  if (definition.visible) gtk_widget_show_all(state.window);
  gtk_main();
  g_object_unref(web_context);
  // Thrown only after the loop has returned and the web context has been released.
  if (state.setup_failure) throw std::runtime_error("Failed to setup app: " + *state.setup_failure);
}

}  // namespace lessora::shell
