/*
 * Parses "major.minor.patch" with an optional "-pre-release" and "+build" suffix, throwing
 * std::invalid_argument that quotes the whole text for anything else.
 */
#include <charconv>
#include <stdexcept>

#include "core/config.hpp"

namespace lessora {

namespace {

unsigned parse_number(std::string_view text, const std::string& whole) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool leading_zero = text.size() > 1 && text.front() == '0';
    // Rejects an empty part, anything after the digits, a value too large for unsigned and a
    // leading zero such as "01"; "0" alone passes.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || leading_zero)
        throw std::invalid_argument("not a semantic version: " + whole);
    return value;
}

}  // namespace

SemanticVersion SemanticVersion::parse(const std::string& text) {
    SemanticVersion version;
    std::string_view rest = text;
    // The build is split off at the first '+' before any '-' is looked for, so "1.2.3-rc.1+b-5"
    // gives build "b-5", pre-release "rc.1" and core "1.2.3".
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        version.build = rest.substr(plus + 1);
        rest = rest.substr(0, plus);
    }
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        version.pre_release = rest.substr(dash + 1);
        rest = rest.substr(0, dash);
    }
    auto first = rest.find('.');
    auto second = first == std::string_view::npos ? first : rest.find('.', first + 1);
    if (second == std::string_view::npos) throw std::invalid_argument("not a semantic version: " + text);
    version.major = parse_number(rest.substr(0, first), text);
    version.minor = parse_number(rest.substr(first + 1, second - first - 1), text);
    version.patch = parse_number(rest.substr(second + 1), text);
    return version;
}

}  // namespace lessora
