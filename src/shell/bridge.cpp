#include "bridge.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "app_origin.hpp"
#include "core/text_pieces.hpp"
#include "core/transfers.hpp"
#include "page_scripts.hpp"
#include "script_reply.hpp"

namespace lessora::shell {

namespace {

constexpr const char* handler_name = "lessoraBridge";

// Converting one message costs WebKit's main loop time in proportion to its text, so a long text
// moves in pieces: about a millisecond of the loop's time each, a few in flight to keep it busy.
constexpr std::size_t inline_text_length = 1024;  // UTF-16 units a call's own message may hold per text
constexpr std::size_t piece_length = 128 * 1024;  // UTF-16 units of a text piece from the page
constexpr std::size_t answer_piece_bytes = 256 * 1024;
constexpr int pieces_in_flight = 2;

// How many transfers may be unfinished at once (calls still receiving their texts, long answers
// still to be fetched) and how much long text may be held, before a further call fails. The page
// sends one long text at a time, its projects file whole: tens of megabytes for a large course
// (about 37 MB for 100 slides), so 512 MiB lets through a file of a dozen such courses; 32 leaves
// room for the few the page has unfinished at once.
constexpr TransferBounds transfer_bounds{32, std::size_t{512} * 1024 * 1024};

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

// A text of the page as UTF-8, as WebKit converts it.
class Utf8 {
 public:
  explicit Utf8(JSCValue* text) : bytes_(jsc_value_to_string_as_bytes(text)) {}
  ~Utf8() { g_bytes_unref(bytes_); }
  Utf8(const Utf8&) = delete;
  Utf8& operator=(const Utf8&) = delete;

  std::string_view view() const {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes_, &size));
    return {data, size};
  }

 private:
  GBytes* bytes_;
};

// A member of a message object (undefined when it has none).
class Member {
 public:
  Member(JSCValue* object, const char* name) : value_(jsc_value_object_get_property(object, name)) {}
  ~Member() { g_object_unref(value_); }
  Member(const Member&) = delete;
  Member& operator=(const Member&) = delete;

  JSCValue* value() const { return value_; }
  bool is_text() const { return jsc_value_is_string(value_); }
  std::string text() const { return is_text() ? std::string(Utf8(value_).view()) : std::string(); }
  bool is_true() const { return jsc_value_is_boolean(value_) && jsc_value_to_boolean(value_); }

 private:
  JSCValue* value_;
};

bool has_member(JSCValue* message, const char* name) {
  return jsc_value_is_object(message) && jsc_value_object_has_property(message, name);
}

}  // namespace

namespace {

// Where a call's answer goes: to the page's message for the call, and a long text through the
// transfers, for the page to fetch in pieces.
struct AnswerRoute {
  std::shared_ptr<ScriptReply> reply;
  std::string id;
  std::string document;
  std::weak_ptr<Transfers> transfers;

  void deliver(Answer& answer) const {
    auto live = transfers.lock();
    if (!answer.ok() || !answer.value->is_string() || id.empty() ||
        answer.value->get_ref<const std::string&>().size() <= answer_piece_bytes) {
      if (live) live->finish(id, document);
      return reply->answer(answer);
    }
    if (!live) return reply->answer(Answer::failure("the calling page has gone"));
    auto text = std::make_shared<const std::string>(std::move(answer.value->get_ref<std::string&>()));
    auto held = live->hold_answer(id, document, TextPieces(std::move(text), answer_piece_bytes));
    if (auto* refused = std::get_if<std::string>(&held)) return reply->answer(Answer::failure(*refused));
    reply->answer_in_pieces(std::get<std::size_t>(held));
  }
};

struct Delivery {
  AnswerRoute route;
  Answer answer;
};

// The dispatcher may answer on a worker thread; WebKit is only touched on the main loop.
void deliver_on_main_loop(AnswerRoute route, Answer answer) {
  auto delivery = std::make_unique<Delivery>(Delivery{std::move(route), std::move(answer)});
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* delivery = static_cast<Delivery*>(data);
        delivery->route.deliver(delivery->answer);
        return G_SOURCE_REMOVE;
      },
      delivery.release(), [](gpointer data) { std::unique_ptr<Delivery>(static_cast<Delivery*>(data)); });
}

}  // namespace

Bridge::Bridge(const AppContext& context, const BridgeKey& key, HostServices services)
    : dispatcher_(context, key, std::move(services)),
      key_(key),
      transfers_(std::make_shared<Transfers>(transfer_bounds)) {}

Bridge::~Bridge() = default;

void Bridge::connect(WebKitWebView* view, WebKitUserContentManager* content, std::string window_label) {
  view_ = view;
  window_label_ = std::move(window_label);
  std::string bridge(bridge_script);
  bridge = replaced(std::move(bridge), "@BRIDGE_KEY@", key_.text());
  bridge = replaced(std::move(bridge), "@HANDLER_NAME@", handler_name);
  bridge = replaced(std::move(bridge), "@INLINE_TEXT_LENGTH@", std::to_string(inline_text_length));
  bridge = replaced(std::move(bridge), "@PIECE_LENGTH@", std::to_string(piece_length));
  bridge = replaced(std::move(bridge), "@PIECES_IN_FLIGHT@", std::to_string(pieces_in_flight));
  add_script(content, bridge);
  add_script(content, std::string(opener_script));
  add_script(content, std::string(dialog_script));
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + handler_name;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(receive), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(forget_transfers), this);
}

// The raw handler is visible to every script of every document in the view, so the sender is
// judged here, not by the page scripts: local only while the view shows the app's own origin.
// A frame of another origin inside it lacks the key and is refused by the dispatcher.
Caller Bridge::caller() const {
  return Caller{window_label_, window_label_, is_app_origin(webkit_web_view_get_uri(view_))};
}

// A message is a call (JSON text), a piece of a call's text, or the asking for a piece of an
// answer's text.
gboolean Bridge::receive(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                         gpointer self) {
  auto& bridge = *static_cast<Bridge*>(self);
  auto answer = std::make_shared<ScriptReply>(reply, jsc_value_get_context(message));
  if (has_member(message, "piece"))
    bridge.take_piece(message, *answer);
  else if (has_member(message, "pull"))
    bridge.give_piece(message, *answer);
  else
    bridge.take_call(message, std::move(answer));
  return TRUE;
}

// A newly shown document drops what the one before left: it would never be finished.
void Bridge::forget_transfers(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Bridge*>(self)->transfers_->forget_all();
}

void Bridge::take_call(JSCValue* message, std::shared_ptr<ScriptReply> reply) {
  auto parsed = jsc_value_is_string(message) ? parse_call(Utf8(message).view(), caller()) : parse_call("", caller());
  if (auto* error = std::get_if<std::string>(&parsed)) return reply->answer(Answer::failure(*error));
  auto& call = std::get<Call>(parsed);
  if (call.texts_to_come.empty()) {
    if (auto refused = transfers_->start(call)) return reply->answer(Answer::failure(*refused));
    return run(std::move(call), std::move(reply));
  }
  // Refused before its texts come in, as any call is before its arguments are read.
  if (auto refused = dispatcher_.refusal(call.command, call.key, call.caller))
    return reply->answer(Answer::failure(*refused));
  auto answer = answer_to(call, reply);
  if (auto refused = transfers_->await_texts(std::move(call), std::move(answer)))
    reply->answer(Answer::failure(*refused));
}

void Bridge::take_piece(JSCValue* message, ScriptReply& reply) {
  if (!key_.matches(Member(message, "key").text())) return reply.answer_taken(false);
  Member piece(message, "piece");
  std::optional<Utf8> text;
  if (piece.is_text()) text.emplace(piece.value());
  auto outcome = transfers_->add_piece(Member(message, "call").text(), Member(message, "document").text(),
                                       text ? std::optional<std::string_view>(text->view()) : std::nullopt);
  reply.answer_taken(outcome.taken);
  if (auto* ready = std::get_if<Transfers::Run>(&outcome.next))
    dispatcher_.dispatch(std::move(ready->call), std::move(ready->reply));
  else if (auto* spoiled = std::get_if<Transfers::Fail>(&outcome.next))
    spoiled->reply(Answer::failure(std::move(spoiled->error)));
}

void Bridge::give_piece(JSCValue* message, ScriptReply& reply) {
  if (!key_.matches(Member(message, "key").text())) return reply.fail("a pull without this process's key is refused");
  auto next = transfers_->next_piece(Member(message, "call").text(), Member(message, "document").text());
  if (auto* refused = std::get_if<std::string>(&next)) return reply.fail(*refused);
  auto& piece = std::get<Transfers::AnswerPiece>(next);
  reply.answer_piece(std::move(piece.text), piece.piece);
}

void Bridge::run(Call call, std::shared_ptr<ScriptReply> reply) {
  auto answer = answer_to(call, std::move(reply));
  dispatcher_.dispatch(std::move(call), std::move(answer));
}

// The reply that takes the call's answer to the page.
Reply Bridge::answer_to(const Call& call, std::shared_ptr<ScriptReply> reply) const {
  AnswerRoute route{std::move(reply), call.id, call.document, transfers_};
  return [route = std::move(route)](Answer answer) mutable {
    // Moved on so that the last reference, and WebKit's reply with it, is dropped on the main loop.
    deliver_on_main_loop(std::move(route), std::move(answer));
  };
}

}  // namespace lessora::shell
