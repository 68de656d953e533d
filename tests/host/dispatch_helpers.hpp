// Calling the dispatcher from a test, waiting for its one answer or sending on.
#pragma once

#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/dispatcher.hpp"

namespace lessora::test {

// The default caller: the "main" window and webview, with a local page.
inline Caller main_window() { return Caller{"main", "main", true}; }

class Host {
public:
    // The dispatcher gets a generated key, and the Host keeps that same key so its own calls pass
    // the key check.
    explicit Host(HostServices services = {})
        : context_(build_app_context(DocumentTable::compiled())),
          key_(BridgeKey::generate()),
          dispatcher_(context_, key_, std::move(services)) {}

    // Blocks until the dispatcher hands over its answer.
    Answer call(const std::string& command, nlohmann::json args, Caller caller = main_window()) {
        return send(command, std::move(args), std::move(caller)).get();
    }

    Answer call_with_key(const std::string& command, nlohmann::json args, std::string key,
                         Caller caller = main_window()) {
        return send_with_key(command, std::move(args), std::move(key), std::move(caller)).get();
    }

    // Without waiting for the answer, as the page sends its calls.
    std::future<Answer> send(const std::string& command, nlohmann::json args, Caller caller = main_window()) {
        // Sends with the host's own key, so only the command, args and caller decide the answer.
        return send_with_key(command, std::move(args), key_.text(), std::move(caller));
    }

    const AppContext& context() const { return context_; }

private:
    std::future<Answer> send_with_key(const std::string& command, nlohmann::json args, std::string key,
                                      Caller caller) {
        // The promise is held through a shared_ptr because the callback must be copyable and
        // std::promise is not. The copy inside the callback keeps the promise alive after this
        // method returns. set_value can succeed only once, so the dispatcher is expected to answer
        // once.
        auto answered = std::make_shared<std::promise<Answer>>();
        auto answer = answered->get_future();
        dispatcher_.dispatch(Call{command, std::move(args), std::move(key), std::move(caller)},
                             [answered](Answer a) { answered->set_value(std::move(a)); });
        return answer;
    }

    // Members are built in declaration order, so context_ and key_ exist before dispatcher_ is
    // built from them.
    AppContext context_;
    BridgeKey key_;
    Dispatcher dispatcher_;
};

// Arguments of a file-system command with `baseDir` and further options.
inline nlohmann::json fs_args(const std::string& path, int base_dir, nlohmann::json options = nlohmann::json::object()) {
    // Any baseDir already in options is overwritten; fs_args("a", 14) gives
    // {"path":"a","options":{"baseDir":14}}.
    options["baseDir"] = base_dir;
    return {{"path", path}, {"options", std::move(options)}};
}

}  // namespace lessora::test
