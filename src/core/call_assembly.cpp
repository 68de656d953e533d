#include "core/call_assembly.hpp"

#include <algorithm>
#include <utility>

namespace lessora {

CallAssembly::CallAssembly(Call call) : call_(std::move(call)) {
    for (const auto& text : call_.texts_to_come) {
        call_.args[text.name] = std::string();
        room_ += text.length;
    }
}

// The pieces go straight into the argument's own text, into the room made for it.
bool CallAssembly::add(std::string_view piece, std::size_t spare) {
    if (complete()) return false;
    const auto& text = receiving();
    std::size_t units = utf16_length(piece);
    if (units > text.length - units_) return false;
    auto& value = call_.args[text.name].get_ref<std::string&>();
    if (reserved_ == 0) reserve(value, text.length, spare);
    std::size_t counted = std::max(bytes_, reserved_);
    value.append(piece);
    bytes_ += piece.size();
    units_ += units;
    room_ += std::max(bytes_, reserved_) - counted;
    if (units_ == text.length) {
        ++next_text_;
        units_ = 0;
        bytes_ = 0;
        reserved_ = 0;
    }
    return true;
}

// A unit takes at least one byte and at most three. The pages of the room that stay unused are
// never touched, so they cost address space only.
void CallAssembly::reserve(std::string& text, std::size_t length, std::size_t spare) {
    std::size_t more = 2 * std::min(length, spare / 2);
    text.reserve(length + more);
    reserved_ = length + more;
    room_ += more;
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
