// What a host command answers: a JSON value, or the error text with which
// the page's promise is rejected; and the callback that takes it.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace lessora {

struct Answer {
    std::optional<nlohmann::json> value;  // the command's result (may be JSON null)
    std::string error;                    // the rejection text when value is empty

    bool ok() const { return value.has_value(); }
    static Answer of(nlohmann::json v) { return {std::move(v), {}}; }
    static Answer failure(std::string text) { return {std::nullopt, std::move(text)}; }
};

using Reply = std::function<void(Answer)>;

}  // namespace lessora
