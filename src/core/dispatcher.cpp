#include "core/dispatcher.hpp"

#include <map>

#include "core/base_directories.hpp"
#include "core/command_arguments.hpp"
#include "core/fs_commands.hpp"
#include "core/opener.hpp"
#include "core/path_rules.hpp"
#include "core/worker_pool.hpp"

namespace lessora {

namespace {

using std::filesystem::path;

constexpr unsigned file_system_threads = 2;

// A command refused after its grant was checked (bad arguments, a forbidden path).
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Granted {
    const AppContext& app;
    const HostServices& services;
    WorkerPool& workers;
    std::vector<const CapabilityEntry*> entries;
};

using Handler = void (*)(Call call, Granted granted, Reply reply);

// Joins `path` to its base directory and checks the result against the scopes.
path scoped_path(CommandArguments& args, const Call& call, const Granted& granted) {
    auto relative = args.take_path("path");
    int base = args.base_directory();
    const auto& identifier = granted.app.config.identity.identifier;
    auto folder = base_directory(base, identifier);
    if (!folder)
        throw Refusal("base directory " + std::to_string(base) + " has no folder on this system (command " +
                      call.command + ")");
    auto joined = *folder / relative;
    auto scopes = granted.app.capabilities.scopes_for(granted.entries, "fs");
    auto permitted = permitted_path(joined, scopes, [&](std::string_view variable) {
        return folder_variable(variable, identifier);
    });
    if (!permitted) throw Refusal(forbidden_path_text(joined));
    return *permitted;
}

// Runs a file-system command on a worker thread: every argument is read
// first (`read_arguments` returns the work to do on the checked path), then
// the path is joined and checked, then the work runs.
template <typename ReadArguments>
void off_thread(Call call, Granted granted, Reply reply, ReadArguments read_arguments) {
    granted.workers.submit([call = std::move(call), granted, reply = std::move(reply), read_arguments]() mutable {
        Answer answer;
        try {
            CommandArguments args(call.command, call.args);
            auto work = read_arguments(args);
            answer = work(scoped_path(args, call, granted));
        } catch (const std::exception& error) {
            answer = Answer::failure(error.what());
        }
        reply(std::move(answer));
    });
}

void fs_read_text_file(Call call, Granted granted, Reply reply) {
    off_thread(std::move(call), granted, std::move(reply), [](CommandArguments&) {
        return [](const path& file) { return read_text_file(file); };
    });
}

void fs_write_text_file(Call call, Granted granted, Reply reply) {
    off_thread(std::move(call), granted, std::move(reply), [](CommandArguments& args) {
        WriteOptions options;
        options.append = args.option_flag("append", false);
        options.create = args.option_flag("create", true);
        options.create_new = args.option_flag("createNew", false);
        return [contents = args.take_text("contents"), options](const path& file) {
            return write_text_file(file, contents, options);
        };
    });
}

void fs_mkdir(Call call, Granted granted, Reply reply) {
    off_thread(std::move(call), granted, std::move(reply), [](CommandArguments& args) {
        return [recursive = args.option_flag("recursive", false)](const path& folder) {
            return make_directory(folder, recursive);
        };
    });
}

// Runs a dialog or opener command on the caller's thread, where the shell's
// services expect to be called.
template <typename Work>
void on_this_thread(Call call, Reply reply, Work work) {
    Answer answer;
    try {
        CommandArguments args(call.command, call.args);
        answer = work(args);
    } catch (const std::exception& error) {
        answer = Answer::failure(error.what());
    }
    reply(std::move(answer));
}

void dialog_message(Call call, Granted granted, Reply reply) {
    on_this_thread(std::move(call), std::move(reply), [&](CommandArguments& args) {
        granted.services.message(args.take_text("message"));
        return Answer::of(nullptr);
    });
}

// Answers later, when the author has chosen.
void dialog_confirm(Call call, Granted granted, Reply reply) {
    std::string message;
    try {
        CommandArguments args(call.command, call.args);
        message = args.take_text("message");
    } catch (const ArgumentError& error) {
        return reply(Answer::failure(error.what()));
    }
    granted.services.confirm(message, [reply = std::move(reply)](bool yes) { reply(Answer::of(yes)); });
}

void opener_open_url(Call call, Granted granted, Reply reply) {
    on_this_thread(std::move(call), std::move(reply), [&](CommandArguments& args) {
        auto url = args.take_text("url");
        if (!url_permitted(url, granted.app.capabilities.scopes_for(granted.entries, "opener")))
            return Answer::failure(url_refused_text(url));
        if (auto error = granted.services.open_url(url)) return Answer::failure(*error);
        return Answer::of(nullptr);
    });
}

// The commands this host carries out; a dialog or opener command counts only
// when the shell lends the service behind it.
Handler handler_for(std::string_view command, const HostServices& services) {
    static const std::map<std::string_view, Handler> file_system = {
        {"plugin:fs|read_text_file", fs_read_text_file},
        {"plugin:fs|write_text_file", fs_write_text_file},
        {"plugin:fs|mkdir", fs_mkdir},
    };
    if (auto found = file_system.find(command); found != file_system.end()) return found->second;
    if (command == "plugin:dialog|message" && services.message) return dialog_message;
    if (command == "plugin:dialog|confirm" && services.confirm) return dialog_confirm;
    if (command == "plugin:opener|open_url" && services.open_url) return opener_open_url;
    return nullptr;
}

}  // namespace

Dispatcher::Dispatcher(const AppContext& context, BridgeKey key, HostServices services)
    : context_(context),
      key_(key),
      services_(std::move(services)),
      workers_(std::make_unique<WorkerPool>(file_system_threads)) {}

Dispatcher::~Dispatcher() = default;

std::optional<std::string> Dispatcher::refusal(std::string_view command, std::string_view key,
                                               const Caller& caller) const {
    // A call without this process's key did not come from our page scripts:
    // it is refused exactly like a command that is not granted.
    if (!key_.matches(key) || context_.capabilities.applying(command, caller).empty())
        return not_allowed_text(command);
    if (!handler_for(command, services_)) return "Command " + std::string(command) + " not found";
    return std::nullopt;
}

void Dispatcher::dispatch(Call call, Reply reply) {
    if (auto refused = refusal(call.command, call.key, call.caller)) return reply(Answer::failure(*refused));
    auto entries = context_.capabilities.applying(call.command, call.caller);
    Handler handler = handler_for(call.command, services_);
    handler(std::move(call), Granted{context_, services_, *workers_, std::move(entries)}, std::move(reply));
}

}  // namespace lessora
