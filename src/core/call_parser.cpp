#include "core/call.hpp"

namespace lessora {

std::variant<Call, std::string> parse_call(std::string_view message, Caller caller) {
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
    call.caller = std::move(caller);
    return call;
}

}  // namespace lessora
