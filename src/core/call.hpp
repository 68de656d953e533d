// One bridge call as the shell receives it, and the parser for its wire
// form: a JSON object {"cmd": text, "args": object (optional), "key": text}.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "core/capability_set.hpp"

namespace lessora {

struct Call {
    std::string command;   // "plugin:<service>|<command>"
    nlohmann::json args;   // an object; {} when left out
    std::string key;       // the bridge key text the call carries
    Caller caller;
};

// Reads the wire form; an error text when it is not a call at all (no
// command name). A missing key is not an error here: the dispatcher refuses it.
std::variant<Call, std::string> parse_call(std::string_view message, Caller caller);

}  // namespace lessora
