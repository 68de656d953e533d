// A call whose long argument texts follow it in pieces. The page cuts a long
// text into pieces so that no one message holds up the shell's main loop for
// long; here they are joined again, text after text, and the call is whole
// after the last piece of its last text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/call.hpp"

namespace lessora {

inline constexpr std::size_t max_reserved_bytes = std::size_t{1} << 30;

class CallAssembly {
public:
    // `call.texts_to_come` names the texts, in the order their pieces come.
    explicit CallAssembly(Call call);

    // Makes room for the text being received, which the page says is `utf16_length` units long,
    // so that it is not copied again and again as it grows. A page's say-so is not trusted with
    // more than max_reserved_bytes.
    void expect(double utf16_length);

    // Adds the next piece of the text being received; `ends_text` closes it.
    // Pieces that come after the call is whole are ignored.
    void add(std::string_view piece, bool ends_text);

    bool complete() const { return next_text_ == call_.texts_to_come.size(); }

    // The key the call's head carried: every piece must carry the same.
    const std::string& key() const { return call_.key; }

    // The whole call, with the texts among its args; once complete.
    Call take();

private:
    Call call_;
    std::size_t next_text_ = 0;
};

}  // namespace lessora
