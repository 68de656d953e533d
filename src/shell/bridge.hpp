#pragma once
// The invoke bridge: the page scripts put into the app's own documents, and the message handler
// that decides who is calling and hands each call to the dispatcher.
#include <webkit2/webkit2.h>

#include <string>

#include "core/dispatcher.hpp"

namespace lessora::shell {

class Bridge {
 public:
  // `context` must outlive the bridge.
  Bridge(const AppContext& context, const BridgeKey& key, HostServices services);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Adds the scripts (bridge, then opener, then dialog) and the handler to the content manager
  // of `view`, the web view of the window with `window_label`.
  void connect(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label);

 private:
  static gboolean receive(WebKitUserContentManager*, JSCValue* message,
                          WebKitScriptMessageReply* reply, gpointer self);
  Caller caller() const;

  Dispatcher dispatcher_;
  std::string key_text_;
  WebKitWebView* view_ = nullptr;
  std::string window_label_;
};

}  // namespace lessora::shell
