// The Lessora program as its window tests drive it: the same shell, plus what WebKitWebDriver
// needs (the automation switch and a web view it may control), a probe document in the table,
// and a proxy that turns away every address but loopback, so no test waits on the internet. A test
// that names a proxy of its own (LESSORA_TEST_PROXY) gets outside addresses through it instead,
// with its certificate (LESSORA_TEST_CERTIFICATE) trusted for the host names the certificate holds.
#include <brotli/encode.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// Loopback addresses always go direct; nothing listens on port 9, so the default proxy refuses.
void route_outside_addresses(WebKitWebContext* web_context, const char* proxy_address) {
  const gchar* const loopback[] = {"127.0.0.1", "localhost", nullptr};
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(proxy_address, loopback);
  webkit_website_data_manager_set_network_proxy_settings(
      webkit_web_context_get_website_data_manager(web_context), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);
}

void trust_test_certificate(WebKitWebContext* web_context, const char* file) {
  GError* error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(file, &error);
  if (certificate == nullptr) {
    std::string message = std::string("cannot read the test certificate: ") + error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
  GPtrArray* names = g_tls_certificate_get_dns_names(certificate);
  for (guint i = 0; names != nullptr && i < names->len; i++) {
    auto* name = static_cast<GBytes*>(g_ptr_array_index(names, i));
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(name, &size));
    webkit_web_context_allow_tls_certificate_for_host(web_context, certificate, std::string(bytes, size).c_str());
  }
  if (names != nullptr) g_ptr_array_unref(names);
  g_object_unref(certificate);
}

void choose_outside_route(WebKitWebContext* web_context) {
  const char* proxy = std::getenv("LESSORA_TEST_PROXY");
  if (proxy == nullptr) {
    route_outside_addresses(web_context, "http://127.0.0.1:9");
    return;
  }
  route_outside_addresses(web_context, proxy);
  if (const char* certificate = std::getenv("LESSORA_TEST_CERTIFICATE")) trust_test_certificate(web_context, certificate);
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
  choose_outside_route(web_context);
  webkit_web_context_set_automation_allowed(web_context, TRUE);
  g_signal_connect(web_context, "automation-started", G_CALLBACK(start_session), view);
}

// The driver starts the program, so a test learns its exit code from the file LESSORA_TEST_EXIT_FILE
// names, when it names one; and its process id, which a program that ends at once may never have
// shown the test among the driver's children.
void report_exit(int code) {
  const char* file = std::getenv("LESSORA_TEST_EXIT_FILE");
  if (file == nullptr) return;
  // Put in place whole, so that a test never reads it half-written.
  const std::string part = std::string(file) + ".part";
  std::ofstream(part) << nlohmann::json{{"code", code}, {"pid", ::getpid()}} << "\n";
  std::rename(part.c_str(), file);
}

}  // namespace

int main(int argc, char** argv) {
  const int code = lessora::process_entry(argc, argv, [](lessora::AppContext context, const lessora::BridgeKey& key) {
    context.documents = std::make_unique<const DocumentTable>(with_probe(*context.documents));
    lessora::shell::TestSeams seams{.controlled_by_automation = true, .prepare = prepare_for_driver};
    lessora::shell::run_main_window(std::move(context), key, seams);
  });
  report_exit(code);
  return code;
}
