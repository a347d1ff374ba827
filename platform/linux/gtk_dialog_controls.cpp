/*
 * Drives the controls of a GtkBuilder page. Each control id is the builder object named by its
 * decimal number, and each call acts according to that widget's GTK type. Setters raise updating_
 * around their own changes, so signal handlers can use Updating to tell the page's changes from
 * the user's. File choosers and error messages run as modal dialogs over the owner window.
 */
#include "platform/linux/gtk_dialog_controls.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// GTK 3 matches file patterns case-sensitively; "*.mp3" becomes "*.[mM][pP]3"
// so that SONG.MP3 is offered too.
std::string CaseFreePattern(const std::string& pattern) {
  std::string out;
  for (char c : pattern) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      out += '[';
      out += static_cast<char>(std::tolower(u));
      out += static_cast<char>(std::toupper(u));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

// Patterns are split at ';', trimmed of spaces, and empty pieces are skipped: "*.mp3; *.WAV" adds
// "*.[mM][pP]3" and "*.[wW][aA][vV]". The loop runs while start <= size so that the piece after
// the last ';' is handled.
GtkFileFilter* MakeFilter(const FileFilter& filter) {
  GtkFileFilter* f = gtk_file_filter_new();
  gtk_file_filter_set_name(f, filter.name.c_str());
  std::size_t start = 0;
  while (start <= filter.patterns.size()) {
    std::size_t end = filter.patterns.find(';', start);
    if (end == std::string::npos) end = filter.patterns.size();
    std::string pattern = filter.patterns.substr(start, end - start);
    while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
    while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
    // "*.*" means every file, with or without a dot in its name.
    if (pattern == "*.*") pattern = "*";
    if (!pattern.empty()) gtk_file_filter_add_pattern(f, CaseFreePattern(pattern).c_str());
    start = end + 1;
  }
  return f;
}

}  // namespace

// Id 1001 is looked up as object "1001". A missing or non-widget object prints a warning to stderr
// and gives null.
GtkWidget* GtkDialogControls::Widget(int id) const {
  const std::string name = std::to_string(id);
  GObject* object = gtk_builder_get_object(builder_, name.c_str());
  if (object == nullptr || !GTK_IS_WIDGET(object)) {
    std::fprintf(stderr, "%s: the page has no control %d\n", g_get_prgname(), id);
    return nullptr;
  }
  return GTK_WIDGET(object);
}

bool GtkDialogControls::IsChecked(int id) const {
  GtkWidget* w = Widget(id);
  return w != nullptr && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}

void GtkDialogControls::SetChecked(int id, bool checked) {
  GtkWidget* w = Widget(id);
  if (w == nullptr || !GTK_IS_TOGGLE_BUTTON(w)) return;
  // A counter rather than a flag, so nested changes stay marked until the outermost one ends.
  ++updating_;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), checked);
  --updating_;
}

// Entries, labels and buttons give their text. Other widget types, and a button without a label,
// give "".
std::string GtkDialogControls::Text(int id) const {
  GtkWidget* w = Widget(id);
  if (w == nullptr) return "";
  if (GTK_IS_ENTRY(w)) return gtk_entry_get_text(GTK_ENTRY(w));
  if (GTK_IS_LABEL(w)) return gtk_label_get_text(GTK_LABEL(w));
  if (GTK_IS_BUTTON(w)) {
    const char* label = gtk_button_get_label(GTK_BUTTON(w));
    return label != nullptr ? label : "";
  }
  return "";
}

void GtkDialogControls::SetText(int id, const std::string& text) {
  GtkWidget* w = Widget(id);
  if (w == nullptr) return;
  ++updating_;
  if (GTK_IS_ENTRY(w)) {
    gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
  } else if (GTK_IS_LABEL(w)) {
    gtk_label_set_text(GTK_LABEL(w), text.c_str());
  } else if (GTK_IS_BUTTON(w)) {
    gtk_button_set_label(GTK_BUTTON(w), text.c_str());
  }
  --updating_;
}

// Sensitivity and visibility changes do not raise updating_.
void GtkDialogControls::Enable(int id, bool enabled) {
  if (GtkWidget* w = Widget(id)) gtk_widget_set_sensitive(w, enabled);
}

void GtkDialogControls::Show(int id, bool shown) {
  if (GtkWidget* w = Widget(id)) gtk_widget_set_visible(w, shown);
}

void GtkDialogControls::SetSliderRange(int id, int low, int high) {
  GtkWidget* w = Widget(id);
  if (w == nullptr || !GTK_IS_RANGE(w)) return;
  ++updating_;
  gtk_range_set_range(GTK_RANGE(w), low, high);
  --updating_;
}

void GtkDialogControls::SetSliderPosition(int id, int position) {
  GtkWidget* w = Widget(id);
  if (w == nullptr || !GTK_IS_RANGE(w)) return;
  ++updating_;
  gtk_range_set_value(GTK_RANGE(w), position);
  --updating_;
}

int GtkDialogControls::SliderPosition(int id) const {
  GtkWidget* w = Widget(id);
  if (w == nullptr || !GTK_IS_RANGE(w)) return 0;
  // Positions are whole; a value set from outside (keyboard, accessibility)
  // may carry a fraction, which counts to the nearest position.
  const double value = gtk_range_get_value(GTK_RANGE(w));
  // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(value + (value < 0 ? -0.5 : 0.5));
}

void GtkDialogControls::SetLink(int id, const std::string& text) {
  GtkWidget* w = Widget(id);
  if (w == nullptr || !GTK_IS_LABEL(w)) return;
  // The page opens the address itself when the link is clicked; the markup's
  // address only gives the label its link look, tooltip and hand cursor.
  char* escaped = g_markup_escape_text(text.c_str(), -1);
  // The escaped text serves as both the address and the visible label.
  const std::string markup = std::string("<a href=\"") + escaped + "\">" + escaped + "</a>";
  g_free(escaped);
  gtk_label_set_markup(GTK_LABEL(w), markup.c_str());
  gtk_label_set_track_visited_links(GTK_LABEL(w), FALSE);
}

// GdkPixbufLoader works out the image format from the data. On failure the image keeps its old
// picture and a warning is printed; the loader is closed and released in both cases.
void GtkDialogControls::SetPicture(int id, const unsigned char* data, std::size_t size) {
  GtkWidget* w = Widget(id);
  if (w == nullptr || !GTK_IS_IMAGE(w) || data == nullptr) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  if (gdk_pixbuf_loader_write(loader, data, size, &error) && gdk_pixbuf_loader_close(loader, &error)) {
    gtk_image_set_from_pixbuf(GTK_IMAGE(w), gdk_pixbuf_loader_get_pixbuf(loader));
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
    std::fprintf(stderr, "%s: the picture of control %d cannot be read: %s\n", g_get_prgname(), id,
                 error != nullptr ? error->message : "unknown format");
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(loader);
}

// initialFilter counts from 1: filter i is selected when i + 1 equals it, so 0 leaves GTK's
// default.
bool GtkDialogControls::PickFile(const OpenFileRequest& request, std::string* chosen) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title.c_str(), owner_, GTK_FILE_CHOOSER_ACTION_OPEN,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT,
                                                  nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (std::size_t i = 0; i < request.filters.size(); ++i) {
    GtkFileFilter* filter = MakeFilter(request.filters[i]);
    gtk_file_chooser_add_filter(chooser, filter);
    if (static_cast<int>(i) + 1 == request.initialFilter) gtk_file_chooser_set_filter(chooser, filter);
  }
  // An existing file is preselected. Otherwise its folder is opened, if that folder exists.
  if (!request.initialPath.empty()) {
    if (g_file_test(request.initialPath.c_str(), G_FILE_TEST_IS_REGULAR)) {
      gtk_file_chooser_set_filename(chooser, request.initialPath.c_str());
    } else {
      char* folder = g_path_get_dirname(request.initialPath.c_str());
      if (g_file_test(folder, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, folder);
      g_free(folder);
    }
  }
  bool accepted = false;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    // A null name leaves chosen untouched and returns false.
    if (char* name = gtk_file_chooser_get_filename(chooser)) {
      *chosen = name;
      g_free(name);
      accepted = true;
    }
  }
  gtk_widget_destroy(dialog);
  return accepted;
}

// The text is passed through "%s" so that it is never read as a format. The dialog takes the
// owner's title.
void GtkDialogControls::ShowError(const std::string& text) {
  GtkWidget* dialog =
      gtk_message_dialog_new(owner_, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  const char* caption = owner_ != nullptr ? gtk_window_get_title(owner_) : nullptr;
  gtk_window_set_title(GTK_WINDOW(dialog), caption != nullptr ? caption : "");
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

// Without a default display, one monitor is assumed.
int GtkDialogControls::MonitorCount() const {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr ? gdk_display_get_n_monitors(display) : 1;
}

}  // namespace platform
