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
    // `call.texts_to_come` names the texts, with their lengths, in the order their pieces come;
    // the caller has bounded the lengths together.
    explicit CallAssembly(Call call);

    // Adds the next piece of the texts; false, adding nothing, when it is longer than what is
    // left of the text being received. A text's room is reserved as its first piece comes, so
    // that the main loop never copies a text that outgrows its buffer: its length in bytes, and
    // up to the three bytes a unit may take as far as `spare` more bytes allow.
    bool add(std::string_view piece, std::size_t spare);

    bool complete() const { return next_text_ == call_.texts_to_come.size(); }

    // The bytes the texts hold or have room for: a text begun at its room or at what it has
    // received, whichever is more; a text still to come at its length.
    std::size_t room() const { return room_; }

    // The text being received, for an error text.
    const TextToCome& receiving() const { return call_.texts_to_come[next_text_]; }

    // The whole call, with the texts among its args; once complete.
    Call take();

private:
    void reserve(std::string& text, std::size_t length, std::size_t spare);

    Call call_;
    std::size_t next_text_ = 0;
    std::size_t units_ = 0;     // of the text being received
    std::size_t bytes_ = 0;     // of the text being received
    std::size_t reserved_ = 0;  // for the text being received; none until its first piece
    std::size_t room_ = 0;
};

// The length in UTF-16 units of a UTF-8 text, as the page counts it.
std::size_t utf16_length(std::string_view utf8);

}  // namespace lessora
