// The Lessora program as its window tests drive it: the same shell, plus what WebKitWebDriver
// needs (the automation switch and a web view it may control), a probe document in the table,
// and a proxy that turns away every address but loopback, so no test waits on the internet.
#include <brotli/encode.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/startup.hpp"
#include "main_window.hpp"

namespace {

using lessora::DocumentTable;

std::vector<std::uint8_t> compressed_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> text{std::istreambuf_iterator<char>(file), {}};
  std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(text.size()));
  size_t size = compressed.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE,
                        text.size(), text.data(), &size, compressed.data());
  compressed.resize(size);
  return compressed;
}

// The program's own documents and the probe, which records what its first script finds.
DocumentTable with_probe(const DocumentTable& documents) {
  static const std::vector<std::uint8_t> probe = compressed_file(LESSORA_TEST_DOCUMENTS "/probe.html");
  DocumentTable::Entries entries;
  for (const auto& [key, bytes] : documents.iterate()) entries.emplace(std::string(key), bytes);
  entries.emplace("/probe.html", std::span<const std::uint8_t>(probe));
  return DocumentTable(std::move(entries));
}

void refuse_outside_addresses(WebKitWebContext* web_context) {
  const gchar* const loopback[] = {"127.0.0.1", "localhost", nullptr};
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new("http://127.0.0.1:9", loopback);
  webkit_website_data_manager_set_network_proxy_settings(
      webkit_web_context_get_website_data_manager(web_context), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);
}

WebKitWebView* hand_over_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void start_session(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Lessora");
  webkit_application_info_set_version(info, 1, 5, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_view), view);
}

void prepare_for_driver(WebKitWebContext* web_context, WebKitWebView* view) {
  refuse_outside_addresses(web_context);
  webkit_web_context_set_automation_allowed(web_context, TRUE);
  g_signal_connect(web_context, "automation-started", G_CALLBACK(start_session), view);
}

}  // namespace

int main(int argc, char** argv) {
  return lessora::process_entry(argc, argv, [](lessora::AppContext context, const lessora::BridgeKey& key) {
    context.documents = std::make_unique<const DocumentTable>(with_probe(*context.documents));
    lessora::shell::TestSeams seams{.controlled_by_automation = true, .prepare = prepare_for_driver};
    lessora::shell::run_main_window(std::move(context), key, seams);
  });
}
