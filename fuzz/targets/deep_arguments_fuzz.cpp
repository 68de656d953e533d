// Arguments nested hundreds of thousands of levels deep, of lists and objects in any mix, at any
// of the commands' arguments: the argument reader refuses each with a short text and never
// recurses through the value. The input's first bytes choose the argument, the depth and the
// mix of levels; the rest is the innermost value, as JSON when it reads as JSON, else as a text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/command_arguments.hpp"

namespace {

using nlohmann::json;

constexpr std::size_t max_error_bytes = 4096;
constexpr const char* members[] = {"path", "contents", "message", "url", "options"};
constexpr const char* options[] = {"baseDir", "recursive", "append", "create", "createNew"};

json innermost(std::string_view bytes) {
    auto value = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!value.is_discarded()) return value;
    return json::parse("\"" + std::string(bytes) + "\"", nullptr, false).is_discarded() ? json(nullptr)
                                                                                          : json(std::string(bytes));
}

// Each level moves the one inside it: a copy would itself recurse.
json nested(json value, std::size_t depth, std::uint8_t mix) {
    for (std::size_t level = 0; level < depth; ++level) {
        json outer = (mix >> (level % 8)) & 1 ? json::object() : json::array();
        if (outer.is_object())
            outer["a"] = std::move(value);
        else
            outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

template <typename Read>
void expect_short_refusal(Read read) {
    try {
        read();
    } catch (const lessora::ArgumentError& error) {
        if (std::string_view(error.what()).size() > max_error_bytes) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t depth = ((std::size_t{data[1]} << 8) | data[2]) * 2;
    json deep = nested(innermost(std::string_view(reinterpret_cast<const char*>(data + 4), size - 4)), depth, data[3]);

    json args = {{"path", "Lessora/projects.json"}, {"contents", "[]"}, {"message", "Saved"}, {"url", "https://a.b/"},
                 {"options", {{"baseDir", 14}}}};
    const std::size_t target = data[0] % (std::size(members) + std::size(options));
    if (target < std::size(members))
        args[members[target]] = std::move(deep);
    else
        args["options"][options[target - std::size(members)]] = std::move(deep);

    lessora::CommandArguments reader("plugin:fs|write_text_file", args);
    expect_short_refusal([&] { reader.base_directory(); });
    for (const char* flag : options) expect_short_refusal([&] { reader.option_flag(flag, false); });
    expect_short_refusal([&] { reader.take_path("path"); });
    for (const char* text : {"contents", "message", "url"}) expect_short_refusal([&] { reader.take_text(text); });
    return 0;
}
