// The calculator dialog on the Win32 host, acted on through the real
// controls, against the same acts on the layer's headless host: the same
// notifications must reach the dialog in the same order (one for every
// edit and every write, the program's own raising theirs within the
// write), and the real controls must show what the layer holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "res/resource.h"
#include "wnd/accessibility.h"
#include "wnd/headless_host.h"
#include "wnd/paint_dc.h"
#include "wnd/pointer_messages.h"
#include "wnd/shell_services.h"
#include "wnd/win32/win32_window_host.h"

// Before Windows' headers, whose macros would rewrite the message map's
// names.
namespace kestrum {
namespace {

// The dialog, painting a square and a line of its own in the free corner
// at the bottom left through the layer's DC.
class CPaintingDlg : public CCalculatorDlg {
 public:
  static constexpr wnd::COLORREF kSquare = wnd::RGB(200, 0, 0);
  static constexpr wnd::COLORREF kLine = wnd::RGB(0, 0, 200);

 protected:
  void OnPaint() {
    wnd::CPaintDC dc(this);
    wnd::CRect client;
    GetClientRect(&client);
    dc.FillSolidRect({2, client.bottom - 10, 12, client.bottom - 4}, kSquare);
    wnd::CPen pen(wnd::PS_SOLID, 1, kLine);
    dc.SelectObject(&pen);
    dc.MoveTo(14, client.bottom - 3);
    dc.LineTo(34, client.bottom - 3);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingDlg, CCalculatorDlg)
ON_WM_PAINT()
END_MESSAGE_MAP()

// A custom control made at run time, as a chart pane is: it fills itself
// and keeps the last click.
class CSwatch : public wnd::CWnd {
 public:
  static constexpr int kId = 1500;
  static constexpr wnd::COLORREF kColor = wnd::RGB(0, 160, 0);
  wnd::POINT lastClick{-1, -1};

 protected:
  void OnPaint() {
    wnd::CPaintDC dc(this);
    wnd::CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, kColor);
  }
  wnd::LRESULT OnLButtonDown(wnd::WPARAM, wnd::LPARAM lParam) {
    lastClick = {wnd::GET_X_LPARAM(lParam), wnd::GET_Y_LPARAM(lParam)};
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatch, wnd::CWnd)
ON_WM_PAINT()
ON_MESSAGE(wnd::WM_LBUTTONDOWN, &CSwatch::OnLButtonDown)
END_MESSAGE_MAP()

class CSwatchDlg : public CCalculatorDlg {
 public:
  CSwatch swatch;

 protected:
  wnd::BOOL OnInitDialog() override {
    CCalculatorDlg::OnInitDialog();
    wnd::CRect client;
    GetClientRect(&client);
    swatch.Create("KestrumTestSwatch", "", wnd::WS_CHILD | wnd::WS_VISIBLE,
                  {1, client.bottom - 26, 19, client.bottom - 12}, this, CSwatch::kId);
    return wnd::TRUE;
  }
};

}  // namespace
}  // namespace kestrum

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <gdiplus.h>
#undef SendMessage
#undef MessageBox
#undef AppendMenu

namespace kestrum {
namespace {

struct Notification {
  int id;
  unsigned code;
  bool operator==(const Notification&) const = default;
};

// The dialog with a log of every WM_COMMAND that reaches it.
class CLoggingDlg : public CCalculatorDlg {
 public:
  std::vector<Notification> log;
  std::vector<std::string> texts;  // every control's text as the dialog ended

  wnd::LRESULT WindowProc(wnd::UINT message, wnd::WPARAM wParam, wnd::LPARAM lParam) override {
    if (message == WM_COMMAND) {
      log.push_back({static_cast<short>(LOWORD(wParam)), HIWORD(wParam)});
    }
    return CCalculatorDlg::WindowProc(message, wParam, lParam);
  }
};

std::vector<std::string> LayerTexts(wnd::HWND hDlg) {
  std::vector<std::string> texts;
  for (const auto& child : hDlg->children) texts.push_back(child->text);
  return texts;
}

struct Outcome {
  std::vector<Notification> log;
  std::vector<std::string> texts;
  wnd::INT_PTR result = 0;
};

// One act as a person does it to the real controls, and as the layer's
// user:: functions do it on the headless host.
struct Act {
  const char* name;
  std::function<void(::HWND nativeDlg)> onWin32;
  std::function<void(wnd::HWND hDlg)> onHeadless;
};

::HWND Control(::HWND dlg, int id) { return ::GetDlgItem(dlg, id); }

void ReplaceEditText(::HWND edit, const char* text) {
  // The user selects the whole text and types over it: one change.
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  ::SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

const Act kActs[] = {
    {"nothing", [](::HWND) {}, [](wnd::HWND) {}},
    {"funds typed over", [](::HWND d) { ReplaceEditText(Control(d, IDC_INITIAL_FUNDS), "3"); },
     [](wnd::HWND d) { wnd::user::EditText(wnd::GetDlgItem(d, IDC_INITIAL_FUNDS), "3"); }},
    {"a digit typed after the rate",
     [](::HWND d) {
       const ::HWND rate = Control(d, IDC_WITHDRAWAL_RATE);
       ::SendMessageA(rate, EM_SETSEL, 1, 1);
       ::SendMessageA(rate, WM_CHAR, '7', 0);
     },
     [](wnd::HWND d) {
       const wnd::HWND rate = wnd::GetDlgItem(d, IDC_WITHDRAWAL_RATE);
       wnd::user::EditText(rate, "57.00%");
     }},
    {"expenses locked, then funds typed over",
     [](::HWND d) {
       ::SendMessageA(Control(d, IDC_LOCK_EXPENSES), BM_CLICK, 0, 0);
       ReplaceEditText(Control(d, IDC_INITIAL_FUNDS), "3000");
     },
     [](wnd::HWND d) {
       wnd::user::Click(wnd::GetDlgItem(d, IDC_LOCK_EXPENSES));
       wnd::user::EditText(wnd::GetDlgItem(d, IDC_INITIAL_FUNDS), "3000");
     }},
    {"the other radio, then margin off",
     [](::HWND d) {
       ::SendMessageA(Control(d, IDC_PRICE_HIGH), BM_CLICK, 0, 0);
       ::SendMessageA(Control(d, IDC_USE_MARGIN), BM_CLICK, 0, 0);
     },
     [](wnd::HWND d) {
       wnd::user::Click(wnd::GetDlgItem(d, IDC_PRICE_HIGH));
       wnd::user::Click(wnd::GetDlgItem(d, IDC_USE_MARGIN));
     }},
};

Outcome RunOnWin32(const Act& act, UINT endKey) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  static CLoggingDlg* g_runDlg = nullptr;
  static const Act* g_runAct = nullptr;
  static UINT g_runKey = 0;
  static wnd::win32::CWin32WindowHost* g_runHost = nullptr;
  g_runDlg = &dlg;
  g_runAct = &act;
  g_runKey = endKey;
  g_runHost = &host;
  // The acts run inside the modal loop, as the user's would.
  ::SetTimer(nullptr, 0, 10, [](::HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    const auto native = static_cast<::HWND>(g_runHost->NativeWindowOf(g_runDlg->m_hWnd));
    g_runAct->onWin32(native);
    g_runDlg->texts = LayerTexts(g_runDlg->m_hWnd);
    // Every real control shows the layer's text.
    int i = 0;
    for (::HWND child = ::GetWindow(native, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT), ++i) {
      char text[256] = "";
      ::GetWindowTextA(child, text, sizeof text);
      EXPECT_EQ(text, g_runDlg->texts[static_cast<std::size_t>(i)]) << "control " << i;
    }
    // The dialog manager's own key, posted to the control with the focus.
    ::PostMessageA(::GetFocus(), WM_KEYDOWN, g_runKey, 0);
  });
  Outcome outcome;
  outcome.result = dlg.DoModal();
  outcome.log = dlg.log;
  outcome.texts = dlg.texts;
  return outcome;
}

Outcome RunHeadless(const Act& act, int endCommand) {
  wnd::CHeadlessHost host;
  CLoggingDlg dlg;
  host.SetModalScript([&](wnd::HWND hDlg) {
    act.onHeadless(hDlg);
    dlg.texts = LayerTexts(hDlg);
    wnd::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(endCommand, BN_CLICKED), 0);
  });
  Outcome outcome;
  outcome.result = dlg.DoModal();
  outcome.log = dlg.log;
  outcome.texts = dlg.texts;
  return outcome;
}

TEST(Win32HostDialog, RealControlsRaiseTheLayersNotificationsAndShowItsTexts) {
  for (const Act& act : kActs) {
    SCOPED_TRACE(act.name);
    const Outcome win32 = RunOnWin32(act, VK_RETURN);
    const Outcome headless = RunHeadless(act, IDOK);
    EXPECT_EQ(win32.result, IDOK);
    EXPECT_EQ(win32.texts, headless.texts);
    ASSERT_EQ(win32.log.size(), headless.log.size());
    for (std::size_t i = 0; i < win32.log.size(); ++i) {
      EXPECT_EQ(win32.log[i], headless.log[i]) << "notification " << i << ": control "
                                               << win32.log[i].id << " code " << win32.log[i].code;
    }
  }
}

// Runs body inside the dialog's modal loop, once the loop has started, with
// the dialog's real window; the body ends the dialog. Returns DoModal's
// result.
wnd::INT_PTR WhileShown(wnd::win32::CWin32WindowHost& host, wnd::CDialog& dlg,
                        const std::function<void(::HWND native)>& body) {
  static wnd::win32::CWin32WindowHost* g_host = nullptr;
  static wnd::CDialog* g_dlg = nullptr;
  static const std::function<void(::HWND)>* g_body = nullptr;
  g_host = &host;
  g_dlg = &dlg;
  g_body = &body;
  ::SetTimer(nullptr, 0, 10, [](::HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    (*g_body)(static_cast<::HWND>(g_host->NativeWindowOf(g_dlg->m_hWnd)));
  });
  return dlg.DoModal();
}

TEST(Win32HostDialog, EscEndsWithCancel) {
  EXPECT_EQ(RunOnWin32(kActs[0], VK_ESCAPE).result, IDCANCEL);
}

// The layer's DC draws on the real window with GDI.
TEST(Win32HostDialog, TheLayersDrawingShowsOnTheWindow) {
  wnd::win32::CWin32WindowHost host;
  CPaintingDlg dlg;
  COLORREF square = 0;
  COLORREF line = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    ::RedrawWindow(native, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ::RECT client = {};
    ::GetClientRect(native, &client);
    const ::HDC dc = ::GetDC(native);
    square = ::GetPixel(dc, 7, client.bottom - 7);
    line = ::GetPixel(dc, 24, client.bottom - 3);
    ::ReleaseDC(native, dc);
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(square, CPaintingDlg::kSquare);
  EXPECT_EQ(line, CPaintingDlg::kLine);
}

// Every label's text fits its box as the system draws it, in the face the
// system gives the template's font: on one line where the label is
// vertically centred, wrapped within its height otherwise.
TEST(Win32HostDialog, NoLabelIsCut) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  int labelsChecked = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    const ::HDC dc = ::GetDC(native);
    const ::HGDIOBJ previous =
        ::SelectObject(dc, reinterpret_cast<::HGDIOBJ>(::SendMessageA(native, WM_GETFONT, 0, 0)));
    for (::HWND child = ::GetWindow(native, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      char name[16] = "";
      ::GetClassNameA(child, name, sizeof name);
      const auto style = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE));
      if (::lstrcmpiA(name, "Static") != 0 || (style & SS_TYPEMASK) != SS_LEFT) continue;
      char text[512] = "";
      const int length = ::GetWindowTextA(child, text, sizeof text);
      if (length == 0) continue;
      ::RECT box = {};
      ::GetClientRect(child, &box);
      ::RECT drawn = box;
      const UINT lines = (style & SS_CENTERIMAGE) ? DT_SINGLELINE : DT_WORDBREAK;
      ::DrawTextA(dc, text, length, &drawn, DT_CALCRECT | DT_NOPREFIX | lines);
      EXPECT_LE(drawn.right, box.right) << text;
      EXPECT_LE(drawn.bottom, box.bottom) << text;
      ++labelsChecked;
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(native, dc);
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_GT(labelsChecked, 10);
}

// A custom control made after the dialog: a real child window whose
// painting and clicks are its CWnd's.
TEST(Win32HostDialog, ACustomControlMadeAtRunTimePaintsAndTakesClicks) {
  wnd::win32::CWin32WindowHost host;
  CSwatchDlg dlg;
  COLORREF pixel = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    const ::HWND swatch = ::GetDlgItem(native, CSwatch::kId);
    if (swatch) {
      ::RedrawWindow(swatch, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      const ::HDC dc = ::GetDC(swatch);
      pixel = ::GetPixel(dc, 10, 10);
      ::ReleaseDC(swatch, dc);
      ::SendMessageA(swatch, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
    }
    EXPECT_NE(swatch, nullptr);
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(pixel, CSwatch::kColor);
  EXPECT_EQ(dlg.swatch.lastClick.x, 5);
  EXPECT_EQ(dlg.swatch.lastClick.y, 7);
}

// F1, as the system reports it (WM_HELP), is the help command: the help
// window opens over the calculator; Esc closes it and the calculator goes on.
TEST(Win32HostDialog, F1OpensTheHelpWindowOverTheCalculator) {
  wnd::win32::CWin32WindowHost host;
  CCalculatorApp app;  // the help command's end
  CLoggingDlg dlg;
  app.m_pMainWnd = &dlg;
  static CLoggingDlg* g_helpDlg = nullptr;
  static wnd::win32::CWin32WindowHost* g_helpHost = nullptr;
  static bool g_helpShown = false;
  static bool g_calculatorDisabled = false;
  g_helpDlg = &dlg;
  g_helpHost = &host;
  ::SetTimer(nullptr, 0, 10, [](::HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    const auto native = static_cast<::HWND>(g_helpHost->NativeWindowOf(g_helpDlg->m_hWnd));
    // Inside the help window's own modal loop: look, then Esc.
    ::SetTimer(nullptr, 0, 50, [](::HWND, UINT, UINT_PTR inner, DWORD) {
      ::KillTimer(nullptr, inner);
      const ::HWND help = ::FindWindowA(nullptr, "How to read the results");
      g_helpShown = help && ::IsWindowVisible(help);
      const auto calc = static_cast<::HWND>(g_helpHost->NativeWindowOf(g_helpDlg->m_hWnd));
      g_calculatorDisabled = !::IsWindowEnabled(calc);
      if (help) ::PostMessageA(help, WM_COMMAND, IDCANCEL, 0);
    });
    HELPINFO info = {
        sizeof info, HELPINFO_WINDOW, IDC_INITIAL_FUNDS, Control(native, IDC_INITIAL_FUNDS),
        0,           {0, 0}};
    ::SendMessageA(native, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // The help window has closed: the calculator is enabled again.
    EXPECT_TRUE(::IsWindowEnabled(native));
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(g_helpShown);
  EXPECT_TRUE(g_calculatorDisabled);
}

// A click on the grid, which its labels let through to the dialog, charts
// the clicked column's horizon, as on the other host.
TEST(Win32HostDialog, AClickIntoAGridColumnChartsThatHorizon) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  bool tenYearsCharted = false;
  WhileShown(host, dlg, [&](::HWND native) {
    ::RECT cell = {};
    ::GetWindowRect(Control(native, IDC_RESULT_10_50), &cell);
    ::MapWindowPoints(nullptr, native, reinterpret_cast<::POINT*>(&cell), 2);
    ::SendMessageA(native, WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    tenYearsCharted =
        ::SendMessageA(Control(native, IDC_CHART_HORIZON_10), BM_GETCHECK, 0, 0) == BST_CHECKED;
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(tenYearsCharted);
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!::OpenClipboard(nullptr)) return text;
  if (const ::HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(::GlobalLock(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

// The layer's popup menu, clipboard, window pictures and message box are
// the system's: a menu chosen from with the keyboard, a text with CRLF on
// the clipboard, a PNG of the window's size, the message in a real box.
TEST(Win32HostDialog, TheDesktopServicesAreTheSystems) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  static CLoggingDlg* g_servicesDlg = nullptr;
  static wnd::win32::CWin32WindowHost* g_servicesHost = nullptr;
  static int g_chosen = -1;
  static std::wstring g_clipboard;
  static bool g_pictureOnClipboard = false;
  static bool g_boxShown = false;
  static int g_boxResult = 0;
  static unsigned g_pngWidth = 0;
  static LONG g_clientWidth = 0;
  g_servicesDlg = &dlg;
  g_servicesHost = &host;
  ::SetTimer(nullptr, 0, 10, [](::HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    const wnd::HWND layer = g_servicesDlg->m_hWnd;
    const auto native = static_cast<::HWND>(g_servicesHost->NativeWindowOf(layer));

    // Down, Down, Enter: waiting in the queue as the menu opens.
    for (const WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
      ::PostMessageA(native, WM_KEYDOWN, key, 0);
    }
    wnd::CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 41, "Copy results");
    menu.AppendMenu(MF_STRING, 42, "Save image\xE2\x80\xA6");
    g_chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, g_servicesDlg);

    wnd::SetClipboardText("a\tb\nc");
    g_clipboard = ClipboardText();
    wnd::CopyWindowImage(layer);
    g_pictureOnClipboard = ::IsClipboardFormatAvailable(CF_BITMAP);

    char dir[MAX_PATH + 1];
    char path[MAX_PATH + 1];
    ::GetTempPathA(sizeof dir, dir);
    ::GetTempFileNameA(dir, "kst", 0, path);
    if (wnd::SaveWindowImage(layer, path)) {
      Gdiplus::GdiplusStartupInput input;
      ULONG_PTR token = 0;
      Gdiplus::GdiplusStartup(&token, &input, nullptr);
      {
        const std::string p = path;
        Gdiplus::Bitmap image(std::wstring(p.begin(), p.end()).c_str());
        g_pngWidth = image.GetWidth();
      }
      Gdiplus::GdiplusShutdown(token);
    }
    ::DeleteFileA(path);
    ::RECT client = {};
    ::GetClientRect(native, &client);
    g_clientWidth = client.right;

    // The box is looked at, then answered, from within its own loop.
    ::SetTimer(nullptr, 0, 50, [](::HWND, UINT, UINT_PTR inner, DWORD) {
      ::KillTimer(nullptr, inner);
      const ::HWND box = ::FindWindowA(nullptr, "Copy image");
      g_boxShown = box && ::IsWindowVisible(box);
      if (box) ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    g_boxResult = wnd::MessageBox(layer, "The chart could not be copied.", "Copy image",
                                  MB_OK | MB_ICONWARNING);
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  dlg.DoModal();
  EXPECT_EQ(g_chosen, 42);
  EXPECT_EQ(g_clipboard, L"a\tb\r\nc");
  EXPECT_TRUE(g_pictureOnClipboard);
  EXPECT_EQ(static_cast<LONG>(g_pngWidth), g_clientWidth);
  EXPECT_TRUE(g_boxShown);
  EXPECT_EQ(g_boxResult, IDOK);
}

// Every control's tip (the layer's, from the template) on the system's
// tooltip control of the dialog.
TEST(Win32HostDialog, ToolTipsAreTheLayersTips) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  int tipsChecked = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    ::HWND tips = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](::HWND w, LPARAM found) {
          char name[64] = "";
          ::GetClassNameA(w, name, sizeof name);
          if (lstrcmpiA(name, TOOLTIPS_CLASSA) != 0) return TRUE;
          *reinterpret_cast<::HWND*>(found) = w;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&tips));
    if (!tips) {
      ADD_FAILURE() << "no tooltip control";
      ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    ::HWND child = ::GetWindow(native, GW_CHILD);
    for (const auto& control : dlg.m_hWnd->children) {
      const std::string expected = wnd::GetToolTipText(control.get());
      // The wide form: the narrow one gives at most 80 characters back.
      wchar_t text[1024] = L"";
      TOOLINFOW tool = {};
      tool.cbSize = sizeof tool;
      tool.hwnd = native;
      tool.uId = reinterpret_cast<UINT_PTR>(child);
      tool.lpszText = text;
      ::SendMessageW(tips, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
      EXPECT_EQ(std::wstring(text), std::wstring(expected.begin(), expected.end()))
          << "control " << control->id << " " << control->text;
      if (!expected.empty()) ++tipsChecked;
      child = ::GetWindow(child, GW_HWNDNEXT);
    }
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_GT(tipsChecked, 0);
}

}  // namespace
}  // namespace kestrum
