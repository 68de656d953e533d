#include "bridge.hpp"

#include <memory>
#include <string_view>
#include <utility>
#include <variant>

#include "app_origin.hpp"
#include "page_scripts.hpp"

namespace lessora::shell {

namespace {

constexpr const char* handler_name = "lessoraBridge";

std::string replaced(std::string text, std::string_view placeholder, std::string_view value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), value);
    at += value.size();
  }
  return text;
}

// Only documents of the app's own origin get the scripts; the bridge's key stays out of any
// other document, and so does every way to call the host.
void add_script(WebKitUserContentManager* content, const std::string& source) {
  const std::string pattern = app_address("*");
  const gchar* const app_documents[] = {pattern.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, app_documents, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// The page's promise waits on this; it is answered once, on the main loop.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const Answer& answer) {
    nlohmann::json wire = answer.ok() ? nlohmann::json{{"value", *answer.value}}
                                      : nlohmann::json{{"error", answer.error}};
    std::string text = wire.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    JSCValue* value = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

struct Delivery {
  std::shared_ptr<PendingReply> pending;
  Answer answer;
};

// The dispatcher may answer on a worker thread; WebKit is only touched on the main loop.
void deliver_on_main_loop(std::shared_ptr<PendingReply> pending, Answer answer) {
  auto delivery = std::make_unique<Delivery>(Delivery{std::move(pending), std::move(answer)});
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* delivery = static_cast<Delivery*>(data);
        delivery->pending->answer(delivery->answer);
        return G_SOURCE_REMOVE;
      },
      delivery.release(), [](gpointer data) { std::unique_ptr<Delivery>(static_cast<Delivery*>(data)); });
}

}  // namespace

Bridge::Bridge(const AppContext& context, const BridgeKey& key, HostServices services)
    : dispatcher_(context, key, std::move(services)), key_text_(key.text()) {}

void Bridge::connect(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label) {
  view_ = view;
  window_label_ = std::move(window_label);
  std::string bridge(bridge_script);
  bridge = replaced(replaced(std::move(bridge), "@BRIDGE_KEY@", key_text_), "@HANDLER_NAME@", handler_name);
  add_script(content, bridge);
  add_script(content, std::string(opener_script));
  add_script(content, std::string(dialog_script));
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + handler_name;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(receive), this);
}

// The raw handler is visible to every script of every document in the view, so the sender is
// judged here, not by the page scripts: local only while the view shows the app's own origin.
// A frame of another origin inside it lacks the key and is refused by the dispatcher.
Caller Bridge::caller() const {
  return Caller{window_label_, window_label_, is_app_origin(webkit_web_view_get_uri(view_))};
}

gboolean Bridge::receive(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                         gpointer self) {
  auto& bridge = *static_cast<Bridge*>(self);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  gchar* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : g_strdup("");
  auto parsed = parse_call(text, bridge.caller());
  g_free(text);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    pending->answer(Answer::failure(*error));
    return TRUE;
  }
  bridge.dispatcher_.dispatch(std::move(std::get<Call>(parsed)), [pending](Answer answer) mutable {
    // Moved on so that the last reference, and WebKit's reply with it, is dropped on the main loop.
    deliver_on_main_loop(std::move(pending), std::move(answer));
  });
  return TRUE;
}

}  // namespace lessora::shell
