/*
 * Claims the app's data store, waiting up to fifteen seconds for a current holder to hand over or
 * answer. When the store stays held, the message goes to standard error and, if a display opens,
 * into a blocking warning dialog. The start's claim is then returned to the caller.
 */
#include "second_start.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <iostream>

#include "message_dialogs.hpp"

namespace lessora::shell {

namespace {

// Long enough for a holder that is just starting or is finishing its last writes.
constexpr std::chrono::seconds hand_over_patience{15};

std::string already_open_text(const std::filesystem::path& folder) {
  gchar* shown = g_filename_display_name(folder.c_str());
  std::string text = std::string("Lessora is already open with the projects in \"") + shown +
                     "\", and it does not answer. Use its window, or close it and start Lessora again.";
  g_free(shown);
  return text;
}

}  // namespace

std::optional<StoreClaim> claim_store(const std::filesystem::path& folder, const std::string& title) {
  auto start = claim_or_hand_over(folder, hand_over_patience);
  if (start.outcome == StoreStart::Outcome::held) {
    const std::string text = already_open_text(folder);
    std::cerr << "Lessora: " << text << "\n";
    // Standard error always gets the message; the dialog appears only when GTK can open a display.
    if (gtk_init_check(nullptr, nullptr)) show_warning_and_wait(title, text);
  }
  return std::move(start.claim);
}

}  // namespace lessora::shell
