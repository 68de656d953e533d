#include "core/call_assembly.hpp"

#include <utility>

namespace lessora {

CallAssembly::CallAssembly(Call call) : call_(std::move(call)) {
    for (const auto& name : call_.texts_to_come) call_.args[name] = std::string();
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
