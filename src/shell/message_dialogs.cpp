/*
 * Builds GTK dialogs that stand in for the page's alert and confirm boxes and for the host's
 * warnings. Each dialog shares one layout: an icon beside wrapped, selectable text that scrolls
 * once it grows too tall. Notices get one OK button and destroy themselves on any response.
 * show_warning_and_wait instead blocks in gtk_dialog_run. A confirm dialog owns its answer
 * callback. The callback is called once: with the response, or with false when the dialog goes
 * away without one.
 */
#include "message_dialogs.hpp"

#include <memory>
#include <utility>

#include "dialog_text.hpp"

namespace lessora::shell {

namespace {

using Answer = std::function<void(bool)>;

// The text area grows with its text up to this many pixels, then scrolls vertically.
constexpr int max_text_height = 400;

// The message, wrapped; a tall one scrolls within the dialog, and a very long one is cut short.
GtkWidget* scrolling_text(const std::string& message) {
  GtkWidget* text = gtk_label_new(shown_text(message).c_str());
  gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(text), PANGO_WRAP_WORD_CHAR);
  // Wraps at about 60 characters, breaking inside words only when a word alone is too long.
  gtk_label_set_max_width_chars(GTK_LABEL(text), 60);
  gtk_label_set_selectable(GTK_LABEL(text), TRUE);
  gtk_label_set_xalign(GTK_LABEL(text), 0.0);
  gtk_label_set_yalign(GTK_LABEL(text), 0.0);

  GtkWidget* area = gtk_scrolled_window_new(nullptr, nullptr);
  // Never scrolls sideways, because the label wraps; a vertical bar appears only past
  // max_text_height.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(area), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  // Propagating natural size makes the dialog fit short texts without leaving empty space.
  gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(area), TRUE);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(area), TRUE);
  gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(area), max_text_height);
  gtk_container_add(GTK_CONTAINER(area), text);
  return area;
}

// A dialog with the icon beside the text; GTK 3 draws no icon for a message type by itself.
GtkWidget* new_dialog(GtkWindow* parent, const std::string& title, const std::string& message,
                      const char* icon_name) {
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  // A dialog closes together with its parent window.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(row), 12);
  GtkWidget* icon = gtk_image_new_from_icon_name(icon_name, GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), scrolling_text(message), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
  return dialog;
}

void show(GtkWidget* dialog) {
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
}

// Every response closes the dialog, including Esc and the window's close button.
void close_on_response(GtkDialog* dialog, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(dialog)); }

GtkWidget* new_notice(GtkWindow* parent, const std::string& title, const std::string& message,
                      const char* icon_name) {
  GtkWidget* dialog = new_dialog(parent, title, message, icon_name);
  // Focus on OK lets Enter dismiss the notice.
  GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  gtk_widget_grab_focus(ok);
  return dialog;
}

void show_notice(GtkWindow* parent, const std::string& title, const std::string& message, const char* icon_name) {
  GtkWidget* dialog = new_notice(parent, title, message, icon_name);
  g_signal_connect(dialog, "response", G_CALLBACK(close_on_response), nullptr);
  show(dialog);
}

void answer_and_close(GtkDialog* dialog, gint response, gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  // exchange empties the stored callback before calling it, so the destroy notify on the
  // connection cannot answer a second time. Only OK gives true; Cancel, Esc and close give false.
  if (*answer) std::exchange(*answer, nullptr)(response == GTK_RESPONSE_OK);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

void show_message(GtkWindow* parent, const std::string& title, const std::string& message) {
  show_notice(parent, title, message, "dialog-information");
}

void show_warning(GtkWindow* parent, const std::string& title, const std::string& message) {
  show_notice(parent, title, message, "dialog-warning");
}

void show_warning_and_wait(const std::string& title, const std::string& message) {
  // With no parent, the dialog stands alone. gtk_dialog_run spins a nested loop until any
  // response, then the dialog is destroyed.
  GtkWidget* dialog = new_notice(nullptr, title, message, "dialog-warning");
  show(dialog);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

void ask_to_confirm(GtkWindow* parent, const std::string& title, const std::string& message,
                    std::function<void(bool)> answer) {
  GtkWidget* dialog = new_dialog(parent, title, message, "dialog-question");
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
  GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  gtk_widget_grab_focus(ok);
  // The answer lives as long as the dialog; a dialog destroyed with its window answers false.
  auto owned = std::make_unique<Answer>(std::move(answer));
  // The Answer's ownership passes to the signal connection. Its destroy notify runs when the
  // connection goes away with the dialog, frees the Answer, and calls it with false only if no
  // response already consumed it.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(answer_and_close), owned.release(),
      [](gpointer data, GClosure*) {
        std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
        if (*answer) (*answer)(false);
      },
      G_CONNECT_DEFAULT);
  show(dialog);
}

}  // namespace lessora::shell
