#pragma once
// The answer to one message of the page's bridge: the page's promise for it waits until it is
// given, once, on the main loop.
#include <webkit2/webkit2.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/answer.hpp"

namespace lessora::shell {

class ScriptReply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context);
  ~ScriptReply();
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;

  // A call's answer as JSON text: {"value": ...} or {"error": "..."}.
  void answer(const Answer& answer);
  // A call's text answer that the page is to fetch in `count` pieces: {"pieces": count}.
  void answer_in_pieces(std::size_t count);
  // One piece of such a text, handed over as it stands: no copy, no escaping.
  void answer_piece(std::shared_ptr<const std::string> text, std::string_view piece);
  // Whether the host took a piece of a call's text.
  void answer_taken(bool taken);
  // Rejects the message's promise.
  void fail(const std::string& text);

 private:
  void answer_json(const nlohmann::json& wire);
  void give(JSCValue* value);

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

}  // namespace lessora::shell
