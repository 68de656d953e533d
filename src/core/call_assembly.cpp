#include "core/call_assembly.hpp"

#include <algorithm>
#include <utility>

namespace lessora {

CallAssembly::CallAssembly(Call call) : call_(std::move(call)) {
    for (const auto& name : call_.texts_to_come) call_.args[name] = std::string();
}

// A UTF-16 unit takes at most three bytes of UTF-8; pages of the room left unused are never
// touched, so they cost address space only.
void CallAssembly::expect(double utf16_length) {
    if (complete() || !(utf16_length > 0)) return;
    double bytes = std::min(3 * utf16_length, static_cast<double>(max_reserved_bytes));
    call_.args[call_.texts_to_come[next_text_]].get_ref<std::string&>().reserve(static_cast<std::size_t>(bytes));
}

// The pieces go straight into the argument's own text, which grows as they come.
void CallAssembly::add(std::string_view piece, bool ends_text) {
    if (complete()) return;
    call_.args[call_.texts_to_come[next_text_]].get_ref<std::string&>().append(piece);
    if (ends_text) ++next_text_;
}

Call CallAssembly::take() {
    call_.texts_to_come.clear();
    return std::move(call_);
}

}  // namespace lessora
