#pragma once
// The native dialogs that stand in for the page's alert and confirm boxes.
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace lessora::shell {

// Shows the message with an information icon and one OK button, and returns at once;
// Esc, OK and the close button close it.
void show_message(GtkWindow* parent, const std::string& title, const std::string& message);

// Asks the question; `answer` is called once, true for OK.
void ask_to_confirm(GtkWindow* parent, const std::string& title, const std::string& message,
                    std::function<void(bool)> answer);

}  // namespace lessora::shell
