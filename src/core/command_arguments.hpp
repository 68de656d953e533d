// Reading a command's named arguments; a missing or ill-typed one throws
// ArgumentError with a text naming the argument and the command.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lessora {

struct ArgumentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CommandArguments {
public:
    // Throws when `args` is not an object.
    CommandArguments(std::string_view command, nlohmann::json& args);

    // A required text; moved out of the arguments (a text can be many megabytes).
    std::string take_text(std::string_view name);

    // A required text that names a path: no longer than the system takes one.
    std::string take_path(std::string_view name);

    // `options.baseDir`: a number from 1 to 23.
    int base_directory();

    // An optional flag of `options`.
    bool option_flag(std::string_view name, bool otherwise);

    [[noreturn]] void fail(std::string_view name, std::string_view problem) const;

private:
    const nlohmann::json& options();

    std::string command_;
    nlohmann::json& args_;
};

}  // namespace lessora
