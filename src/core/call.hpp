// One bridge call as the shell receives it, and the parser for its wire
// form: a JSON object {"cmd": text, "args": object (optional), "key": text,
// "call": text (optional), "document": text (with "call"), "texts":
// [{"name": text, "length": units}] (optional)}.
//
// Long argument texts do not travel inside that object: `texts` names the
// members of args that follow it in pieces (see CallAssembly) with the length
// of each in UTF-16 units, as the page counts it. `call` is the page's id for
// the call, and `document` the secret of the document that made it: those
// pieces and the pulls of a long answer carry both.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/capability_set.hpp"

namespace lessora {

struct TextToCome {
    std::string name;
    std::size_t length = 0;  // UTF-16 units, at least 1
};

struct Call {
    std::string command;   // "plugin:<service>|<command>"
    nlohmann::json args;   // an object; {} when left out
    std::string key;       // the bridge key text the call carries
    Caller caller;
    std::string id;                         // the page's id for the call; "" when none was given
    std::string document;                   // the calling document's secret; given with an id
    std::vector<TextToCome> texts_to_come;  // members of args that follow in pieces, in order
};

// The longest call message that is read as a whole. Long texts travel in
// pieces, so only a malformed call comes near it; it bounds the time a call
// can take to read on the shell's main thread, however it is nested.
inline constexpr std::size_t max_call_message_bytes = 16 * 1024;

// Reads the wire form; an error text when it is not a call at all (no
// command name, malformed, too long). A missing key is not an error here: the
// dispatcher refuses it.
std::variant<Call, std::string> parse_call(std::string_view message, Caller caller);

}  // namespace lessora
