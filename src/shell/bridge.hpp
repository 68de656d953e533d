#pragma once
// The invoke bridge: the page scripts put into the app's own documents, and the message handler
// that decides who is calling, takes in long texts piece by piece, hands each call to the
// dispatcher and gives long text answers back in pieces.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "core/dispatcher.hpp"
#include "core/transfers.hpp"

namespace lessora::shell {

class ScriptReply;

class Bridge {
 public:
  // `context` must outlive the bridge.
  Bridge(const AppContext& context, const BridgeKey& key, HostServices services);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Adds the scripts (bridge, then opener, then dialog) and the handler to the content manager
  // of `view`, the web view of the window with `window_label`.
  void connect(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label);

 private:
  static gboolean receive(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                          gpointer self);
  static void forget_transfers(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  void take_call(JSCValue* message, std::shared_ptr<ScriptReply> reply);
  void take_piece(JSCValue* message, ScriptReply& reply);
  void give_piece(JSCValue* message, ScriptReply& reply);
  void run(Call call, std::shared_ptr<ScriptReply> reply);
  Reply answer_to(const Call& call, std::shared_ptr<ScriptReply> reply) const;
  Caller caller() const;

  Dispatcher dispatcher_;
  BridgeKey key_;
  WebKitWebView* view_ = nullptr;
  std::string window_label_;
  std::shared_ptr<Transfers> transfers_;
};

}  // namespace lessora::shell
