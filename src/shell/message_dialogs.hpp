#pragma once
// The native dialogs that stand in for the page's alert and confirm boxes, and the host's own
// warnings.
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace lessora::shell {

// Shows the message with an information icon and one OK button, and returns at once;
// Esc, OK and the close button close it.
void show_message(GtkWindow* parent, const std::string& title, const std::string& message);

// The host's own word to the author on something that went wrong, with a warning icon and one OK
// button; returns at once.
void show_warning(GtkWindow* parent, const std::string& title, const std::string& message);

// The same with no window behind it, returning once the author has closed it.
void show_warning_and_wait(const std::string& title, const std::string& message);

// Asks the question; `answer` is called once, true for OK.
void ask_to_confirm(GtkWindow* parent, const std::string& title, const std::string& message,
                    std::function<void(bool)> answer);

}  // namespace lessora::shell
