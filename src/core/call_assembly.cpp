#include "core/call_assembly.hpp"

#include <utility>

namespace lessora {

CallAssembly::CallAssembly(Call call) : call_(std::move(call)) {
    for (const auto& text : call_.texts_to_come) call_.args[text.name] = std::string();
}

// The pieces go straight into the argument's own text, which grows as they come.
bool CallAssembly::add(std::string_view piece) {
    if (complete()) return false;
    const auto& text = receiving();
    std::size_t units = utf16_length(piece);
    if (units > text.length - units_) return false;
    call_.args[text.name].get_ref<std::string&>().append(piece);
    bytes_ += piece.size();
    units_ += units;
    if (units_ == text.length) {
        ++next_text_;
        units_ = 0;
    }
    return true;
}

Call CallAssembly::take() {
    call_.texts_to_come.clear();
    return std::move(call_);
}

// Every byte but a continuation byte starts a character; one of four bytes takes two units.
std::size_t utf16_length(std::string_view utf8) {
    std::size_t units = 0;
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80;
        units += (byte & 0xF8) == 0xF0;
    }
    return units;
}

}  // namespace lessora
