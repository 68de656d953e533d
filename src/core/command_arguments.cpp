/*
 * Reads named arguments from a call's args object, held by reference, and throws ArgumentError
 * through fail() on a missing or ill-typed one. Texts are moved out, so each is taken once.
 * base_directory and option_flag read through options(), which requires the `options` object even
 * when the flag itself is optional.
 */
#include "core/command_arguments.hpp"

#include <climits>

#include "core/base_directories.hpp"
#include "core/quoted_value.hpp"

namespace lessora {

namespace {

// A value named in an error text: a scalar as it reads (a long text cut short), a list or an
// object by its type alone, since it may be nested or long without end.
std::string described(const nlohmann::json& value) {
    if (value.is_structured()) return "of type " + std::string(value.type_name());
    // Dumping the quoted text as JSON escapes its quotes and control characters.
    if (value.is_string()) return nlohmann::json(quoted_value(value.get_ref<const std::string&>())).dump();
    return value.dump();
}

}  // namespace

CommandArguments::CommandArguments(std::string_view command, nlohmann::json& args)
    : command_(command), args_(args) {
    // Checked once here, so every later find works on an object.
    if (!args_.is_object())
        throw ArgumentError("invalid args for command " + command_ + ": expected an object of named arguments");
}

void CommandArguments::fail(std::string_view name, std::string_view problem) const {
    throw ArgumentError("invalid args `" + std::string(name) + "` for command " + command_ + ": " +
                        std::string(problem));
}

std::string CommandArguments::take_text(std::string_view name) {
    auto found = args_.find(name);
    // A null counts as missing.
    if (found == args_.end() || found->is_null()) fail(name, "missing required key " + std::string(name));
    if (!found->is_string()) fail(name, "expected a text, got " + std::string(found->type_name()));
    // Leaves the member moved-from in args_; taking the same name again gives no error but an
    // unspecified text.
    return std::move(found->get_ref<std::string&>());
}

std::string CommandArguments::take_path(std::string_view name) {
    auto text = take_text(name);
    // PATH_MAX counts the terminating null, so at most PATH_MAX - 1 bytes pass; with PATH_MAX 4096
    // a path of 4096 bytes fails.
    if (text.size() >= PATH_MAX)
        fail(name, "a path of " + std::to_string(text.size()) + " bytes is longer than the system takes (" +
                       std::to_string(PATH_MAX - 1) + ")");
    return text;
}

const nlohmann::json& CommandArguments::options() {
    auto found = args_.find("options");
    // Called by both readers below, so a call without `options` fails even when it only asks for a
    // flag.
    if (found == args_.end() || found->is_null()) fail("options", "missing required key options");
    if (!found->is_object()) fail("options", "expected an object, got " + std::string(found->type_name()));
    return *found;
}

int CommandArguments::base_directory() {
    const auto& opts = options();
    auto found = opts.find("baseDir");
    if (found == opts.end() || found->is_null()) fail("options", "missing required key baseDir");
    const std::string accepted = "expected a base directory from " + std::to_string(first_base_directory) +
                                 " to " + std::to_string(last_base_directory);
    // Only integer JSON numbers pass; 3.0 is refused as a float.
    if (!found->is_number_integer() && !found->is_number_unsigned())
        fail("options", "baseDir " + described(*found) + " is not a base directory, " + accepted);
    auto number = found->get<long long>();
    // A number outside the range is named by its value, for example "baseDir 0 is not a base
    // directory".
    if (number < first_base_directory || number > last_base_directory)
        fail("options", "baseDir " + std::to_string(number) + " is not a base directory, " + accepted);
    return static_cast<int>(number);
}

bool CommandArguments::option_flag(std::string_view name, bool otherwise) {
    const auto& opts = options();
    auto found = opts.find(name);
    // A missing or null flag takes the caller's default.
    if (found == opts.end() || found->is_null()) return otherwise;
    if (!found->is_boolean())
        fail("options", std::string(name) + " must be true or false, got " + std::string(found->type_name()));
    return found->get<bool>();
}

}  // namespace lessora
