// What the Win32 host keeps beside the layer's windows: the real window of
// each, the dialogs with their tooltips, the paintings under way and the
// fonts that fitted texts are drawn in. Private to wnd/win32/: the only
// header of the program besides the tests that includes Windows' own.
#pragma once

#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "wnd/draw_target.h"
#include "wnd/fitted_text.h"
#include "wnd/win32/win32_text.h"
#include "wnd/win32/win32_window_host.h"
#include "wnd/window.h"

// Windows' own headers come after the layer's: its macros (TRUE, WM_*,
// SendMessage...) would otherwise rewrite the layer's declarations. The
// layer's names keep their meaning here; Win32's are qualified with ::.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#undef SendMessage
#undef SetWindowText
#undef GetWindowText
#undef LoadIcon
#undef TextOut
#undef MessageBox
#undef GetSaveFileName

namespace kestrum::wnd::win32 {

// GDI's drawing for the layer's DCs: each primitive with its own pen or
// brush, in the window's font, text over the background.
class CGdiTarget final : public CDrawTarget {
 public:
  ::HDC dc = nullptr;
  void Polyline(const wnd::POINT* points, int count, const LogPen& pen) override;
  void FillRect(const wnd::RECT& rect, COLORREF color) override;
  void TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) override;
  wnd::SIZE GetTextExtent(std::string_view text) override;
};

struct CWin32WindowHost::State {
  struct Dialog {
    HWND layer = nullptr;
    ::HWND native = nullptr;
    ::HWND tips = nullptr;  // the dialog's tooltip control, once it has a tool
    bool placed = false;    // put where it opens, before it first shows
    bool ended = false;
  };
  // The system's WM_PAINT (or WM_PRINTCLIENT) of a real window while the
  // layer paints it: every DC the layer opens meanwhile draws on its one
  // DC, so that painting after the default painting still shows.
  struct SystemPaint {
    ::HWND native = nullptr;
    ::HDC dc = nullptr;  // null until the layer begins to paint
    PAINTSTRUCT paint = {};
    bool printing = false;  // the DC is the sender's, not BeginPaint's
  };
  struct Painting {
    ::HWND native = nullptr;
    ::HDC dc = nullptr;
    bool own = false;  // begun outside a system paint: ended with EndPaint
    PAINTSTRUCT paint = {};
    ::HGDIOBJ font = nullptr;  // the DC's font before the window's
    CGdiTarget target;
  };

  // A picture the layer draws (CImageDC), by its DC.
  struct Picture {
    ::HDC dc = nullptr;  // null once the drawing is done
    ::HBITMAP bitmap = nullptr;
    ::HGDIOBJ previousBitmap = nullptr;
    ::HGDIOBJ previousFont = nullptr;
    int width = 0;  // the bitmap's pixels
    int height = 0;
    CGdiTarget target;
  };

  std::vector<Dialog> dialogs;  // in creation order; the last is on top
  std::unordered_map<HWND, ::HWND> native;
  std::unordered_map<::HWND, HWND> layer;
  std::unordered_map<HDC, Painting> paintings;
  std::unordered_map<HDC, Picture> pictures;
  std::vector<SystemPaint> systemPaints;  // innermost last
  // Set while the host itself changes a real control: the system's
  // notifications of that change are the echo of a layer write, which
  // raised its own.
  int mirroring = 0;
  // Set while the layer hears of an act of the user's that the system has
  // already shown (the focus has moved, the box is checked).
  int fromSystem = 0;
  int paintsBegun = 0;  // BeginPaint calls so far

  // Fitted texts: how each is shown, the margins around an edit's text in
  // its own font, and the fonts by their face's font and pixel size.
  std::unordered_map<::HWND, TextFit> fits;
  std::unordered_map<::HWND, int> editMargins;
  std::map<std::pair<::HFONT, int>, ::HFONT> fonts;
  // The icon groups' 16-colour images, made for the minimized drawing.
  std::unordered_map<int, ::HICON> sixteenColourIcons;
  // A custom control's font, as WM_SETFONT gives it.
  std::unordered_map<::HWND, ::HFONT> customFonts;
  // A dialog's font once it shows at other dots per inch than it was made
  // at (WM_DPICHANGED), and every such font made, kept to the end.
  std::unordered_map<::HWND, ::HFONT> scaledFonts;
  std::map<std::pair<std::string, int>, ::HFONT> fontsAtDpi;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();

  Dialog* Find(HWND hDlg);
  Dialog* FindNative(::HWND hDlg);
  ::HWND NativeOf(HWND hWnd) const;
  HWND LayerOf(::HWND hWnd) const;
  SystemPaint* SystemPaintOf(::HWND hWnd);
  // The base font's fitting font at a pixel size (its em height), made
  // once.
  ::HFONT FontAt(::HFONT base, int pixels);
};

// The font a fitted text is drawn in at a pixel size, from its control's
// font: one outline face at every size, the base's own if it is one
// (outline), else Microsoft Sans Serif.
::LOGFONTW FittingFont(const ::LOGFONTW& base, bool outline, int pixels);

// The current host's state, null when none is current.
CWin32WindowHost::State* CurrentState();
// The module's instance, for its resources and window classes.
::HINSTANCE Module();
std::string NativeText(::HWND hWnd);

// win32_fitted_text.cpp: the layer's rule for a text wider than its control
// on the real controls. A fitted static is drawn here, over its dialog's own
// painting; a fitted edit gets the fitting font.
::TEXTMETRICW MetricsOf(::HFONT font);
bool HasFittedText(HWND hWnd, ::HWND native);
void PrepareFittedText(CWin32WindowHost::State& state, HWND hWnd, ::HWND native);
// An edit's margins around its text in its own font, measured again once
// that font is another.
void MeasureEditMargins(CWin32WindowHost::State& state, ::HWND native);
void FitText(CWin32WindowHost::State& state, HWND hWnd, ::HWND native);
// The dialog's painting, as its controls' backgrounds, into a control's DC.
void PaintParentBackground(::HWND child, ::HDC dc);

// A label that is a text-less box's text: the box's focus cue around the
// label's text, drawn in the font and format the text is drawn in, while
// the box has the focus and the dialog shows the cue (the box's own frames
// nothing).
void DrawButtonTextCue(CWin32WindowHost::State& state, ::HWND label, ::HDC dc, ::HFONT font,
                       UINT format);

// win32_list_view.cpp: a list view on the system's list view control, its
// extended styles and its empty text, then its columns and rows as the
// layer holds them.
void PrepareListView(::HWND native);
void ShowListItems(HWND hWnd, ::HWND native);
// Selects the layer's selected row, and no other.
void ShowListSelection(HWND hWnd, ::HWND native);

// win32_accessibility.cpp: the control tells screen readers the layer's
// name, role and description.
void NameForScreenReaders(::HWND native);
// Tells screen readers that what the layer gives them of a control has
// changed: its description, or a readout's value.
void TellScreenReaders(HWND hWnd, ::HWND native, WindowChange change);

}  // namespace kestrum::wnd::win32
