// Any message the page (or anything else in the web view) can post: parsed
// into a call and its file-system arguments read, without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "core/call.hpp"
#include "core/command_arguments.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view message(reinterpret_cast<const char*>(data), size);
    auto parsed = lessora::parse_call(message, lessora::Caller{"main", "main", true});
    auto* call = std::get_if<lessora::Call>(&parsed);
    if (!call) return 0;
    try {
        lessora::CommandArguments args(call->command, call->args);
        args.take_text("path");
        int base = args.base_directory();
        if (base < 1 || base > 23) __builtin_trap();
        args.option_flag("recursive", false);
        args.option_flag("createNew", false);
        args.take_text("contents");
    } catch (const lessora::ArgumentError&) {
    }
    return 0;
}
