/*
 * Wraps a WebKit script-message reply and its JavaScript context, holding a reference to each for
 * the object's life. Each public method builds one JSC value, either a JSON string, a boolean or a
 * text piece, and give hands it to the reply and then drops its own reference. fail rejects the
 * page's promise instead.
 */
#include "script_reply.hpp"

#include <utility>

namespace lessora::shell {

namespace {

// Holds the text while the page's copy of a piece is being made.
void release_text(gpointer holder) {
  // The temporary unique_ptr deletes the heap-held shared_ptr, dropping one reference to the text
  // once GLib frees the bytes.
  std::unique_ptr<std::shared_ptr<const std::string>>(static_cast<std::shared_ptr<const std::string>*>(holder));
}

}  // namespace

ScriptReply::ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

ScriptReply::~ScriptReply() {
  webkit_script_message_reply_unref(reply_);
  g_object_unref(context_);
}

void ScriptReply::answer(const Answer& answer) {
  answer_json(answer.ok() ? nlohmann::json{{"value", *answer.value}} : nlohmann::json{{"error", answer.error}});
}

void ScriptReply::answer_in_pieces(std::size_t count) { answer_json({{"pieces", count}}); }

void ScriptReply::answer_piece(std::shared_ptr<const std::string> text, std::string_view piece) {
  auto holder = std::make_unique<std::shared_ptr<const std::string>>(std::move(text));
  // The bytes point straight into the shared text, and the holder keeps that text alive until GLib
  // calls release_text.
  GBytes* bytes = g_bytes_new_with_free_func(piece.data(), piece.size(), release_text, holder.release());
  give(jsc_value_new_string_from_bytes(context_, bytes));
  g_bytes_unref(bytes);
}

void ScriptReply::answer_taken(bool taken) { give(jsc_value_new_boolean(context_, taken)); }

void ScriptReply::fail(const std::string& text) { webkit_script_message_reply_return_error_message(reply_, text.c_str()); }

void ScriptReply::answer_json(const nlohmann::json& wire) {
  // Invalid UTF-8 is replaced rather than making dump throw.
  std::string text = wire.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  give(jsc_value_new_string(context_, text.c_str()));
}

void ScriptReply::give(JSCValue* value) {
  webkit_script_message_reply_return_value(reply_, value);
  // The reply has taken the value, so the reference made by the caller is released here.
  g_object_unref(value);
}

}  // namespace lessora::shell
