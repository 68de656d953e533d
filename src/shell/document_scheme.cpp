/*
 * Registers the app's scheme on a web context and answers each request from the document table. A
 * request of another origin, or one whose path matches no key, gets a plain-text 404. A found
 * document gets a 200 with the content type of the key that matched. Every response names the
 * app's origin in Access-Control-Allow-Origin.
 */
#include "document_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "app_origin.hpp"
#include "document_lookup.hpp"

namespace lessora::shell {

namespace {

// The caller keeps its reference to body and releases it after this returns.
void finish(WebKitURISchemeRequest* request, int status, const std::string& content_type,
            GBytes* body) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", app_origin().c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void answer_not_found(WebKitURISchemeRequest* request) {
  static const char text[] = "Not Found";
  // Static bytes are not copied; the size leaves out the terminating NUL.
  GBytes* body = g_bytes_new_static(text, sizeof text - 1);
  finish(request, SOUP_STATUS_NOT_FOUND, "text/plain", body);
  g_bytes_unref(body);
}

void answer_request(WebKitURISchemeRequest* request, gpointer table) {
  const auto& documents = *static_cast<const DocumentTable*>(table);
  // An address with a port, a user part or another host is refused before any lookup.
  if (!is_app_origin(webkit_uri_scheme_request_get_uri(request))) {
    answer_not_found(request);
    return;
  }
  // The first key present wins. For example, "/about" with no "/about" key is served from
  // "/about.html" as text/html.
  for (const auto& key : document_keys_for(webkit_uri_scheme_request_get_path(request))) {
    auto document = documents.get(key);
    if (!document) continue;
    GBytes* body = g_bytes_new(document->data(), document->size());
    finish(request, SOUP_STATUS_OK, content_type_for(key), body);
    g_bytes_unref(body);
    return;
  }
  answer_not_found(request);
}

}  // namespace

void serve_documents(WebKitWebContext* web_context, const DocumentTable& documents) {
  // The table is passed as user data with no destroy function, so the table must outlive the
  // context. It is only read.
  webkit_web_context_register_uri_scheme(web_context, app_scheme, answer_request,
                                         const_cast<DocumentTable*>(&documents), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // Marks the scheme as secure and as allowed for CORS requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, app_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app_scheme);
}

}  // namespace lessora::shell
