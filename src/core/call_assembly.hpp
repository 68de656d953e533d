// A call whose long argument texts follow it in pieces. The page cuts a long
// text into pieces so that no one message holds up the shell's main loop for
// long; here they are joined again, text after text. Each text ends when it
// holds the length its call declared, and the call is whole after its last
// text; a piece that would carry a text past its length spoils the call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/call.hpp"

namespace lessora {

class CallAssembly {
public:
    // `call.texts_to_come` names the texts, with their lengths, in the order their pieces come.
    explicit CallAssembly(Call call);

    // Adds the next piece of the texts; false, adding nothing, when it is longer than what is
    // left of the text being received. The text grows as its pieces come: its room is never
    // made from the declared length, which is the page's say-so.
    bool add(std::string_view piece);

    bool complete() const { return next_text_ == call_.texts_to_come.size(); }

    // The bytes of text received so far.
    std::size_t bytes() const { return bytes_; }

    // The text being received, for an error text.
    const TextToCome& receiving() const { return call_.texts_to_come[next_text_]; }

    // The whole call, with the texts among its args; once complete.
    Call take();

private:
    Call call_;
    std::size_t next_text_ = 0;
    std::size_t units_ = 0;  // of the text being received
    std::size_t bytes_ = 0;
};

// The length in UTF-16 units of a UTF-8 text, as the page counts it.
std::size_t utf16_length(std::string_view utf8);

}  // namespace lessora
