#include "platform/property_sheet.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_page.h"
#include "platform/linux/gtk_dialog_controls.h"

namespace platform {
namespace {

// The Help button's response: not GTK's own help response, which would move
// the button to the far side of the dialog.
constexpr int kHelpResponse = 1;

struct SheetPage;

// What a control's signal handler needs to reach its page.
struct ControlBinding {
  SheetPage* page;
  int id;
  GObject* control;
};

struct SheetPage {
  GtkBuilder* builder = nullptr;
  std::unique_ptr<GtkDialogControls> controls;
  DialogPage* procedure = nullptr;
  bool initialised = false;
  std::vector<std::unique_ptr<ControlBinding>> bindings;
};

struct SheetState {
  GtkWidget* notebook = nullptr;
  std::vector<std::unique_ptr<SheetPage>> pages;
};

void OnToggled(GtkToggleButton* button, gpointer data) {
  auto* b = static_cast<ControlBinding*>(data);
  if (b->page->controls->Updating()) return;
  // A radio button reports the user's choice once, when it becomes the chosen one.
  if (GTK_IS_RADIO_BUTTON(button) && !gtk_toggle_button_get_active(button)) return;
  b->page->procedure->OnClick(*b->page->controls, b->id);
}

void OnClicked(GtkButton*, gpointer data) {
  auto* b = static_cast<ControlBinding*>(data);
  b->page->procedure->OnClick(*b->page->controls, b->id);
}

void OnValueChanged(GtkRange*, gpointer data) {
  auto* b = static_cast<ControlBinding*>(data);
  if (b->page->controls->Updating()) return;
  b->page->procedure->OnSliderMoved(*b->page->controls, b->id);
}

gboolean OnActivateLink(GtkLabel*, gchar*, gpointer data) {
  auto* b = static_cast<ControlBinding*>(data);
  b->page->procedure->OnClick(*b->page->controls, b->id);
  return TRUE;  // the page has handled it
}

// Control ids are the builder names made of digits only.
bool ControlId(GObject* object, int* id) {
  if (!GTK_IS_BUILDABLE(object)) return false;
  const char* name = gtk_buildable_get_name(GTK_BUILDABLE(object));
  if (name == nullptr || *name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  *id = std::atoi(name);
  return true;
}

void ConnectControls(SheetPage* page) {
  GSList* objects = gtk_builder_get_objects(page->builder);
  for (GSList* item = objects; item != nullptr; item = item->next) {
    GObject* object = G_OBJECT(item->data);
    int id = 0;
    if (!ControlId(object, &id)) continue;
    page->bindings.push_back(std::make_unique<ControlBinding>(ControlBinding{page, id, object}));
    gpointer data = page->bindings.back().get();
    if (GTK_IS_TOGGLE_BUTTON(object)) {
      g_signal_connect(object, "toggled", G_CALLBACK(OnToggled), data);
    } else if (GTK_IS_BUTTON(object)) {
      g_signal_connect(object, "clicked", G_CALLBACK(OnClicked), data);
    } else if (GTK_IS_RANGE(object)) {
      g_signal_connect(object, "value-changed", G_CALLBACK(OnValueChanged), data);
    } else if (GTK_IS_LABEL(object)) {
      g_signal_connect(object, "activate-link", G_CALLBACK(OnActivateLink), data);
    }
  }
  g_slist_free(objects);
}

void Activate(SheetPage* page) {
  if (!page->initialised) {
    page->initialised = true;
    page->procedure->OnInit(*page->controls);
  }
  page->procedure->OnSetActive(*page->controls);
}

SheetPage* CurrentPage(SheetState* sheet) {
  const int index = gtk_notebook_get_current_page(GTK_NOTEBOOK(sheet->notebook));
  return index >= 0 && index < static_cast<int>(sheet->pages.size()) ? sheet->pages[index].get() : nullptr;
}

// Before the switch: the page being left may keep the user on it.
void OnSwitchPage(GtkNotebook* notebook, GtkWidget*, guint index, gpointer data) {
  auto* sheet = static_cast<SheetState*>(data);
  SheetPage* leaving = CurrentPage(sheet);
  if (leaving == nullptr || static_cast<int>(index) == gtk_notebook_get_current_page(notebook)) return;
  if (!leaving->procedure->OnKillActive(*leaving->controls)) g_signal_stop_emission_by_name(notebook, "switch-page");
}

// After the switch: the new page is shown.
void OnPageSwitched(GtkNotebook*, GtkWidget*, guint index, gpointer data) {
  auto* sheet = static_cast<SheetState*>(data);
  if (index < sheet->pages.size()) Activate(sheet->pages[index].get());
}

GdkPixbuf* PixbufFromBytes(const unsigned char* data, std::size_t size) {
  if (data == nullptr) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, data, size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

void KeepAboveOwner(GtkWidget* dialog, unsigned long ownerWindow) {
  if (ownerWindow == 0) return;
  GdkDisplay* display = gtk_widget_get_display(dialog);
  if (!GDK_IS_X11_DISPLAY(display)) return;
  gtk_widget_realize(dialog);
  GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, ownerWindow);
  if (owner == nullptr) return;  // gone already: the sheet stands alone
  gdk_window_set_transient_for(gtk_widget_get_window(dialog), owner);
  g_object_unref(owner);
}

}  // namespace

bool RunPropertySheet(const PropertySheet& spec) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: cannot show the settings: cannot open the display \"%s\"\n", g_get_prgname(),
                 g_getenv("DISPLAY") != nullptr ? g_getenv("DISPLAY") : "");
    return false;
  }
  GtkWidget* dialog = gtk_dialog_new();
  GtkWindow* window = GTK_WINDOW(dialog);
  gtk_window_set_title(window, spec.caption.c_str());
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, FALSE);
  if (GdkPixbuf* icon = PixbufFromBytes(spec.icon, spec.iconSize)) {
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
  }

  SheetState sheet;
  sheet.notebook = gtk_notebook_new();
  gtk_container_set_border_width(GTK_CONTAINER(dialog), 8);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_box_set_spacing(GTK_BOX(content), 8);
  gtk_box_pack_start(GTK_BOX(content), sheet.notebook, TRUE, TRUE, 0);
  for (const PropertySheetPage& p : spec.pages) {
    auto page = std::make_unique<SheetPage>();
    page->builder = gtk_builder_new();
    GError* error = nullptr;
    GObject* top = nullptr;
    if (gtk_builder_add_from_string(page->builder, p.templateData.c_str(), -1, &error))
      top = gtk_builder_get_object(page->builder, "page");
    if (top == nullptr || !GTK_IS_WIDGET(top)) {
      std::fprintf(stderr, "%s: the page \"%s\" cannot be built: %s\n", g_get_prgname(), p.title.c_str(),
                   error != nullptr ? error->message : "it has no object named \"page\"");
      if (error != nullptr) g_error_free(error);
      g_object_unref(page->builder);
      for (auto& built : sheet.pages) g_object_unref(built->builder);
      gtk_widget_destroy(dialog);
      return false;
    }
    page->controls = std::make_unique<GtkDialogControls>(page->builder, window);
    page->procedure = p.procedure;
    GtkWidget* tab = gtk_label_new(p.title.c_str());
    gtk_notebook_append_page(GTK_NOTEBOOK(sheet.notebook), GTK_WIDGET(top), tab);
    ConnectControls(page.get());
    sheet.pages.push_back(std::move(page));
  }

  // OK and Help only: the pages write every change through at once, so there
  // is nothing to cancel. The hidden Cancel keeps the dialog's usual set.
  GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  GtkWidget* cancel = gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Help", kHelpResponse);
  gtk_widget_set_sensitive(cancel, FALSE);
  gtk_widget_hide(cancel);
  gtk_widget_set_no_show_all(cancel, TRUE);
  gtk_widget_grab_default(ok);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  int start = spec.startPage;
  if (start < 0 || start >= static_cast<int>(sheet.pages.size())) start = 0;
  gtk_widget_show_all(sheet.notebook);
  gtk_notebook_set_current_page(GTK_NOTEBOOK(sheet.notebook), start);
  g_signal_connect(sheet.notebook, "switch-page", G_CALLBACK(OnSwitchPage), &sheet);
  g_signal_connect_after(sheet.notebook, "switch-page", G_CALLBACK(OnPageSwitched), &sheet);
  if (!sheet.pages.empty()) Activate(sheet.pages[start].get());
  KeepAboveOwner(dialog, spec.ownerWindow);

  // OK ends the sheet once the shown page lets go; the close box and Escape
  // end it at once.
  for (;;) {
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (response == kHelpResponse) {
      if (spec.help) spec.help();
      continue;
    }
    SheetPage* shown = CurrentPage(&sheet);
    if (shown == nullptr) break;
    if (response != GTK_RESPONSE_OK) {
      shown->procedure->OnClose(*shown->controls);
      break;
    }
    if (shown->procedure->OnKillActive(*shown->controls)) break;
  }
  // The sheet is hidden, not taken apart: the program ends right after it,
  // and removing a notebook's pages while the accessibility bridge watches
  // makes GTK 3 query the tabs it has just removed. No page hears of it.
  g_signal_handlers_disconnect_by_data(sheet.notebook, &sheet);
  for (auto& page : sheet.pages) {
    for (auto& binding : page->bindings) g_signal_handlers_disconnect_by_data(binding->control, binding.get());
    g_object_unref(page->builder);
  }
  gtk_widget_hide(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return true;
}

}  // namespace platform
