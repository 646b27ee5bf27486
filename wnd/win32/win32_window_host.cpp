#include "wnd/win32/win32_window_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wnd/access_keys.h"
#include "wnd/accessibility.h"
#include "wnd/child_window.h"
#include "wnd/draw_target.h"
#include "wnd/pointer_messages.h"
#include "wnd/win32/win32_host_state.h"
#include "wnd/win_app.h"

// After the host's state header, which brings windows.h.
#include <objbase.h>

namespace kestrum::wnd::win32 {

void CGdiTarget::Polyline(const wnd::POINT* points, int count, const LogPen& pen) {
  std::vector<::POINT> native(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) native[static_cast<std::size_t>(i)] = {points[i].x, points[i].y};
  const ::HPEN hPen = ::CreatePen(pen.style, pen.width, pen.color);
  const ::HGDIOBJ previous = ::SelectObject(dc, hPen);
  ::Polyline(dc, native.data(), count);
  ::SelectObject(dc, previous);
  ::DeleteObject(hPen);
}

void CGdiTarget::FillRect(const wnd::RECT& rect, COLORREF color) {
  const ::RECT r = {rect.left, rect.top, rect.right, rect.bottom};
  const ::HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

void CGdiTarget::TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) {
  ::SetTextColor(dc, color);
  ::SetTextAlign(dc, align);
  ::SetBkMode(dc, TRANSPARENT);
  const std::wstring wide = FromUtf8(text);
  ::TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

wnd::SIZE CGdiTarget::GetTextExtent(std::string_view text) {
  ::SIZE extent = {};
  const std::wstring wide = FromUtf8(text);
  ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
  return {static_cast<int>(extent.cx), static_cast<int>(extent.cy)};
}

CWin32WindowHost::State::~State() {
  for (const auto& [key, font] : fonts) {
    if (font != key.first) ::DeleteObject(font);
  }
  for (const auto& [key, font] : fontsAtDpi) ::DeleteObject(font);
  for (const auto& [id, icon] : sixteenColourIcons) {
    if (icon) ::DestroyIcon(icon);
  }
}

CWin32WindowHost::State::Dialog* CWin32WindowHost::State::Find(HWND hDlg) {
  for (Dialog& d : dialogs) {
    if (d.layer == hDlg) return &d;
  }
  return nullptr;
}

CWin32WindowHost::State::Dialog* CWin32WindowHost::State::FindNative(::HWND hDlg) {
  for (Dialog& d : dialogs) {
    if (d.native == hDlg) return &d;
  }
  return nullptr;
}

::HWND CWin32WindowHost::State::NativeOf(HWND hWnd) const {
  const auto it = native.find(hWnd);
  return it == native.end() ? nullptr : it->second;
}

HWND CWin32WindowHost::State::LayerOf(::HWND hWnd) const {
  const auto it = layer.find(hWnd);
  return it == layer.end() ? nullptr : it->second;
}

CWin32WindowHost::State::SystemPaint* CWin32WindowHost::State::SystemPaintOf(::HWND hWnd) {
  for (auto it = systemPaints.rbegin(); it != systemPaints.rend(); ++it) {
    if (it->native == hWnd) return &*it;
  }
  return nullptr;
}

::LOGFONTW FittingFont(const ::LOGFONTW& base, bool outline, int pixels) {
  ::LOGFONTW font = base;
  // A face of bitmaps has few sizes: its smaller ones would come from the
  // outline face drawn after it, two faces in one column. The outline face
  // serves at every size instead.
  if (!outline) ::lstrcpynW(font.lfFaceName, L"Microsoft Sans Serif", LF_FACESIZE);
  font.lfHeight = -pixels;
  font.lfWidth = 0;
  return font;
}

::HFONT CWin32WindowHost::State::FontAt(::HFONT base, int pixels) {
  const auto key = std::make_pair(base, pixels);
  if (const auto it = fonts.find(key); it != fonts.end()) return it->second;
  ::LOGFONTW logFont = {};
  ::GetObjectW(base, sizeof logFont, &logFont);
  const bool outline = (MetricsOf(base).tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
  ::HFONT font = base;
  if (!outline || logFont.lfHeight != -pixels) {
    const ::LOGFONTW fitting = FittingFont(logFont, outline, pixels);
    font = ::CreateFontIndirectW(&fitting);
  }
  fonts.emplace(key, font);
  return font;
}

namespace {

::HFONT DialogFontAt(const res::DialogFontTemplate& font, int dpi) {
  // The template's points at the given dots per inch, as the dialog
  // manager makes its font.
  return ::CreateFontW(-::MulDiv(font.pointSize, dpi, 72), 0, 0, 0, font.weight, font.italic, FALSE,
                       FALSE, static_cast<DWORD>(font.charSet), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       FromUtf8(font.typeface).c_str());
}

class Mirroring {
 public:
  explicit Mirroring(int& counter) : m_counter(counter) { ++m_counter; }
  ~Mirroring() { --m_counter; }
  Mirroring(const Mirroring&) = delete;
  Mirroring& operator=(const Mirroring&) = delete;

 private:
  int& m_counter;
};

CWin32WindowHost::State* g_state = nullptr;

// The layer's painting of a real window within the system's WM_PAINT (no
// DC given) or WM_PRINTCLIENT (the DC to print into). Returns whether the
// layer painted.
bool PaintFromSystem(CWin32WindowHost::State& state, ::HWND native, HWND layer,
                     ::HDC printDC = nullptr) {
  state.systemPaints.push_back({native, printDC, {}, printDC != nullptr});
  const int paintedBefore = state.paintsBegun;
  wnd::SendMessage(layer, WM_PAINT);
  const CWin32WindowHost::State::SystemPaint paint = state.systemPaints.back();
  state.systemPaints.pop_back();
  if (paint.dc && !paint.printing) ::EndPaint(native, &paint.paint);
  return state.paintsBegun != paintedBefore;
}

// The icon of a group at one size, from the program's resources; shared,
// so never destroyed.
::HICON NativeIcon(HICON group, bool big) {
  if (!group) return nullptr;
  const int cx = ::GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
  const int cy = ::GetSystemMetrics(big ? SM_CYICON : SM_CYSMICON);
  return static_cast<::HICON>(
      ::LoadImageW(Module(), MAKEINTRESOURCEW(group->id), IMAGE_ICON, cx, cy, LR_SHARED));
}

// The group's 16-colour image at the size of a big icon: the picture the
// dialog draws itself when minimized, as the other hosts draw it, where
// the system would take the group's full-colour image. Made once.
::HICON SixteenColourIcon(CWin32WindowHost::State& state, HICON group) {
  if (!group) return nullptr;
  if (const auto it = state.sixteenColourIcons.find(group->id);
      it != state.sixteenColourIcons.end()) {
    return it->second;
  }
  const int size = ::GetSystemMetrics(SM_CXICON);
  ::HICON icon = nullptr;
  const ::HRSRC resource = ::FindResourceW(Module(), MAKEINTRESOURCEW(group->id),
                                           MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  const auto* directory =
      resource ? static_cast<const BYTE*>(::LockResource(::LoadResource(Module(), resource)))
               : nullptr;
  if (directory) {
    // GRPICONDIR: reserved, type, count, then 14-byte entries: width,
    // height, colours, reserved, planes, bits, bytes (4), ID (2).
    WORD count = 0;
    std::memcpy(&count, directory + 4, sizeof count);
    int best = -1;
    int bestWidth = 0;
    for (WORD i = 0; i < count; ++i) {
      const BYTE* entry = directory + 6 + 14 * i;
      WORD bits = 0;
      std::memcpy(&bits, entry + 6, sizeof bits);
      const int width = entry[0] == 0 ? 256 : entry[0];
      // The 4-bit image nearest the size, the larger one on a tie.
      if (bits == 4 &&
          (best < 0 || std::abs(width - size) < std::abs(bestWidth - size) ||
           (std::abs(width - size) == std::abs(bestWidth - size) && width > bestWidth))) {
        WORD id = 0;
        std::memcpy(&id, entry + 12, sizeof id);
        best = id;
        bestWidth = width;
      }
    }
    const ::HRSRC image =
        best < 0 ? nullptr : ::FindResourceW(Module(), MAKEINTRESOURCEW(best), MAKEINTRESOURCEW(3));
    if (image) {
      icon = ::CreateIconFromResourceEx(
          static_cast<BYTE*>(::LockResource(::LoadResource(Module(), image))),
          ::SizeofResource(Module(), image), TRUE, 0x00030000, bestWidth, bestWidth, 0);
    }
  }
  state.sixteenColourIcons[group->id] = icon;
  return icon;
}

// The dialog's template from the program's resources, as the system reads
// it, but without WS_VISIBLE: the layer shows the dialog once its
// OnInitDialog has run.
std::vector<unsigned char> HiddenTemplate(int id) {
  const ::HRSRC resource = ::FindResourceW(Module(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
  if (!resource) return {};
  const ::HGLOBAL loaded = ::LoadResource(Module(), resource);
  const auto* bytes = static_cast<const unsigned char*>(::LockResource(loaded));
  const DWORD size = ::SizeofResource(Module(), resource);
  if (!bytes || size < 16) return {};
  std::vector<unsigned char> copy(bytes, bytes + size);
  // DLGTEMPLATEEX: version and signature (2 words), help ID, extended
  // style, then the style.
  DWORD style = 0;
  std::memcpy(&style, copy.data() + 12, sizeof style);
  style &= ~static_cast<DWORD>(WS_VISIBLE);
  std::memcpy(copy.data() + 12, &style, sizeof style);
  return copy;
}

// A dialog with an owner, modeless or modal, by it on the owner's monitor
// (the layer's PlaceBeside).
void PlaceBesideOwner(::HWND native, ::HWND owner) {
  ::MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &info)) return;
  ::RECT frame = {};
  ::RECT window = {};
  ::GetWindowRect(owner, &frame);
  ::GetWindowRect(native, &window);
  const wnd::RECT ownerRect{frame.left, frame.top, frame.right, frame.bottom};
  const wnd::SIZE size{window.right - window.left, window.bottom - window.top};
  const wnd::RECT work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  const HWND layerOwner = g_state ? g_state->LayerOf(owner) : nullptr;
  if (!layerOwner) {
    const wnd::RECT place = PlaceBeside(ownerRect, size, work);
    ::SetWindowPos(native, nullptr, place.left, place.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // It keeps the owner's template area (the plan and the grid) clear where
  // it can; one the person may resize is made smaller where it must be.
  const bool resizable = (::GetWindowLongPtrW(native, GWL_STYLE) & WS_THICKFRAME) != 0;
  const wnd::RECT area = GetTemplateArea(layerOwner);
  ::POINT origin = {0, 0};
  ::ClientToScreen(owner, &origin);
  const wnd::RECT place = PlaceBeside(
      ownerRect,
      {origin.x + area.left, origin.y + area.top, origin.x + area.right, origin.y + area.bottom},
      size, resizable ? wnd::SIZE{size.cx / 3, size.cy / 3} : size, work);
  ::SetWindowPos(native, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where a window of the program's own opens: centred in the work area of
// the monitor the program was started on, the one the shell names or else
// the one under the pointer, its caption on the screen, and no larger than
// that work area where it may be made smaller (the layer's
// PlaceOnWorkArea).
void CentreOnStartMonitor(::HWND native) {
  constexpr DWORD kUseMonitor = 0x00000400;  // STARTF_USEMONITOR: hStdOutput is the monitor
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  ::GetStartupInfoW(&startup);
  ::HMONITOR monitor = nullptr;
  if ((startup.dwFlags & kUseMonitor) && !(startup.dwFlags & STARTF_USESTDHANDLES)) {
    monitor = reinterpret_cast<::HMONITOR>(startup.hStdOutput);
  }
  ::MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!monitor || !::GetMonitorInfoW(monitor, &info)) {
    ::POINT pointer = {};
    ::GetCursorPos(&pointer);
    monitor = ::MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
    if (!::GetMonitorInfoW(monitor, &info)) return;
  }
  ::RECT window = {};
  ::GetWindowRect(native, &window);
  const wnd::SIZE size{window.right - window.left, window.bottom - window.top};
  // One the person may resize is made smaller where the work area holds
  // less, down to its smallest size; the frame is the system's.
  wnd::SIZE minimum = size;
  const HWND layerDlg = g_state ? g_state->LayerOf(native) : nullptr;
  if ((::GetWindowLongPtrW(native, GWL_STYLE) & WS_THICKFRAME) && layerDlg &&
      layerDlg->minimumSize.cx > 0) {
    ::RECT client = {};
    ::GetClientRect(native, &client);
    minimum = {layerDlg->minimumSize.cx + size.cx - client.right,
               layerDlg->minimumSize.cy + size.cy - client.bottom};
  }
  const ::RECT& work = info.rcWork;
  const wnd::RECT place =
      PlaceOnWorkArea(size, minimum, {work.left, work.top, work.right, work.bottom});
  ::SetWindowPos(native, nullptr, place.left, place.top, place.Width(), place.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SyncFocus(CWin32WindowHost::State& state) {
  const HWND focus = state.LayerOf(::GetFocus());
  if (!focus || focus == wnd::GetFocus()) return;
  Mirroring fromSystem(state.fromSystem);
  user::Focus(focus);
}

INT_PTR CALLBACK DialogProc(::HWND hDlg, UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  CWin32WindowHost::State* state = g_state;
  if (!state) return FALSE;
  const HWND layerDlg = state->LayerOf(hDlg);
  switch (message) {
    case WM_INITDIALOG:
      // The layer sets the focus once its own OnInitDialog has run.
      return FALSE;
    case WM_COMMAND: {
      if (!layerDlg || state->mirroring) return FALSE;
      const unsigned code = HIWORD(wParam);
      const int id = static_cast<short>(LOWORD(wParam));
      const auto control = reinterpret_cast<::HWND>(lParam);
      if (!control) {
        // The system's commands: the close box and Alt+F4 (IDCANCEL). Enter
        // and Esc are the layer's keys and come here no more.
        if (id == IDOK || id == IDCANCEL) {
          wnd::SendMessage(layerDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
          return TRUE;
        }
        return FALSE;
      }
      const HWND layerControl = state->LayerOf(control);
      if (!layerControl) return FALSE;
      if (code == EN_CHANGE) {
        // Only a change of the text is an edit: some systems (Wine, at
        // Ctrl+A) notify one that left it as it was, and the layer's
        // change rule would then rewrite fields the person never edited.
        std::string text = NativeText(control);
        if (text != layerControl->text) user::EditText(layerControl, text);
        return TRUE;
      }
      if (layerControl->kind == WindowKind::Static) {
        // A label that is a button's text: a click on it, or the second
        // click of a double click, is the layer's click on the button,
        // which the system has not shown.
        if (code == STN_CLICKED || code == STN_DBLCLK) user::Click(layerControl);
        return TRUE;
      }
      if (code == BN_CLICKED) {
        Mirroring fromSystem(state->fromSystem);
        user::Click(layerControl);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      // A row the person selected in a list view, by a click or a key: the
      // layer's selection, which the system has shown already.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!layerDlg || state->mirroring || header->code != LVN_ITEMCHANGED) return FALSE;
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      const HWND list = state->LayerOf(header->hwndFrom);
      if (list && (change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
          !(change->uOldState & LVIS_SELECTED)) {
        Mirroring fromSystem(state->fromSystem);
        user::SelectRow(list, change->iItem);
      }
      return FALSE;
    }
    case WM_CTLCOLOREDIT: {
      // A refused text is drawn red; the rest as the system draws edits.
      const HWND edit = state->LayerOf(reinterpret_cast<::HWND>(lParam));
      if (!edit || edit->refusalNote.empty()) return FALSE;
      const auto dc = reinterpret_cast<::HDC>(wParam);
      ::SetTextColor(dc, RGB(0xC0, 0x00, 0x00));
      ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_PAINT:
      // A dialog whose painting drew nothing leaves it to the system, which
      // would otherwise send WM_PAINT again and again.
      return layerDlg && PaintFromSystem(*state, hDlg, layerDlg);
    case WM_PRINTCLIENT:
      // The dialog's painting as the background of a control drawn here.
      if (!layerDlg) return FALSE;
      PaintFromSystem(*state, hDlg, layerDlg, reinterpret_cast<::HDC>(wParam));
      return TRUE;
    case WM_QUERYDRAGICON: {
      if (!layerDlg) return FALSE;
      const auto icon = reinterpret_cast<HICON>(wnd::SendMessage(layerDlg, WM_QUERYDRAGICON));
      return reinterpret_cast<INT_PTR>(NativeIcon(icon, true));
    }
    case WM_CONTEXTMENU: {
      // On the dialog itself or a label (which lets the mouse through):
      // the layer's, at the point in the dialog's client area.
      if (!layerDlg) return FALSE;
      ::POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (p.x == -1 && p.y == -1) {
        // From the keyboard: the layer's menu key, whatever sent it.
        user::PressKey(layerDlg, VK_APPS);
        return TRUE;
      }
      ::ScreenToClient(hDlg, &p);
      user::ContextMenu(layerDlg, p.x, p.y);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      if (!layerDlg) return FALSE;
      user::LeftButtonDown(layerDlg, static_cast<short>(LOWORD(lParam)),
                           static_cast<short>(HIWORD(lParam)));
      return TRUE;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale (per-monitor awareness): the
      // layer's layout at the new base units, the dialog's font at the new
      // size for every control, each text fitted again in it, then the
      // rectangle the system suggests.
      if (!layerDlg || !layerDlg->dialogTemplate) return FALSE;
      const int dpi = LOWORD(wParam);
      const res::DialogFontTemplate& templateFont = layerDlg->dialogTemplate->font;
      const auto key = std::make_pair(std::string(templateFont.typeface), dpi);
      ::HFONT& font = state->fontsAtDpi[key];
      if (!font) font = DialogFontAt(templateFont, dpi);
      state->scaledFonts[hDlg] = font;
      user::ChangeDpi(layerDlg, dpi);
      for (const auto& control : layerDlg->children) {
        const ::HWND child = state->NativeOf(control.get());
        if (!child) continue;
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<::WPARAM>(font), FALSE);
        if (control->kind == WindowKind::Edit && state->editMargins.contains(child)) {
          MeasureEditMargins(*state, child);
        }
        FitText(*state, control.get(), child);
        if (control->kind == WindowKind::Edit) {
          // A text the new font once overflowed is scrolled back into view,
          // the selection kept.
          DWORD start = 0;
          DWORD end = 0;
          ::SendMessageW(child, EM_GETSEL, reinterpret_cast<::WPARAM>(&start),
                         reinterpret_cast<::LPARAM>(&end));
          ::SendMessageW(child, EM_SETSEL, 0, 0);
          ::SendMessageW(child, EM_SCROLLCARET, 0, 0);
          ::SendMessageW(child, EM_SETSEL, start, end);
        }
      }
      const auto* suggested = reinterpret_cast<const ::RECT*>(lParam);
      if (suggested) {
        ::SetWindowPos(hDlg, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
      }
      ::InvalidateRect(hDlg, nullptr, TRUE);
      return TRUE;
    }
    case WM_GETFONT: {
      // The font at the scale it shows at, once that has changed.
      const auto it = state->scaledFonts.find(hDlg);
      if (it == state->scaledFonts.end()) return FALSE;
      ::SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(it->second));
      return TRUE;
    }
    case WM_GETMINMAXINFO:
      // A dialog the person resizes goes no smaller than its smallest size.
      if (layerDlg && layerDlg->minimumSize.cx > 0) {
        ::RECT r = {0, 0, layerDlg->minimumSize.cx, layerDlg->minimumSize.cy};
        ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtrW(hDlg, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongPtrW(hDlg, GWL_EXSTYLE)));
        auto* info = reinterpret_cast<::MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
        return TRUE;
      }
      return FALSE;
    case WM_SIZE:
      // The layer's state follows the system's minimizing and restoring.
      if (layerDlg) {
        layerDlg->iconic = wParam == SIZE_MINIMIZED;
        if (wParam != SIZE_MINIMIZED && (layerDlg->style & WS_THICKFRAME)) {
          // A frame the person resizes: the dialog lays its controls out.
          user::Resize(layerDlg, LOWORD(lParam), HIWORD(lParam));
        } else if (wParam != SIZE_MINIMIZED) {
          layerDlg->rect.right = layerDlg->rect.left + LOWORD(lParam);
          layerDlg->rect.bottom = layerDlg->rect.top + HIWORD(lParam);
        }
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// A vertically centred label draws its text on one line. The template's
// boxes were sized for its own face, and the system's face for it may be
// wider: where that line no longer fits and the box has room for more
// lines, the label wraps instead, as the Qt host shows it, so that no
// text is cut.
void WrapCutLabels(::HWND native) {
  const ::HDC dc = ::GetDC(native);
  const ::HGDIOBJ previous =
      ::SelectObject(dc, reinterpret_cast<::HGDIOBJ>(::SendMessageW(native, WM_GETFONT, 0, 0)));
  ::TEXTMETRICW metrics = {};
  ::GetTextMetricsW(dc, &metrics);
  for (::HWND child = ::GetWindow(native, GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = L"";
    ::GetClassNameW(child, name, 16);
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
    if (::lstrcmpiW(name, L"Static") != 0 || !(style & SS_CENTERIMAGE) ||
        (style & SS_TYPEMASK) != SS_LEFT) {
      continue;
    }
    const std::wstring text = FromUtf8(NativeText(child));
    ::RECT box = {};
    ::GetClientRect(child, &box);
    ::SIZE extent = {};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    if (extent.cx <= box.right || box.bottom < 2 * metrics.tmHeight) continue;
    ::SetWindowLongPtrW(child, GWL_STYLE,
                        static_cast<LONG_PTR>(style & ~static_cast<DWORD>(SS_CENTERIMAGE)));
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(native, dc);
}

// The layer's tips, on the system's tooltip control: on each control that
// has one or whose text is fitted (whose tip then gives a cut text whole),
// and on a label over its rectangle (a label lets the mouse through to the
// dialog, unless it takes a button's clicks).
void AddToolTip(CWin32WindowHost::State::Dialog& dialog, HWND hWnd, ::HWND native) {
  if (!dialog.tips) {
    dialog.tips = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    dialog.native, nullptr, Module(), nullptr);
    ::SendMessageW(dialog.tips, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  const std::wstring text = FromUtf8(GetToolTipText(hWnd));
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = dialog.native;
  tool.uId = reinterpret_cast<UINT_PTR>(native);
  tool.lpszText = const_cast<wchar_t*>(text.c_str());  // copied by the control
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(native, GWL_STYLE));
  if (hWnd->kind == WindowKind::Static && !(style & SS_NOTIFY)) {
    tool.rect = {hWnd->rect.left, hWnd->rect.top, hWnd->rect.right, hWnd->rect.bottom};
  } else {
    tool.uFlags |= TTF_IDISHWND;
  }
  // A tip given again replaces the one before.
  ::SendMessageW(dialog.tips, TTM_DELTOOLW, 0, reinterpret_cast<::LPARAM>(&tool));
  ::SendMessageW(dialog.tips, TTM_ADDTOOLW, 0, reinterpret_cast<::LPARAM>(&tool));
}

// The tooltip's text again, after the layer's tip of the control changed.
void UpdateToolTip(CWin32WindowHost::State& state, HWND hWnd, ::HWND native) {
  const CWin32WindowHost::State::Dialog* dialog = hWnd->parent ? state.Find(hWnd->parent) : nullptr;
  if (!dialog || !dialog->tips) return;
  const auto fit = state.fits.find(native);
  const std::wstring tip = FromUtf8(
      fit == state.fits.end() ? GetToolTipText(hWnd)
                              : FittedToolTip(hWnd->text, fit->second, GetToolTipText(hWnd)));
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = dialog->native;
  tool.uId = reinterpret_cast<UINT_PTR>(native);
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  ::SendMessageW(dialog->tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<::LPARAM>(&tool));
}

// A label that is a text-less box's text: after the system's painting, the
// box's focus cue around the label's text while the box has the focus and
// the dialog shows the cue, since the box's own frames nothing.
::LRESULT CALLBACK ButtonTextProc(::HWND hWnd, UINT message, ::WPARAM wParam, ::LPARAM lParam,
                                  UINT_PTR, DWORD_PTR) {
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hWnd, ButtonTextProc, 0);
  const ::LRESULT result = ::DefSubclassProc(hWnd, message, wParam, lParam);
  CWin32WindowHost::State* state = g_state;
  if (message != WM_PAINT || !state) return result;
  const ::HDC dc = ::GetDC(hWnd);
  DrawButtonTextCue(*state, hWnd, dc,
                    reinterpret_cast<::HFONT>(::SendMessageW(hWnd, WM_GETFONT, 0, 0)),
                    DT_WORDBREAK | DT_LEFT);
  ::ReleaseDC(hWnd, dc);
  return result;
}

// The focus moved from one native control to another: the labels that are
// the text of either box paint their cue anew.
void ShowButtonTextCues(CWin32WindowHost::State& state, ::HWND from, ::HWND to) {
  for (const ::HWND native : {from, to}) {
    const HWND button = native ? state.LayerOf(native) : nullptr;
    if (!button || !button->parent) continue;
    for (const auto& sibling : button->parent->children) {
      if (GetLabelledButton(sibling.get()) != button) continue;
      if (const ::HWND label = state.NativeOf(sibling.get()))
        ::InvalidateRect(label, nullptr, TRUE);
    }
  }
}

// The focus cue as the layer's dialog has it: once a key has shown it there,
// the real dialog shows it too, whatever the system had made of the mouse
// since.
void ShowFocusCueAsTheLayer(::HWND native, HWND layer) {
  if (layer->uiState & UISF_HIDEFOCUS) return;
  if (::SendMessageW(native, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) {
    ::SendMessageW(native, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
}

bool IsDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// The keys the layer's rule owns, in the dialog the key was pressed in:
// Tab and Shift+Tab, the arrows (which move within a group, or are the
// chart's), Enter, Esc, F1, the menu key and Shift+F10, Alt with a letter
// or digit, Ctrl+C. Whether the layer took the key; one it leaves (an
// arrow in an edit, Alt with a letter no text has) goes to the control.
// The characters the system would make of a plain letter or Alt with one
// are no control's access key here: they go to the control alone.
bool GiveKeyToLayer(CWin32WindowHost::State& state, const ::MSG& msg, ::HWND keysOf) {
  const HWND layerDlg = state.LayerOf(keysOf);
  if (!layerDlg) return false;
  const auto vk = static_cast<UINT>(msg.wParam);
  const bool shift = IsDown(VK_SHIFT);
  const bool ctrl = IsDown(VK_CONTROL);
  bool owned = false;
  bool handled = false;
  const ::HWND before = ::GetFocus();
  if (msg.message == WM_KEYDOWN) {
    switch (vk) {
      case VK_TAB:
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_F1:
      case VK_APPS:
        // Enter and Esc with Ctrl are still the layer's: the system's
        // would end the dialog with IDOK or IDCANCEL.
        owned = true;
        SyncFocus(state);
        handled = user::PressKey(layerDlg, vk, shift);
        break;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
      case 'C':
        // With Ctrl an arrow is an edit's word move; Ctrl+C the layer's
        // copy of a list.
        if (ctrl != (vk == 'C') || IsDown(VK_MENU)) return false;
        owned = true;
        SyncFocus(state);
        handled = user::PressKey(layerDlg, vk, shift, ctrl);
        break;
      default:
        return false;
    }
  } else if (msg.message == WM_SYSKEYDOWN && vk == VK_F10 && shift) {
    owned = true;
    SyncFocus(state);
    handled = user::PressKey(layerDlg, vk, shift);
  } else if (msg.message == WM_SYSKEYDOWN &&
             ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
    owned = true;
    SyncFocus(state);
    handled = user::PressAccessKey(layerDlg, static_cast<char>(vk >= 'A' ? vk - 'A' + 'a' : vk));
  }
  if (!owned || !handled) return false;
  ShowFocusCueAsTheLayer(keysOf, layerDlg);
  if (::GetFocus() != before) ShowButtonTextCues(state, before, ::GetFocus());
  return true;
}

// What the host adds to a real control beside the system's own: a label
// that is a button's text takes the clicks for it and names it for screen
// readers, the tooltip, and the fitting of its text.
void PrepareControl(CWin32WindowHost::State& state, CWin32WindowHost::State::Dialog& dialog,
                    HWND hWnd, ::HWND native) {
  if (hWnd->kind == WindowKind::Static && GetLabelledButton(hWnd)) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(native, GWL_STYLE));
    ::SetWindowLongPtrW(native, GWL_STYLE, static_cast<LONG_PTR>(style | SS_NOTIFY));
    ::SetWindowSubclass(native, ButtonTextProc, 0, 0);
  }
  NameForScreenReaders(native);
  const bool fitted = HasFittedText(hWnd, native);
  // An edit may get a tip later: the note on a refused text.
  if (fitted || !GetToolTipText(hWnd).empty() || hWnd->kind == WindowKind::Edit) {
    AddToolTip(dialog, hWnd, native);
  }
  if (fitted) PrepareFittedText(state, hWnd, native);
}

constexpr wchar_t kCustomClass[] = L"KestrumCustomControl";

// A custom control's messages: painting, the mouse and the context menu go
// to its CWnd through the layer; the rest is the system's default.
::LRESULT CALLBACK CustomControlProc(::HWND hWnd, UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  CWin32WindowHost::State* state = g_state;
  const HWND layer = state ? state->LayerOf(hWnd) : nullptr;
  if (!layer) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      if (!PaintFromSystem(*state, hWnd, layer)) break;  // the default paints it
      return 0;
    case WM_PRINTCLIENT:
      PaintFromSystem(*state, hWnd, layer, reinterpret_cast<::HDC>(wParam));
      return 0;
    case WM_SETFONT:
      // The system's default window keeps no font: its text would be drawn
      // in the system's own. The dialog gives it its font, as to every
      // control.
      state->customFonts[hWnd] = reinterpret_cast<::HFONT>(wParam);
      if (LOWORD(lParam)) ::InvalidateRect(hWnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      const auto it = state->customFonts.find(hWnd);
      return it == state->customFonts.end() ? 0 : reinterpret_cast<::LRESULT>(it->second);
    }
    case WM_MOUSEMOVE: {
      TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hWnd, 0};
      ::TrackMouseEvent(&track);
      user::MouseMove(layer, static_cast<short>(LOWORD(lParam)),
                      static_cast<short>(HIWORD(lParam)));
      return 0;
    }
    case WM_MOUSELEAVE:
      user::MouseLeave(layer);
      return 0;
    case WM_LBUTTONDOWN:
      user::LeftButtonDown(layer, static_cast<short>(LOWORD(lParam)),
                           static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_KEYDOWN:
      // A key the layer's rule left to the control.
      wnd::SendMessage(layer, WM_KEYDOWN, wParam, 0);
      return 0;
    case WM_CONTEXTMENU: {
      // The system's point is on the screen; the layer's in the control.
      ::POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (p.x == -1 && p.y == -1) {
        p = {0, 0};  // from the keyboard: the control's corner
      } else {
        ::ScreenToClient(hWnd, &p);
      }
      user::ContextMenu(layer, p.x, p.y);
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

void DrawButtonTextCue(CWin32WindowHost::State& state, ::HWND label, ::HDC dc, ::HFONT font,
                       UINT format) {
  const HWND layer = state.LayerOf(label);
  const HWND button = layer ? GetLabelledButton(layer) : nullptr;
  if (!button || ::GetFocus() != state.NativeOf(button)) return;
  if (::SendMessageW(::GetParent(label), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) return;
  const std::wstring text = FromUtf8(layer->text);
  ::RECT box = {};
  ::GetClientRect(label, &box);
  const ::HGDIOBJ previous = ::SelectObject(dc, font);
  ::RECT around = box;
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &around, format | DT_CALCRECT);
  // One line centred in its box is framed where it is drawn.
  if ((format & DT_VCENTER) && (format & DT_SINGLELINE)) {
    ::OffsetRect(&around, 0, (box.bottom - (around.bottom - around.top)) / 2 - around.top);
  }
  ::InflateRect(&around, 1, 0);
  ::IntersectRect(&around, &around, &box);
  ::DrawFocusRect(dc, &around);
  ::SelectObject(dc, previous);
}

CWin32WindowHost::State* CurrentState() { return g_state; }

::HINSTANCE Module() { return ::GetModuleHandleW(nullptr); }

std::string NativeText(::HWND hWnd) {
  const int length = ::GetWindowTextLengthW(hWnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(hWnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return ToUtf8(text.c_str());
}

CWin32WindowHost::CWin32WindowHost()
    : m_previous(AfxSetWindowHost(this)), m_state(std::make_unique<State>()) {
  g_state = m_state.get();
  // COM, for the accessible objects handed to screen readers and for the
  // file dialog.
  m_comInitialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  WNDCLASSW custom = {};
  custom.style = CS_HREDRAW | CS_VREDRAW;
  custom.lpfnWndProc = CustomControlProc;
  custom.hInstance = Module();
  custom.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  custom.lpszClassName = kCustomClass;
  ::RegisterClassW(&custom);
}

CWin32WindowHost::~CWin32WindowHost() {
  if (m_comInitialized) ::CoUninitialize();
  g_state = nullptr;
  AfxSetWindowHost(m_previous);
}

void* CWin32WindowHost::NativeWindowOf(HWND hWnd) const { return m_state->NativeOf(hWnd); }

HWND CWin32WindowHost::WindowOf(void* nativeWindow) const {
  return m_state->LayerOf(static_cast<::HWND>(nativeWindow));
}

std::optional<TextFit> CWin32WindowHost::GetTextFit(HWND hWnd) const {
  const auto it = m_state->fits.find(m_state->NativeOf(hWnd));
  if (it == m_state->fits.end()) return std::nullopt;
  return it->second;
}

SIZE CWin32WindowHost::GetDialogBaseUnits(const res::DialogFontTemplate& font) {
  const ::HDC dc = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  ::ReleaseDC(nullptr, dc);
  return GetDialogBaseUnitsAt(font, dpi);
}

SIZE CWin32WindowHost::GetDialogBaseUnitsAt(const res::DialogFontTemplate& font, int dpi) {
  // As the dialog manager measures its font: the average width of the
  // letters, rounded, and the font's height.
  const ::HDC dc = ::GetDC(nullptr);
  const ::HFONT hFont = DialogFontAt(font, dpi);
  const ::HGDIOBJ previous = ::SelectObject(dc, hFont);
  static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  ::SIZE extent = {};
  ::GetTextExtentPoint32W(dc, kLetters, 52, &extent);
  ::TEXTMETRICW metrics = {};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, previous);
  ::DeleteObject(hFont);
  ::ReleaseDC(nullptr, dc);
  return {static_cast<int>((extent.cx / 26 + 1) / 2), static_cast<int>(metrics.tmHeight)};
}

int CWin32WindowHost::GetSystemMetrics(int nIndex) { return ::GetSystemMetrics(nIndex); }

void CWin32WindowHost::OnDialogCreated(HWND hDlg) {
  const std::vector<unsigned char> tmpl = HiddenTemplate(hDlg->id);
  if (tmpl.empty()) return;
  const ::HWND owner = hDlg->parent ? m_state->NativeOf(hDlg->parent) : nullptr;
  ::HWND native = nullptr;
  {
    Mirroring creating(m_state->mirroring);
    native = ::CreateDialogIndirectParamW(
        Module(), reinterpret_cast<const DLGTEMPLATE*>(tmpl.data()), owner, DialogProc, 0);
  }
  if (!native) return;
  // At another scale the layer lays the dialog out itself (WM_DPICHANGED):
  // the system's own scaling of a dialog's template, where it has one
  // (Windows 10 1703 on; not Wine), is turned off.
  if (const FARPROC set =
          ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior")) {
    using SetBehavior =
        BOOL(WINAPI*)(::HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
    reinterpret_cast<SetBehavior>(reinterpret_cast<void*>(set))(native, DDC_DISABLE_ALL,
                                                                DDC_DISABLE_ALL);
  }
  m_state->dialogs.push_back({hDlg, native, nullptr, false, false});
  m_state->native[hDlg] = native;
  m_state->layer[native] = hDlg;

  // The dialog manager made the controls in template order, each below
  // the one before: the same order as the layer's.
  ::HWND child = ::GetWindow(native, GW_CHILD);
  for (const auto& control : hDlg->children) {
    if (!child) break;
    m_state->native[control.get()] = child;
    m_state->layer[child] = control.get();
    // The layer's rectangles become the system's own.
    ::RECT r = {};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, native, reinterpret_cast<::POINT*>(&r), 2);
    control->rect = {r.left, r.top, r.right, r.bottom};
    child = ::GetWindow(child, GW_HWNDNEXT);
  }
  WrapCutLabels(native);
  State::Dialog& dialog = m_state->dialogs.back();
  ::HWND control = ::GetWindow(native, GW_CHILD);
  for (const auto& layerControl : hDlg->children) {
    if (!control) break;
    PrepareControl(*m_state, dialog, layerControl.get(), control);
    control = ::GetWindow(control, GW_HWNDNEXT);
  }
  ::RECT client = {};
  ::GetClientRect(native, &client);
  hDlg->rect.right = hDlg->rect.left + client.right;
  hDlg->rect.bottom = hDlg->rect.top + client.bottom;
}

void CWin32WindowHost::OnChildCreated(HWND hWnd) {
  const ::HWND parent = hWnd->parent ? m_state->NativeOf(hWnd->parent) : nullptr;
  if (!parent) return;
  const wchar_t* windowClass = kCustomClass;
  switch (hWnd->kind) {
    case WindowKind::Button:
      windowClass = L"BUTTON";
      break;
    case WindowKind::Edit:
      windowClass = L"EDIT";
      break;
    case WindowKind::Static:
      windowClass = L"STATIC";
      break;
    case WindowKind::ListView:
      windowClass = WC_LISTVIEWW;
      break;
    case WindowKind::Dialog:
    case WindowKind::Custom:
      break;
  }
  ::HWND native = nullptr;
  {
    Mirroring creating(m_state->mirroring);
    native = ::CreateWindowExW(
        hWnd->exStyle, windowClass, FromUtf8(hWnd->text).c_str(), hWnd->style, hWnd->rect.left,
        hWnd->rect.top, hWnd->rect.Width(), hWnd->rect.Height(), parent,
        reinterpret_cast<::HMENU>(static_cast<INT_PTR>(hWnd->id)), Module(), nullptr);
  }
  if (!native) return;
  m_state->native[hWnd] = native;
  m_state->layer[native] = hWnd;
  // The dialog's font, as the dialog manager gives its template's controls.
  ::SendMessageW(native, WM_SETFONT, ::SendMessageW(parent, WM_GETFONT, 0, 0), FALSE);
  if (hWnd->kind == WindowKind::ListView) {
    PrepareListView(native);
    ShowListItems(hWnd, native);
  }
  if (State::Dialog* dialog = m_state->Find(hWnd->parent)) {
    PrepareControl(*m_state, *dialog, hWnd, native);
  }
}

void CWin32WindowHost::InvalidateWindow(HWND hWnd) {
  if (const ::HWND native = m_state->NativeOf(hWnd)) ::InvalidateRect(native, nullptr, TRUE);
}

void CWin32WindowHost::OnWindowChanged(HWND hWnd, WindowChange change) {
  const ::HWND native = m_state->NativeOf(hWnd);
  if (!native) return;
  Mirroring mirroring(m_state->mirroring);
  const bool isDialog = hWnd->kind == WindowKind::Dialog;
  switch (change) {
    case WindowChange::Text:
      // The user's own edit is already shown; rewriting it would move the
      // caret.
      // A name is set as its fit shows it; a button marked as one once
      // made is fitted from then on.
      if (hWnd->kind == WindowKind::Edit && (hWnd->style & ES_MULTILINE)) {
        // A multi-line edit's lines end in CR LF; the layer's in LF.
        std::string lines;
        for (const char c : hWnd->text)
          lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (NativeText(native) != lines) ::SetWindowTextW(native, FromUtf8(lines).c_str());
      } else if (!hWnd->nameText && NativeText(native) != hWnd->text) {
        ::SetWindowTextW(native, FromUtf8(hWnd->text).c_str());
      }
      if (hWnd->nameText && !m_state->fits.contains(native)) {
        if (State::Dialog* dialog = m_state->Find(hWnd->parent)) {
          AddToolTip(*dialog, hWnd, native);
          PrepareFittedText(*m_state, hWnd, native);
        }
      }
      FitText(*m_state, hWnd, native);
      TellScreenReaders(hWnd, native, change);
      break;
    case WindowChange::Check: {
      if (::SendMessageW(native, BM_GETCHECK, 0, 0) != hWnd->checkState) {
        ::SendMessageW(native, BM_SETCHECK, static_cast<::WPARAM>(hWnd->checkState), 0);
      }
      // A radio button that the system checks makes itself a tab stop; the
      // template's tab stops stay as the template has them.
      const auto style = static_cast<DWORD>(::GetWindowLongPtrW(native, GWL_STYLE));
      const DWORD wanted = (style & ~static_cast<DWORD>(WS_TABSTOP)) | (hWnd->style & WS_TABSTOP);
      if (wanted != style) ::SetWindowLongPtrW(native, GWL_STYLE, static_cast<LONG_PTR>(wanted));
      break;
    }
    case WindowChange::TabStop: {
      const auto style = static_cast<DWORD>(::GetWindowLongPtrW(native, GWL_STYLE));
      const DWORD wanted = (style & ~static_cast<DWORD>(WS_TABSTOP)) | (hWnd->style & WS_TABSTOP);
      if (wanted != style) ::SetWindowLongPtrW(native, GWL_STYLE, static_cast<LONG_PTR>(wanted));
      break;
    }
    case WindowChange::Enabled:
      ::EnableWindow(native, hWnd->IsEnabled());
      break;
    case WindowChange::Shown:
      if (!hWnd->IsVisible()) {
        ::ShowWindow(native, SW_HIDE);
      } else if (isDialog && hWnd->iconic) {
        if (!::IsIconic(native)) ::ShowWindow(native, SW_MINIMIZE);
      } else if (isDialog && ::IsIconic(native)) {
        ::ShowWindow(native, SW_RESTORE);
      } else if (!::IsWindowVisible(native)) {
        State::Dialog* dialog = isDialog ? m_state->Find(hWnd) : nullptr;
        if (dialog && !dialog->placed) {
          dialog->placed = true;
          const ::HWND owner = ::GetWindow(native, GW_OWNER);
          if (!owner) {
            CentreOnStartMonitor(native);
          } else {
            PlaceBesideOwner(native, owner);
          }
        }
        ::ShowWindow(native, isDialog ? SW_SHOWNORMAL : SW_SHOW);
        if (isDialog) ::UpdateWindow(native);
      } else if (isDialog && !hWnd->modal) {
        // Shown again while open: to the front.
        ::SetForegroundWindow(native);
      }
      break;
    case WindowChange::Focus:
      // The dialog manager moves the focus, and selects an edit's text as
      // it enters, unless the system has moved it already.
      if (!m_state->fromSystem && ::GetFocus() != native && hWnd->parent) {
        if (const ::HWND dialog = m_state->NativeOf(hWnd->parent)) {
          ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<::WPARAM>(native), TRUE);
        }
      }
      break;
    case WindowChange::Selection:
      if (hWnd->kind == WindowKind::ListView) {
        Mirroring showing(m_state->mirroring);
        ShowListSelection(hWnd, native);
        break;
      }
      // The layer's dialog manager selects an edit's whole text as the
      // focus enters it.
      ::SendMessageW(native, EM_SETSEL, static_cast<::WPARAM>(hWnd->selStart),
                     static_cast<::LPARAM>(hWnd->selEnd));
      break;
    case WindowChange::UiState:
      // The keyboard has moved the focus: the system shows the focus cue.
      if (isDialog && (hWnd->uiState & UISF_HIDEFOCUS) == 0) {
        ::SendMessageW(native, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      }
      break;
    case WindowChange::Icon:
      ::SendMessageW(native, WM_SETICON, ICON_BIG,
                     reinterpret_cast<::LPARAM>(NativeIcon(hWnd->icons[ICON_BIG], true)));
      ::SendMessageW(native, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<::LPARAM>(NativeIcon(hWnd->icons[ICON_SMALL], false)));
      break;
    case WindowChange::Description:
      // What a screen reader is told (its description, which a tip leads
      // where it has none of its own). A control made at run time may
      // have been given its tip.
      if (!isDialog) TellScreenReaders(hWnd, native, change);
      if (!isDialog && !GetToolTipText(hWnd).empty()) {
        if (State::Dialog* dialog = m_state->Find(hWnd->parent)) {
          AddToolTip(*dialog, hWnd, native);
          // A text shown cut gives itself first, as the tip it had said.
          UpdateToolTip(*m_state, hWnd, native);
        }
      }
      break;
    case WindowChange::Items: {
      // Rewriting the rows, and the layer's row selected again, raise
      // the system's notifications of a change the layer has made.
      Mirroring showing(m_state->mirroring);
      ShowListItems(hWnd, native);
      break;
    }
    case WindowChange::Refusal:
      // Drawn again in its new colour (WM_CTLCOLOREDIT), with its new tip.
      ::InvalidateRect(native, nullptr, TRUE);
      UpdateToolTip(*m_state, hWnd, native);
      break;
    case WindowChange::Geometry:
      if (isDialog) {
        ::RECT r = {0, 0, hWnd->rect.Width(), hWnd->rect.Height()};
        ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtrW(native, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongPtrW(native, GWL_EXSTYLE)));
        ::SetWindowPos(native, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        ::MoveWindow(native, hWnd->rect.left, hWnd->rect.top, hWnd->rect.Width(),
                     hWnd->rect.Height(), TRUE);
        FitText(*m_state, hWnd, native);
      }
      break;
  }
}

void CWin32WindowHost::OnDialogDestroyed(HWND hDlg) {
  State::Dialog* dialog = m_state->Find(hDlg);
  if (!dialog) return;
  const ::HWND native = dialog->native;
  for (const auto& control : hDlg->children) {
    const ::HWND child = m_state->NativeOf(control.get());
    m_state->layer.erase(child);
    m_state->fits.erase(child);
    m_state->editMargins.erase(child);
    m_state->customFonts.erase(child);
    m_state->native.erase(control.get());
  }
  m_state->layer.erase(native);
  m_state->native.erase(hDlg);
  m_state->scaledFonts.erase(native);
  std::erase_if(m_state->dialogs, [&](const State::Dialog& d) { return d.layer == hDlg; });
  Mirroring destroying(m_state->mirroring);
  ::DestroyWindow(native);
}

void CWin32WindowHost::RunModalLoop(HWND hDlg) {
  State::Dialog* dialog = m_state->Find(hDlg);
  if (!dialog) return;
  const ::HWND native = dialog->native;
  // A modal dialog disables its owner while it runs.
  const ::HWND owner = ::GetWindow(native, GW_OWNER);
  const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  ::MSG msg = {};
  while ((dialog = m_state->Find(hDlg)) && !dialog->ended) {
    const ::BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT ends the dialog's loop and is left for the one outside.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    // The keys of a modeless dialog beside this one (the help) are that
    // dialog's.
    ::HWND keysOf = native;
    const ::HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && root != native && m_state->LayerOf(root)) keysOf = root;
    if (GiveKeyToLayer(*m_state, msg, keysOf)) continue;
    // What the layer's rule leaves goes to the control itself, never to
    // the system's dialog manager, whose order and mnemonics are not the
    // layer's.
    const ::HWND focusBefore = ::GetFocus();
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    SyncFocus(*m_state);
    if (::GetFocus() != focusBefore) ShowButtonTextCues(*m_state, focusBefore, ::GetFocus());
  }
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
}

void CWin32WindowHost::EndModalLoop(HWND hDlg) {
  if (State::Dialog* dialog = m_state->Find(hDlg)) {
    dialog->ended = true;
    ::PostMessageW(dialog->native, WM_NULL, 0, 0);
  }
}

void CWin32WindowHost::BeginPaint(HWND hWnd, HDC hDC) {
  const ::HWND native = m_state->NativeOf(hWnd);
  if (!native) return;
  ++m_state->paintsBegun;
  State::Painting& painting = m_state->paintings[hDC];
  painting.native = native;
  if (State::SystemPaint* system = m_state->SystemPaintOf(native)) {
    if (!system->dc) system->dc = ::BeginPaint(native, &system->paint);
    painting.dc = system->dc;
  } else {
    painting.dc = ::BeginPaint(native, &painting.paint);
    painting.own = true;
  }
  painting.target.dc = painting.dc;
  if (const auto font = reinterpret_cast<::HFONT>(::SendMessageW(native, WM_GETFONT, 0, 0))) {
    painting.font = ::SelectObject(painting.dc, font);
  }
}

CDrawTarget* CWin32WindowHost::GetDrawTarget(HDC hDC) {
  const auto it = m_state->paintings.find(hDC);
  return it == m_state->paintings.end() ? nullptr : &it->second.target;
}

void CWin32WindowHost::EndPaint(HWND, HDC hDC) {
  const auto it = m_state->paintings.find(hDC);
  if (it == m_state->paintings.end()) return;
  if (it->second.font) ::SelectObject(it->second.dc, it->second.font);
  if (it->second.own) ::EndPaint(it->second.native, &it->second.paint);
  m_state->paintings.erase(it);
}

void CWin32WindowHost::EraseIconBackground(HWND, HDC hDC) {
  const auto it = m_state->paintings.find(hDC);
  if (it == m_state->paintings.end()) return;
  // The system's own erasing of a minimized window's background.
  ::DefWindowProcW(it->second.native, WM_ICONERASEBKGND, reinterpret_cast<::WPARAM>(it->second.dc),
                   0);
}

void CWin32WindowHost::DrawIcon(HDC hDC, int x, int y, HICON hIcon) {
  const auto it = m_state->paintings.find(hDC);
  if (it == m_state->paintings.end()) return;
  ::DrawIcon(it->second.dc, x, y, SixteenColourIcon(*m_state, hIcon));
}

int AfxWin32Main() {
  // Held while the program runs (the system lets it go with the process):
  // the setup and the uninstaller find a running kestrum by it, since they
  // cannot replace or remove the files of a program that runs. A second
  // kestrum opens the same mutex and runs as the first does.
  ::CreateMutexW(nullptr, FALSE, KESTRUM_RUNNING_MUTEX);
  CWin32WindowHost host;
  return AfxWinMain();
}

}  // namespace kestrum::wnd::win32
