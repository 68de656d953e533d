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

struct Granted {
    const AppContext& app;
    const HostServices& services;
    WorkerPool& workers;
    std::vector<const CapabilityEntry*> entries;
};

using Handler = void (*)(Call call, Granted granted, Reply reply);

// A file-system call with its arguments read: the file it names, the work to
// do on the checked path, and how the command reports a path that the system
// cannot resolve.
struct FileCall {
    std::string command;
    int base = 0;
    std::string relative;
    std::function<Answer(const path&)> work;
    Answer (*unresolvable)(const path&, int error) = nullptr;
};

// The file a call acts on, however it is named (base directory, "..",
// links): calls on one file queue behind one another in the order they came.
// Finding it takes the disk, so the pool does it off the caller's thread.
std::string queue_key(int base, const std::string& relative, const std::string& identifier) {
    auto folder = base_directory(base, identifier);
    if (!folder) return {};  // the call fails without touching a file
    return file_led_to(*folder / relative).string();
}

// Joins the path to its base directory, checks it against the scopes, and
// runs the work on the resolved path.
Answer on_checked_path(const FileCall& file, const Granted& granted) {
    const auto& identifier = granted.app.config.identity.identifier;
    auto folder = base_directory(file.base, identifier);
    if (!folder)
        return Answer::failure("base directory " + std::to_string(file.base) +
                               " has no folder on this system (command " + file.command + ")");
    auto joined = *folder / file.relative;
    auto scopes = granted.app.capabilities.scopes_for(granted.entries, "fs");
    auto checked = check_path(joined, scopes, [&](std::string_view variable) {
        return folder_variable(variable, identifier);
    });
    if (checked.permitted) return file.work(*checked.permitted);
    if (checked.error) return file.unresolvable(joined, checked.error);
    return Answer::failure(forbidden_path_text(joined));
}

// Runs a file-system command on a worker thread. Every argument is read here
// first (`read_arguments` returns the work to do on the checked path); the
// call then queues on its file, and the path is joined and checked on the
// worker right before the work runs.
template <typename ReadArguments>
void off_thread(Call call, Granted granted, Reply reply, Answer (*unresolvable)(const path&, int),
                ReadArguments read_arguments) {
    FileCall file{call.command, 0, {}, {}, unresolvable};
    try {
        CommandArguments args(call.command, call.args);
        file.work = read_arguments(args);
        file.relative = args.take_path("path");
        file.base = args.base_directory();
    } catch (const std::exception& error) {
        return reply(Answer::failure(error.what()));
    }
    auto key = [base = file.base, relative = file.relative, &identifier = granted.app.config.identity.identifier] {
        return queue_key(base, relative, identifier);
    };
    granted.workers.submit(std::move(key), [file = std::move(file), granted, reply = std::move(reply)] {
        Answer answer;
        try {
            answer = on_checked_path(file, granted);
        } catch (const std::exception& error) {
            answer = Answer::failure(error.what());
        }
        reply(std::move(answer));
    });
}

void fs_read_text_file(Call call, Granted granted, Reply reply) {
    off_thread(std::move(call), granted, std::move(reply), open_failure, [](CommandArguments&) {
        return [](const path& file) { return read_text_file(file); };
    });
}

void fs_write_text_file(Call call, Granted granted, Reply reply) {
    off_thread(std::move(call), granted, std::move(reply), open_failure, [](CommandArguments& args) {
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
    off_thread(std::move(call), granted, std::move(reply), directory_failure, [](CommandArguments& args) {
        return [recursive = args.option_flag("recursive", false)](const path& folder) {
            return make_directory(folder, recursive);
        };
    });
}

void fs_exists(Call call, Granted granted, Reply reply) {
    off_thread(std::move(call), granted, std::move(reply), existence_failure, [](CommandArguments&) {
        return [](const path& p) { return path_exists(p); };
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
        {"plugin:fs|exists", fs_exists},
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
