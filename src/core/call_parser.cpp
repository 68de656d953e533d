#include "core/call.hpp"

#include <algorithm>

namespace lessora {

namespace {

// The names in `texts`: distinct, and none of them given in args already.
std::variant<std::vector<std::string>, std::string> texts_to_come(const nlohmann::json& texts,
                                                                  const nlohmann::json& args) {
    const std::string malformed = "invalid call: `texts` must list names of arguments that are not given";
    if (!texts.is_array() || !args.is_object()) return malformed;
    std::vector<std::string> names;
    for (const auto& name : texts) {
        if (!name.is_string()) return malformed;
        const auto& text = name.get_ref<const std::string&>();
        if (args.contains(text) || std::find(names.begin(), names.end(), text) != names.end()) return malformed;
        names.push_back(text);
    }
    return names;
}

}  // namespace

std::variant<Call, std::string> parse_call(std::string_view message, Caller caller) {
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
    if (auto key = json.find("key"); key != json.end() && key->is_string()) call.key = key->get<std::string>();
    if (auto args = json.find("args"); args != json.end())
        call.args = std::move(*args);
    else
        call.args = nlohmann::json::object();
    if (auto id = json.find("call"); id != json.end() && id->is_string()) call.id = id->get<std::string>();
    if (auto texts = json.find("texts"); texts != json.end()) {
        auto names = texts_to_come(*texts, call.args);
        if (auto* error = std::get_if<std::string>(&names)) return std::move(*error);
        call.texts_to_come = std::move(std::get<std::vector<std::string>>(names));
        if (!call.texts_to_come.empty() && call.id.empty())
            return std::string("invalid call: texts follow a call without an id");
    }
    call.caller = std::move(caller);
    return call;
}

}  // namespace lessora
