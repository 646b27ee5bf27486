// The layer's rule for a text wider than its control (wnd/fitted_text.h)
// on the system's controls. A static of one line is drawn here instead of
// by the system: the dialog's own painting first, as its background (so
// that a grid column the dialog marks shows behind its figures), then the
// text in the fitting size of the dialog's font, or elided. An edit gets
// the fitting size as its font. Either way the tooltip gives a text that
// is not shown whole at full size.
#include <string>

#include "wnd/accessibility.h"
#include "wnd/win32/win32_host_state.h"

namespace kestrum::wnd::win32 {
namespace {

constexpr wchar_t kEllipsis[] = L"\x2026";
constexpr wchar_t kFittedProcProperty[] = L"KestrumFittedProc";

::HFONT FontOf(::HWND hWnd) {
  return reinterpret_cast<::HFONT>(::SendMessageW(hWnd, WM_GETFONT, 0, 0));
}

// The font's em height in pixels, the size the rule starts from.
int PixelsOf(::HFONT font) {
  ::LOGFONTW logFont = {};
  ::GetObjectW(font, sizeof logFont, &logFont);
  if (logFont.lfHeight < 0) return -logFont.lfHeight;
  const ::TEXTMETRICW metrics = MetricsOf(font);
  return static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
}

// Measures with GDI on a screen DC, in the base font's fitting font at
// each size, or in the base font itself where the system draws the text.
class CGdiTextMeasure final : public CTextMeasure {
 public:
  CGdiTextMeasure(CWin32WindowHost::State& state, ::HFONT base, bool systemDrawn = false)
      : m_state(state),
        m_base(base),
        m_systemDrawn(systemDrawn),
        m_dc(::GetDC(nullptr)),
        m_previous(::SelectObject(m_dc, base)) {}
  ~CGdiTextMeasure() {
    ::SelectObject(m_dc, m_previous);
    ::ReleaseDC(nullptr, m_dc);
  }
  CGdiTextMeasure(const CGdiTextMeasure&) = delete;
  CGdiTextMeasure& operator=(const CGdiTextMeasure&) = delete;

  int TextWidth(std::string_view text, int pixels) override {
    return Width(FromUtf8(text), pixels);
  }
  int EllipsisWidth(int pixels) override { return Width(kEllipsis, pixels); }

 private:
  int Width(const std::wstring& text, int pixels) {
    ::SelectObject(m_dc, m_systemDrawn ? m_base : m_state.FontAt(m_base, pixels));
    ::SIZE extent = {};
    ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &extent);
    return static_cast<int>(extent.cx);
  }
  CWin32WindowHost::State& m_state;
  ::HFONT m_base;
  bool m_systemDrawn;
  ::HDC m_dc;
  ::HGDIOBJ m_previous;
};

// What a static shows of its text: mnemonic ampersands taken out, as the
// system's statics draw them, unless it draws them as they are.
std::string ShownText(HWND hWnd) {
  return (hWnd->style & SS_NOPREFIX) ? hWnd->text : StripMnemonic(hWnd->text);
}

CWin32WindowHost::State::Dialog* DialogOf(CWin32WindowHost::State& state, HWND hWnd) {
  return hWnd && hWnd->parent ? state.Find(hWnd->parent) : nullptr;
}

void ShowToolTip(CWin32WindowHost::State& state, HWND hWnd, ::HWND native, const TextFit& fit) {
  const CWin32WindowHost::State::Dialog* dialog = DialogOf(state, hWnd);
  if (!dialog || !dialog->tips) return;
  const std::wstring tip = FromUtf8(FittedToolTip(hWnd->text, fit, GetToolTipText(hWnd)));
  ::TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = dialog->native;
  tool.uId = reinterpret_cast<UINT_PTR>(native);
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  ::SendMessageW(dialog->tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<::LPARAM>(&tool));
}

void DrawFittedStatic(CWin32WindowHost::State& state, ::HWND native, ::HDC dc) {
  const HWND hWnd = state.LayerOf(native);
  const auto it = state.fits.find(native);
  if (!hWnd || it == state.fits.end()) return;
  const TextFit& fit = it->second;
  const std::string text = ShownText(hWnd);
  std::wstring shown;
  if (fit.shown == TextShown::Elided) {
    shown = FromUtf8(wnd::ShownText(text, fit));
  } else {
    // Whole, it shows its access key's letter underlined, as the system's
    // statics do: the "&" drawn as they draw it, hidden until Alt shows it.
    shown = FromUtf8(hWnd->text);
  }
  ::RECT box = {};
  ::GetClientRect(native, &box);
  const bool prefixed = fit.shown != TextShown::Elided && !(hWnd->style & SS_NOPREFIX);
  UINT format = DT_SINGLELINE | (prefixed ? 0 : DT_NOPREFIX);
  if (prefixed && (::SendMessageW(::GetParent(native), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL)) {
    format |= DT_HIDEPREFIX;
  }
  switch (hWnd->style & SS_TYPEMASK) {
    case SS_RIGHT:
      format |= DT_RIGHT;
      break;
    case SS_CENTER:
      format |= DT_CENTER;
      break;
    default:
      break;
  }
  format |= (hWnd->style & SS_CENTERIMAGE) ? DT_VCENTER : DT_TOP;
  const ::HGDIOBJ previous = ::SelectObject(dc, state.FontAt(FontOf(native), fit.pixels));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(native) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  ::DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box, format);
  ::SelectObject(dc, previous);
  // A box's text drawn here shows the box's focus cue here too.
  DrawButtonTextCue(state, native, dc, state.FontAt(FontOf(native), fit.pixels), format);
}

::LRESULT CALLBACK FittedStaticProc(::HWND hWnd, UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  const auto original = reinterpret_cast<::WNDPROC>(::GetPropW(hWnd, kFittedProcProperty));
  CWin32WindowHost::State* state = CurrentState();
  if (!state || !original) {
    return original ? ::CallWindowProcW(original, hWnd, message, wParam, lParam)
                    : ::DefWindowProcW(hWnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the painting draws the background
    case WM_SETTEXT: {
      // Kept, then drawn as the rule has it once the host has fitted it;
      // the system's static would draw it at once in its own way.
      const ::LRESULT result = ::DefWindowProcW(hWnd, message, wParam, lParam);
      ::InvalidateRect(hWnd, nullptr, FALSE);
      return result;
    }
    case WM_ENABLE:
      ::InvalidateRect(hWnd, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      ::PAINTSTRUCT paint = {};
      const ::HDC dc = ::BeginPaint(hWnd, &paint);
      PaintParentBackground(hWnd, dc);
      DrawFittedStatic(*state, hWnd, dc);
      ::EndPaint(hWnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT: {
      const auto dc = reinterpret_cast<::HDC>(wParam);
      PaintParentBackground(hWnd, dc);
      DrawFittedStatic(*state, hWnd, dc);
      return 0;
    }
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      ::RemovePropW(hWnd, kFittedProcProperty);
      break;
    default:
      break;
  }
  return ::CallWindowProcW(original, hWnd, message, wParam, lParam);
}

// The dots per inch a control's text is fitted for: its dialog's, once
// that shows at another scale than the system's (WM_DPICHANGED).
int DpiOf(HWND hWnd, ::HWND native) {
  if (hWnd->parent && hWnd->parent->dpi > 0) return hWnd->parent->dpi;
  return static_cast<int>(::GetDpiForWindow(native));
}

// The room beside a check box's or radio button's mark for its text: the
// mark and the gap the system leaves after it, at the window's dpi.
int ButtonTextRoom(::HWND native) {
  ::RECT box = {};
  ::GetClientRect(native, &box);
  const UINT dpi = ::GetDpiForWindow(native);
  const int mark = ::GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi);
  const int gap = ::MulDiv(4, static_cast<int>(dpi), 96);
  return static_cast<int>(box.right) - mark - gap;
}

void FitName(CWin32WindowHost::State& state, HWND hWnd, ::HWND native, TextFit& shown) {
  const ::HFONT base = FontOf(native);
  CGdiTextMeasure measure(state, base, true);  // a name is never smaller
  const TextFit fit = wnd::FitText(hWnd->text, ButtonTextRoom(native), PixelsOf(base), measure,
                                   FitKind::Name, DpiOf(hWnd, native));
  shown = fit;
  // A name's "&" is no mnemonic.
  std::wstring text;
  for (const wchar_t c : FromUtf8(ShownText(hWnd->text, fit))) {
    text += c;
    if (c == L'&') text += L'&';
  }
  if (FromUtf8(NativeText(native)) != text) ::SetWindowTextW(native, text.c_str());
  ShowToolTip(state, hWnd, native, fit);
}

}  // namespace

void PaintParentBackground(::HWND child, ::HDC dc) {
  const ::HWND parent = ::GetParent(child);
  if (!parent) return;
  ::POINT origin = {0, 0};
  ::MapWindowPoints(child, parent, &origin, 1);
  ::POINT previous = {};
  ::OffsetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
  ::SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<::WPARAM>(dc), 0);
  ::SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<::WPARAM>(dc), PRF_CLIENT);
  ::SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

::TEXTMETRICW MetricsOf(::HFONT font) {
  const ::HDC dc = ::GetDC(nullptr);
  const ::HGDIOBJ previous = ::SelectObject(dc, font);
  ::TEXTMETRICW metrics = {};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(nullptr, dc);
  return metrics;
}

bool HasFittedText(HWND hWnd, ::HWND native) {
  return IsFittedText(hWnd, static_cast<int>(MetricsOf(FontOf(native)).tmHeight));
}

void MeasureEditMargins(CWin32WindowHost::State& state, ::HWND native) {
  // The margins around the text in the edit's own font: a smaller font's
  // would change the width, and with it the fit.
  ::RECT format = {};
  ::SendMessageW(native, EM_GETRECT, 0, reinterpret_cast<::LPARAM>(&format));
  ::RECT client = {};
  ::GetClientRect(native, &client);
  state.editMargins[native] = static_cast<int>(client.right - (format.right - format.left));
}

void PrepareFittedText(CWin32WindowHost::State& state, HWND hWnd, ::HWND native) {
  const ::HFONT font = FontOf(native);
  if (hWnd->kind == WindowKind::Button) {
    // A name: the system draws the button's text, which is set to the
    // name as the fit shows it.
  } else if (hWnd->kind == WindowKind::Edit) {
    MeasureEditMargins(state, native);
  } else {
    ::SetPropW(native, kFittedProcProperty,
               reinterpret_cast<::HANDLE>(::SetWindowLongPtrW(
                   native, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FittedStaticProc))));
  }
  state.fits[native] = TextFit{TextShown::Whole, PixelsOf(font), CharacterCount(hWnd->text), 0};
  FitText(state, hWnd, native);
}

void FitText(CWin32WindowHost::State& state, HWND hWnd, ::HWND native) {
  const auto it = state.fits.find(native);
  if (it == state.fits.end()) return;
  if (hWnd->kind == WindowKind::Button) {
    FitName(state, hWnd, native, it->second);
    return;
  }
  const bool edit = hWnd->kind == WindowKind::Edit;
  // An edit's font is the fitted one; its face's own is the dialog's.
  const ::HWND dialog = ::GetParent(native);
  const ::HFONT base = edit ? FontOf(dialog) : FontOf(native);
  ::RECT box = {};
  ::GetClientRect(native, &box);
  const int width = static_cast<int>(box.right) - (edit ? state.editMargins[native] : 0);
  CGdiTextMeasure measure(state, base);
  const std::string text = edit ? hWnd->text : ShownText(hWnd);
  const TextFit fit = wnd::FitText(text, width, PixelsOf(base), measure,
                                   edit ? FitKind::Edit : FitKind::Label, DpiOf(hWnd, native));
  const bool changed = !(fit == it->second);
  it->second = fit;
  if (edit) {
    const ::HFONT font = state.FontAt(base, fit.pixels);
    if (FontOf(native) != font) {
      ::SendMessageW(native, WM_SETFONT, reinterpret_cast<::WPARAM>(font), TRUE);
      // Once the text fits, nothing of it stays scrolled out of view: the
      // caret to the start scrolls back, then the selection is as it was.
      if (fit.shown != TextShown::Scrolled) {
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(native, EM_GETSEL, reinterpret_cast<::WPARAM>(&start),
                       reinterpret_cast<::LPARAM>(&end));
        ::SendMessageW(native, EM_SETSEL, 0, 0);
        ::SendMessageW(native, EM_SCROLLCARET, 0, 0);
        ::SendMessageW(native, EM_SETSEL, start, end);
        ::SendMessageW(native, EM_SCROLLCARET, 0, 0);
      }
    }
  } else {
    ::InvalidateRect(native, nullptr, FALSE);
  }
  if (changed || fit.Cut()) ShowToolTip(state, hWnd, native, fit);
}

}  // namespace kestrum::wnd::win32
