#include "core/command_arguments.hpp"

#include "core/base_directories.hpp"

namespace lessora {

CommandArguments::CommandArguments(std::string_view command, nlohmann::json& args)
    : command_(command), args_(args) {
    if (!args_.is_object())
        throw ArgumentError("invalid args for command " + command_ + ": expected an object of named arguments");
}

void CommandArguments::fail(std::string_view name, std::string_view problem) const {
    throw ArgumentError("invalid args `" + std::string(name) + "` for command " + command_ + ": " +
                        std::string(problem));
}

std::string CommandArguments::take_text(std::string_view name) {
    auto found = args_.find(name);
    if (found == args_.end() || found->is_null()) fail(name, "missing required key " + std::string(name));
    if (!found->is_string()) fail(name, "expected a text, got " + std::string(found->type_name()));
    return std::move(found->get_ref<std::string&>());
}

const nlohmann::json& CommandArguments::options() {
    auto found = args_.find("options");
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
    if (!found->is_number_integer() && !found->is_number_unsigned())
        fail("options", "baseDir " + found->dump() + " is not a base directory, " + accepted);
    auto number = found->get<long long>();
    if (number < first_base_directory || number > last_base_directory)
        fail("options", "baseDir " + std::to_string(number) + " is not a base directory, " + accepted);
    return static_cast<int>(number);
}

bool CommandArguments::option_flag(std::string_view name, bool otherwise) {
    const auto& opts = options();
    auto found = opts.find(name);
    if (found == opts.end() || found->is_null()) return otherwise;
    if (!found->is_boolean())
        fail("options", std::string(name) + " must be true or false, got " + std::string(found->type_name()));
    return found->get<bool>();
}

}  // namespace lessora
