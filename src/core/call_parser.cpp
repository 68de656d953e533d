/*
 * Turns one wire message into a Call, or into the error text that refuses it. parse_call checks
 * the size first, then parses the JSON, then requires only `cmd`; `key`, `args`, `call` and
 * `document` are taken when present and left empty otherwise. A `texts` list is checked against
 * the args already read by texts_to_come, and the caller is attached last.
 */
#include "core/call.hpp"

#include <algorithm>
#include <cstdint>

namespace lessora {

namespace {

// The entries of `texts`: each a name not given in args already, once, with a length of at
// least one unit.
std::variant<std::vector<TextToCome>, std::string> texts_to_come(const nlohmann::json& texts,
                                                                 const nlohmann::json& args) {
    // The one error text for every way the list can be wrong.
    const std::string malformed =
        "invalid call: `texts` must list the names and lengths of arguments that are not given";
    // A non-object args is refused here only when texts are declared; without `texts` it passes on
    // to CommandArguments.
    if (!texts.is_array() || !args.is_object()) return malformed;
    std::vector<TextToCome> entries;
    for (const auto& entry : texts) {
        if (!entry.is_object()) return malformed;
        auto name = entry.find("name");
        auto length = entry.find("length");
        // A negative, fractional or zero length fails, so every TextToCome length is at least one.
        if (name == entry.end() || !name->is_string() || length == entry.end() || !length->is_number_unsigned() ||
            length->get<std::uint64_t>() == 0)
            return malformed;
        const auto& text = name->get_ref<const std::string&>();
        auto same_name = [&](const TextToCome& earlier) { return earlier.name == text; };
        // For example [{"name":"contents","length":5},{"name":"contents","length":3}] fails on its
        // second entry.
        if (args.contains(text) || std::any_of(entries.begin(), entries.end(), same_name)) return malformed;
        entries.push_back({text, length->get<std::size_t>()});
    }
    return entries;
}

}  // namespace

std::variant<Call, std::string> parse_call(std::string_view message, Caller caller) {
    // Checked before parsing, so an oversized message is refused without parsing any of it.
    if (message.size() > max_call_message_bytes)
        return "invalid call: a message of " + std::to_string(message.size()) + " bytes is longer than " +
               std::to_string(max_call_message_bytes) + " (long texts travel in pieces)";
    auto json = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return std::string("invalid call: not a JSON object");

    auto command = json.find("cmd");
    if (command == json.end() || !command->is_string())
        return std::string("invalid call: the command name is missing");

    Call call;
    call.command = command->get<std::string>();
    // A key of another JSON type is left empty rather than refused.
    if (auto key = json.find("key"); key != json.end() && key->is_string()) call.key = key->get<std::string>();
    // Taken as given, whatever its type.
    if (auto args = json.find("args"); args != json.end())
        call.args = std::move(*args);
    else
        call.args = nlohmann::json::object();
    if (auto id = json.find("call"); id != json.end() && id->is_string()) call.id = id->get<std::string>();
    if (auto document = json.find("document"); document != json.end() && document->is_string())
        call.document = document->get<std::string>();
    // A document without an id is accepted and kept.
    if (!call.id.empty() && call.document.empty())
        return std::string("invalid call: a call with an id must name its document");
    if (auto texts = json.find("texts"); texts != json.end()) {
        auto names = texts_to_come(*texts, call.args);
        if (auto* error = std::get_if<std::string>(&names)) return std::move(*error);
        call.texts_to_come = std::move(std::get<std::vector<TextToCome>>(names));
        // An empty list needs no id; only pieces that will follow must carry one.
        if (!call.texts_to_come.empty() && call.id.empty())
            return std::string("invalid call: texts follow a call without an id");
    }
    call.caller = std::move(caller);
    return call;
}

}  // namespace lessora
