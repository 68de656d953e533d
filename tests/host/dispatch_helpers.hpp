// Calling the dispatcher from a test and waiting for its one answer.
#pragma once

#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "core/dispatcher.hpp"

namespace lessora::test {

inline Caller main_window() { return Caller{"main", "main", true}; }

class Host {
public:
    explicit Host(HostServices services = {})
        : context_(build_app_context(DocumentTable::compiled())),
          key_(BridgeKey::generate()),
          dispatcher_(context_, key_, std::move(services)) {}

    Answer call(const std::string& command, nlohmann::json args, Caller caller = main_window()) {
        return call_with_key(command, std::move(args), key_.text(), std::move(caller));
    }

    Answer call_with_key(const std::string& command, nlohmann::json args, std::string key,
                         Caller caller = main_window()) {
        std::promise<Answer> answered;
        auto answer = answered.get_future();
        dispatcher_.dispatch(Call{command, std::move(args), std::move(key), std::move(caller)},
                             [&answered](Answer a) { answered.set_value(std::move(a)); });
        return answer.get();
    }

    const AppContext& context() const { return context_; }

private:
    AppContext context_;
    BridgeKey key_;
    Dispatcher dispatcher_;
};

// Arguments of a file-system command with `baseDir` and further options.
inline nlohmann::json fs_args(const std::string& path, int base_dir, nlohmann::json options = nlohmann::json::object()) {
    options["baseDir"] = base_dir;
    return {{"path", path}, {"options", std::move(options)}};
}

}  // namespace lessora::test
