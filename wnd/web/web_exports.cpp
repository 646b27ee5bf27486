// What the page's script calls when the person acts: each export is one of
// the layer's user acts (window.h, child_window.h), so the page's keys and
// clicks raise exactly the notifications the desktop's raise.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "wnd/access_keys.h"
#include "wnd/child_window.h"
#include "wnd/web/web_window_host.h"
#include "wnd/window.h"

#define KESTRUM_WEB_EXPORT(name) __attribute__((export_name(name)))

namespace kestrum::wnd::web {
namespace {

HWND WindowOf(std::uintptr_t handle) { return reinterpret_cast<HWND>(handle); }

}  // namespace

extern "C" {

KESTRUM_WEB_EXPORT("wnd_main") int WndMain() { return AfxWebMain(); }

// The person's edit left this text in the edit.
KESTRUM_WEB_EXPORT("wnd_edit_text")
void WndEditText(std::uintptr_t edit, const char* text, int length) {
  user::EditText(WindowOf(edit), std::string_view(text, static_cast<std::size_t>(length)));
}

// The caret and selection the person left, which the edit keeps; no
// notification, as on the desktop.
KESTRUM_WEB_EXPORT("wnd_keep_selection")
void WndKeepSelection(std::uintptr_t edit, int start, int end) {
  if (HWND hEdit = WindowOf(edit); hEdit && hEdit->kind == WindowKind::Edit) {
    hEdit->selStart = start;
    hEdit->selEnd = end;
  }
}

KESTRUM_WEB_EXPORT("wnd_click") void WndClick(std::uintptr_t window) {
  user::Click(WindowOf(window));
}

// A click on a row of a list view.
KESTRUM_WEB_EXPORT("wnd_select_row") void WndSelectRow(std::uintptr_t list, int row) {
  user::SelectRow(WindowOf(list), row);
}

KESTRUM_WEB_EXPORT("wnd_focus") void WndFocus(std::uintptr_t window) {
  user::Focus(WindowOf(window));
}

// A key of the dialog manager's; whether it was one.
KESTRUM_WEB_EXPORT("wnd_key") int WndKey(std::uintptr_t dialog, unsigned vk, int shift, int ctrl) {
  return user::PressKey(WindowOf(dialog), vk, shift != 0, ctrl != 0) ? 1 : 0;
}

KESTRUM_WEB_EXPORT("wnd_access_key") int WndAccessKey(std::uintptr_t dialog, int key) {
  return user::PressAccessKey(WindowOf(dialog), static_cast<char>(key)) ? 1 : 0;
}

// The page gives the dialog this size, as a window's frame resized does:
// the dialog's own rule places its controls in it, no smaller than its
// smallest.
KESTRUM_WEB_EXPORT("wnd_resize") void WndResize(std::uintptr_t dialog, int width, int height) {
  const HWND hDlg = WindowOf(dialog);
  if (!hDlg) return;
  user::Resize(hDlg, std::max(width, static_cast<int>(hDlg->minimumSize.cx)),
               std::max(height, static_cast<int>(hDlg->minimumSize.cy)));
}

KESTRUM_WEB_EXPORT("wnd_close") void WndClose(std::uintptr_t dialog) {
  user::Close(WindowOf(dialog));
}

KESTRUM_WEB_EXPORT("wnd_mouse_move") void WndMouseMove(std::uintptr_t window, int x, int y) {
  user::MouseMove(WindowOf(window), x, y);
}

KESTRUM_WEB_EXPORT("wnd_mouse_leave") void WndMouseLeave(std::uintptr_t window) {
  user::MouseLeave(WindowOf(window));
}

KESTRUM_WEB_EXPORT("wnd_left_button_down")
void WndLeftButtonDown(std::uintptr_t window, int x, int y) {
  user::LeftButtonDown(WindowOf(window), x, y);
}

KESTRUM_WEB_EXPORT("wnd_context_menu") void WndContextMenu(std::uintptr_t window, int x, int y) {
  user::ContextMenu(WindowOf(window), x, y);
}

KESTRUM_WEB_EXPORT("wnd_paint") void WndPaint(std::uintptr_t window) {
  if (CWebWindowHost* host = CurrentWebHost()) host->Paint(WindowOf(window));
}

}  // extern "C"

}  // namespace kestrum::wnd::web
