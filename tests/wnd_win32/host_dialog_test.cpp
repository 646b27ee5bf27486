// The calculator dialog on the Win32 host, acted on through the real
// controls, against the same acts on the layer's headless host: the same
// notifications must reach the dialog in the same order (one for every
// edit and every write, the program's own raising theirs within the
// write), and the real controls must show what the layer holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/chart_paths.h"
#include "chart/path_list.h"
#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "dialog/chart_pane.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "res/resource_data.h"
#include "tests/fixtures/tab_order.h"
#include "wnd/access_keys.h"
#include "wnd/accessibility.h"
#include "wnd/child_window.h"
#include "wnd/fitted_text.h"
#include "wnd/headless_host.h"
#include "wnd/paint_dc.h"
#include "wnd/pointer_messages.h"
#include "wnd/shell_services.h"
#include "wnd/win32/win32_text.h"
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

// The dialog, drawing its icon itself in the free corner at the bottom
// left, as it does when minimized.
// Where an icon of 32 pixels finds room in the dialog: left of the grid's
// row labels, below the inputs.
int FreeIconTop(wnd::HWND hDlg) {
  wnd::RECT r{0, 130, 0, 130};
  wnd::MapDialogRect(hDlg, &r);
  return r.top;
}

class CIconDrawingDlg : public CCalculatorDlg {
 protected:
  void OnPaint() {
    wnd::CPaintDC dc(this);
    dc.DrawIcon(2, FreeIconTop(m_hWnd), wnd::LoadIcon(IDR_MAINFRAME));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIconDrawingDlg, CCalculatorDlg)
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
#include <dlgs.h>
#include <gdiplus.h>
#include <oleacc.h>
// After windows.h: the host's own, for the font its fitting draws in.
#include "tests/windows/window_png.h"
#include "wnd/win32/win32_host_state.h"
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

// A change notification that leaves the text as it was (Wine sends one at
// Ctrl+A) is no edit: the dialog hears nothing and no field is rewritten.
// One that changed the text is heard once.
TEST(Win32HostDialog, AChangeNotificationWithTheTextUnchangedIsNoEdit) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  std::vector<Notification> unchanged;
  std::vector<Notification> changed;
  std::vector<std::string> textsBefore;
  std::vector<std::string> textsAfter;
  WhileShown(host, dlg, [&](::HWND native) {
    // The expenses locked: an edit of the funds rewrites the rate.
    ::SendMessageA(Control(native, IDC_LOCK_EXPENSES), BM_CLICK, 0, 0);
    const ::HWND funds = Control(native, IDC_INITIAL_FUNDS);
    const auto notify = [&] {
      ::SendMessageW(native, WM_COMMAND, MAKEWPARAM(IDC_INITIAL_FUNDS, EN_CHANGE),
                     reinterpret_cast<LPARAM>(funds));
    };
    textsBefore = LayerTexts(dlg.m_hWnd);
    dlg.log.clear();
    notify();
    unchanged = dlg.log;
    textsAfter = LayerTexts(dlg.m_hWnd);
    // A text set on the control, as the person's typing sets it: the
    // control's own notification is an edit.
    dlg.log.clear();
    ::SetWindowTextW(funds, L"3000");
    changed = dlg.log;
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(unchanged.empty());
  EXPECT_EQ(textsAfter, textsBefore);
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.front(), (Notification{IDC_INITIAL_FUNDS, EN_CHANGE}));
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
      // A "&" marks the access key's letter, as the static draws it.
      const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
      ::DrawTextA(dc, text, length, &drawn, DT_CALCRECT | prefix | lines);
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

// The Help button opens the help as F1 does: a window the person can
// resize, whose text is a read-only edit that scrolls, its lines the
// system's, and which fills the window as it grows.
TEST(Win32HostDialog, TheHelpButtonOpensAResizableHelpWhoseTextScrolls) {
  wnd::win32::CWin32WindowHost host;
  CCalculatorApp app;
  CLoggingDlg dlg;
  app.m_pMainWnd = &dlg;
  std::wstring text;
  LONG_PTR helpStyle = 0;
  LONG_PTR textStyle = 0;
  int grown = 0;
  int wider = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    ::SendMessageA(Control(native, wnd::ID_HELP), BM_CLICK, 0, 0);
    const ::HWND help = ::FindWindowA(nullptr, "kestrum: how to enter a plan and read the results");
    if (help) {
      const ::HWND box = Control(help, IDC_HELP_TEXT);
      wchar_t shown[64] = L"";
      ::GetWindowTextW(box, shown, 64);
      text = shown;
      helpStyle = ::GetWindowLongPtrW(help, GWL_STYLE);
      textStyle = ::GetWindowLongPtrW(box, GWL_STYLE);
      ::RECT before = {};
      ::GetWindowRect(box, &before);
      ::RECT frame = {};
      ::GetWindowRect(help, &frame);
      ::SetWindowPos(help, nullptr, 0, 0, frame.right - frame.left + 120, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER);
      ::RECT after = {};
      ::GetWindowRect(box, &after);
      grown = (after.right - after.left) - (before.right - before.left);
      wider = wnd::GetDlgItem(app.GetHelpWindow()->m_hWnd, IDC_HELP_TEXT)->rect.Width() -
              (before.right - before.left);
    }
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(text.rfind(L"Entering a plan\r\n\r\nType the initial funds", 0), 0u) << text.size();
  EXPECT_TRUE(helpStyle & WS_THICKFRAME);
  EXPECT_TRUE(textStyle & ES_MULTILINE);
  EXPECT_TRUE(textStyle & ES_READONLY);
  EXPECT_TRUE(textStyle & WS_VSCROLL);
  EXPECT_EQ(grown, 120);
  EXPECT_EQ(wider, 120);
}

// The calculator's frame can be dragged larger: the chart's window grows
// with it, the grid's cells stay; and smaller, down to the layer's
// smallest size.
TEST(Win32HostDialog, TheCalculatorGrowsAndTheChartWithIt) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  int chartGrew = 0;
  bool cellStayed = false;
  int narrowest = 0;
  int opened = 0;
  wnd::SIZE smallest{0, 0};
  wnd::SIZE layerSmallest{-1, -1};
  bool thick = false;
  WhileShown(host, dlg, [&](::HWND native) {
    thick = (::GetWindowLongPtrW(native, GWL_STYLE) & WS_THICKFRAME) != 0;
    ::RECT frame = {};
    ::GetWindowRect(native, &frame);
    opened = frame.right - frame.left;
    ::RECT chart = {};
    ::RECT cell = {};
    ::GetWindowRect(Control(native, IDC_CHART), &chart);
    ::GetWindowRect(Control(native, IDC_RESULT_50_MIN), &cell);
    ::SetWindowPos(native, nullptr, 0, 0, opened + 150, frame.bottom - frame.top + 60,
                   SWP_NOMOVE | SWP_NOZORDER);
    ::RECT grown = {};
    ::RECT cellAfter = {};
    ::GetWindowRect(Control(native, IDC_CHART), &grown);
    ::GetWindowRect(Control(native, IDC_RESULT_50_MIN), &cellAfter);
    chartGrew = (grown.right - grown.left) - (chart.right - chart.left);
    cellStayed = ::EqualRect(&cell, &cellAfter) != 0;
    ::SetWindowPos(native, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    ::GetWindowRect(native, &frame);
    narrowest = frame.right - frame.left;
    ::RECT client = {};
    ::GetClientRect(native, &client);
    smallest = {client.right, client.bottom};
    layerSmallest = dlg.m_hWnd->minimumSize;
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(thick);
  EXPECT_EQ(chartGrew, 150);
  EXPECT_TRUE(cellStayed);
  // Down to its smallest size, below the one it opens at.
  EXPECT_LT(narrowest, opened);
  EXPECT_EQ(smallest.cx, layerSmallest.cx);
  EXPECT_EQ(smallest.cy, layerSmallest.cy);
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

// The width (or the height) in a PNG file's header, 0 when the bytes are
// not a PNG file.
unsigned PngSize(const std::string& png, int at) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0) {
    return 0;
  }
  unsigned size = 0;
  for (int i = at; i < at + 4; ++i) size = size << 8 | static_cast<unsigned char>(png[i]);
  return size;
}
unsigned PngWidth(const std::string& png) { return PngSize(png, 16); }
unsigned PngHeight(const std::string& png) { return PngSize(png, 20); }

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

    std::string png;
    if (wnd::GetWindowImage(layer, png)) g_pngWidth = PngWidth(png);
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

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "Save image..." saves under folders whose names no single-byte code page
// holds, as SVG and as PNG.
TEST(Win32HostDialog, SaveImageTakesAnyFolderName) {
  namespace fs = std::filesystem;
  wnd::win32::CWin32WindowHost host;
  CCalculatorDlg dlg;
  const fs::path dir =
      fs::temp_directory_path() / ("kestrum_save_" + std::to_string(::GetCurrentProcessId()));
  const fs::path folders[] = {dir / u8"M\u00fcller",
                              dir / u8"\u041f\u0440\u0438\u043c\u0435\u0440"};
  std::string svg;
  std::vector<std::string> written;
  LONG clientWidth = 0;
  LONG clientHeight = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    auto& pane = *static_cast<CChartPane*>(wnd::GetDlgItem(dlg.m_hWnd, IDC_CHART)->attached);
    for (const fs::path& folder : folders) {
      fs::create_directories(folder);
      for (const char* name : {"chart.svg", "chart.png"}) {
        written.push_back(pane.SaveImage(Utf8(folder / name)));
      }
    }
    svg = pane.GetSvg();
    ::RECT client = {};
    ::GetClientRect(Control(native, IDC_CHART), &client);
    clientWidth = client.right;
    clientHeight = client.bottom;
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  std::size_t i = 0;
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(Utf8(folder));
    EXPECT_EQ(written.at(i++), Utf8(folder / "chart.svg"));
    EXPECT_EQ(written.at(i++), Utf8(folder / "chart.png"));
    EXPECT_EQ(ReadFile(folder / "chart.svg"), svg);
    // The picture at twice the screen's pixels.
    // The picture at twice the screen's pixels, the plan's lines under it.
    EXPECT_EQ(static_cast<LONG>(PngWidth(ReadFile(folder / "chart.png"))), 2 * clientWidth);
    EXPECT_GT(static_cast<LONG>(PngHeight(ReadFile(folder / "chart.png"))), 2 * clientHeight + 20);
  }
  fs::remove_all(dir);
}

// The system's tooltip control of this thread's dialog, or null.
::HWND ToolTipControl() {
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
  return tips;
}

// The tip the tooltip control has for a control of the dialog, in the wide
// form: the narrow one gives at most 80 characters back.
std::wstring ToolTipOf(::HWND dialog, ::HWND control) {
  const ::HWND tips = ToolTipControl();
  wchar_t text[1024] = L"";
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  if (tips) ::SendMessageW(tips, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// Every control's tip (the layer's, from the template) on the system's
// tooltip control of the dialog.
TEST(Win32HostDialog, ToolTipsAreTheLayersTips) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  int tipsChecked = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    if (!ToolTipControl()) {
      ADD_FAILURE() << "no tooltip control";
      ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    ::HWND child = ::GetWindow(native, GW_CHILD);
    for (const auto& control : dlg.m_hWnd->children) {
      // A control whose text is shown cut gives it first.
      const std::optional<wnd::TextFit> fit = host.GetTextFit(control.get());
      const std::string ownTip = wnd::GetToolTipText(control.get());
      const std::string expected = fit ? wnd::FittedToolTip(control->text, *fit, ownTip) : ownTip;
      // The layer's texts are UTF-8.
      std::wstring wide(expected.size(), L'\0');
      wide.resize(static_cast<std::size_t>(
          ::MultiByteToWideChar(CP_UTF8, 0, expected.data(), static_cast<int>(expected.size()),
                                wide.data(), static_cast<int>(wide.size()))));
      EXPECT_EQ(ToolTipOf(native, child), wide)
          << "control " << control->id << " " << control->text;
      if (!expected.empty()) ++tipsChecked;
      child = ::GetWindow(child, GW_HWNDNEXT);
    }
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_GT(tipsChecked, 0);
}

// Pixels, top row first, as 0x00RRGGBB.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> data;
  std::uint32_t At(int x, int y) const {
    return data[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)];
  }
};

Pixels PixelsOf(::HDC dc, ::HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Pixels pixels{width, height,
                std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data.data(), &info, DIB_RGB_COLORS);
  for (std::uint32_t& p : pixels.data) p &= 0xFFFFFF;
  return pixels;
}

// What the screen shows of a window's client area, painted afresh.
Pixels Screen(::HWND native) {
  ::RedrawWindow(native, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::RECT client = {};
  ::GetClientRect(native, &client);
  const ::HDC screen = ::GetDC(native);
  const ::HDC memory = ::CreateCompatibleDC(screen);
  const ::HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
  const ::HGDIOBJ previous = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
  ::SelectObject(memory, previous);
  Pixels pixels = PixelsOf(memory, bitmap, client.right, client.bottom);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(native, screen);
  return pixels;
}

// The part of the dialog's pixels a control covers.
Pixels Part(const Pixels& all, ::HWND dialog, ::HWND control) {
  ::RECT r = {};
  ::GetClientRect(control, &r);
  ::MapWindowPoints(control, dialog, reinterpret_cast<::POINT*>(&r), 2);
  Pixels part{r.right - r.left, r.bottom - r.top, {}};
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) part.data.push_back(all.At(x, y));
  }
  return part;
}

std::uint32_t MostCommon(const Pixels& pixels) {
  std::map<std::uint32_t, int> counts;
  for (const std::uint32_t p : pixels.data) ++counts[p];
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

COLORREF ToColorRef(std::uint32_t rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool IsOutline(::HFONT font) {
  const ::HDC dc = ::GetDC(nullptr);
  const ::HGDIOBJ previous = ::SelectObject(dc, font);
  ::TEXTMETRICW metrics = {};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(nullptr, dc);
  return (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
}

// The control's font at a pixel size, as the host's fitting makes it.
::HFONT FontAt(::HFONT base, int pixels) {
  ::LOGFONTW logFont = {};
  ::GetObjectW(base, sizeof logFont, &logFont);
  const ::LOGFONTW fitting = wnd::win32::FittingFont(logFont, IsOutline(base), pixels);
  return ::CreateFontIndirectW(&fitting);
}

// A fitted text keeps one face at every size, an outline one: a bitmap
// face's own (MS Sans Serif's, on Windows) would serve the full size
// only, and the smaller ones would come from another face.
TEST(Win32HostDialog, AFittedTextHasOneOutlineFaceAtEverySize) {
  struct Base {
    const wchar_t* face;
    bool outline;
    const wchar_t* fitting;
  };
  const Base kBases[] = {{L"MS Sans Serif", false, L"Microsoft Sans Serif"},
                         {L"Tahoma", true, L"Tahoma"}};
  for (const Base& base : kBases) {
    ::LOGFONTW font = {};
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    ::lstrcpynW(font.lfFaceName, base.face, LF_FACESIZE);
    for (const int pixels : {11, 9, 7}) {
      const ::LOGFONTW fitting = wnd::win32::FittingFont(font, base.outline, pixels);
      EXPECT_EQ(std::wstring(fitting.lfFaceName), base.fitting) << pixels;
      EXPECT_EQ(fitting.lfHeight, -pixels);
      EXPECT_EQ(fitting.lfWeight, FW_NORMAL);
    }
  }
}

int EmPixels(::HFONT font) {
  ::LOGFONTW logFont = {};
  ::GetObjectW(font, sizeof logFont, &logFont);
  return -logFont.lfHeight;
}

// A right-aligned cell's text drawn by GDI alone, on the cell's own
// background: what the screen shows if the cell shows exactly this text in
// this font. Empty when the text is wider than the cell in it.
std::optional<Pixels> CellDrawn(const std::wstring& text, ::HFONT font, int width, int height,
                                std::uint32_t background) {
  const ::HDC screen = ::GetDC(nullptr);
  const ::HDC memory = ::CreateCompatibleDC(screen);
  const ::HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  const ::HGDIOBJ previousBitmap = ::SelectObject(memory, bitmap);
  const ::HGDIOBJ previousFont = ::SelectObject(memory, font);
  ::SIZE extent = {};
  ::GetTextExtentPoint32W(memory, text.c_str(), static_cast<int>(text.size()), &extent);
  std::optional<Pixels> drawn;
  if (extent.cx <= width) {
    ::RECT box = {0, 0, width, height};
    const ::HBRUSH brush = ::CreateSolidBrush(ToColorRef(background));
    ::FillRect(memory, &box, brush);
    ::DeleteObject(brush);
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextColor(memory, ::GetSysColor(COLOR_WINDOWTEXT));
    ::DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &box,
                DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(memory, previousFont);
    drawn = PixelsOf(memory, bitmap, width, height);
  } else {
    ::SelectObject(memory, previousFont);
  }
  ::SelectObject(memory, previousBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return drawn;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// How a cell shows its text on the screen: whole in the largest size of
// the dialog's font that holds it, or, when none of the legible sizes
// does, cut in the middle at full size, keeping its sign and its last
// digits; and a text not shown whole at full size is in the tooltip.
struct CellShown {
  bool whole = false;
  bool smaller = false;
  bool elided = false;
};

CellShown HowTheCellShows(::HWND dialog, ::HWND cell, const Pixels& screen) {
  const Pixels shown = Part(screen, dialog, cell);
  const std::uint32_t background = MostCommon(shown);
  char buffer[1024] = "";
  ::GetWindowTextA(cell, buffer, sizeof buffer);
  const std::wstring text = Widen(buffer);
  const auto base = reinterpret_cast<::HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0));
  const int full = EmPixels(base);
  CellShown how;
  const int smallest = wnd::SmallestTextPixels(static_cast<int>(::GetDpiForWindow(dialog)));
  for (int pixels = full; pixels >= smallest && !how.whole; --pixels) {
    const ::HFONT font = FontAt(base, pixels);
    const std::optional<Pixels> drawn =
        CellDrawn(text, font, shown.width, shown.height, background);
    ::DeleteObject(font);
    if (!drawn) continue;  // wider than the cell in this size
    how.whole = drawn->data == shown.data;
    how.smaller = how.whole && pixels < full;
    break;  // the largest size that holds it is the one to show
  }
  if (!how.whole) {
    const ::HFONT font = FontAt(base, full);
    for (std::size_t head = 2; head < 12 && !how.elided; ++head) {
      for (std::size_t tail = 1; tail < 12 && head + tail < text.size() && !how.elided; ++tail) {
        const std::wstring cut = text.substr(0, head) + L"\x2026" + text.substr(text.size() - tail);
        const std::optional<Pixels> drawn =
            CellDrawn(cut, font, shown.width, shown.height, background);
        how.elided = drawn && drawn->data == shown.data;
      }
    }
    ::DeleteObject(font);
  }
  if (how.smaller || how.elided) {
    EXPECT_EQ(ToolTipOf(dialog, cell), text) << buffer;
  }
  return how;
}

// Funds of 10^8 give figures too wide for their cells at full size, and
// funds of 10^150 figures that no legible size holds: the screen shows the
// first whole in a smaller size, the second cut where the cut shows, never
// a number that has lost its first digits.
TEST(Win32HostDialog, AFigureTooWideForItsCellIsDrawnWholeInASmallerSizeOrVisiblyCut) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  std::map<std::string, std::vector<CellShown>> shown;
  WhileShown(host, dlg, [&](::HWND native) {
    for (const char* funds : {"1000", "100000000", "1e150"}) {
      ReplaceEditText(Control(native, IDC_INITIAL_FUNDS), funds);
      const Pixels screen = Screen(native);
      for (const int id : kResultCellIds) {
        shown[funds].push_back(HowTheCellShows(native, Control(native, id), screen));
      }
    }
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  const auto count = [&](const char* funds, bool CellShown::*what) {
    return std::count_if(shown[funds].begin(), shown[funds].end(),
                         [&](const CellShown& c) { return c.*what; });
  };
  for (const auto& [funds, cells] : shown) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_TRUE(cells[i].whole || cells[i].elided)
          << "funds " << funds << ", cell " << kResultCellIds[i] << " shows neither its figure "
          << "whole nor visibly cut";
    }
  }
  EXPECT_EQ(count("1000", &CellShown::smaller), 0);
  EXPECT_GT(count("100000000", &CellShown::smaller), 0);
  EXPECT_GT(count("1e150", &CellShown::elided), 0);
}

// A field's text too wide for it is shown whole in a smaller size too, and
// its tooltip gives it; back at a short text the field has its own font.
TEST(Win32HostDialog, AFieldsTextTooWideForItIsShownWholeInASmallerSize) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  int fullPixels = 0;
  int longPixels = 0;
  int shortPixels = 0;
  bool wholeInView = false;
  std::wstring tip;
  WhileShown(host, dlg, [&](::HWND native) {
    const ::HWND funds = Control(native, IDC_INITIAL_FUNDS);
    fullPixels = EmPixels(reinterpret_cast<::HFONT>(::SendMessageA(native, WM_GETFONT, 0, 0)));
    const char kLong[] = "1000000000000000";
    ReplaceEditText(funds, kLong);
    const auto font = reinterpret_cast<::HFONT>(::SendMessageA(funds, WM_GETFONT, 0, 0));
    longPixels = EmPixels(font);
    // The first character and the last stand within the text's rectangle.
    ::RECT format = {};
    ::SendMessageA(funds, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const auto first = static_cast<DWORD>(::SendMessageA(funds, EM_POSFROMCHAR, 0, 0));
    const auto last =
        static_cast<DWORD>(::SendMessageA(funds, EM_POSFROMCHAR, sizeof kLong - 2, 0));
    const ::HDC dc = ::GetDC(funds);
    const ::HGDIOBJ previous = ::SelectObject(dc, font);
    ::SIZE digit = {};
    ::GetTextExtentPoint32A(dc, "0", 1, &digit);
    ::SelectObject(dc, previous);
    ::ReleaseDC(funds, dc);
    wholeInView = static_cast<short>(LOWORD(first)) >= format.left &&
                  static_cast<short>(LOWORD(last)) + digit.cx <= format.right;
    tip = ToolTipOf(native, funds);
    ReplaceEditText(funds, "2000");
    shortPixels = EmPixels(reinterpret_cast<::HFONT>(::SendMessageA(funds, WM_GETFONT, 0, 0)));
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_LT(longPixels, fullPixels);
  EXPECT_GE(longPixels, wnd::SmallestTextPixels(96));
  EXPECT_TRUE(wholeInView);
  EXPECT_EQ(tip, L"1000000000000000");
  EXPECT_EQ(shortPixels, fullPixels);
}

// The charted horizon's column is marked behind its heading and figures,
// and the mark moves with a click into another column.
TEST(Win32HostDialog, TheChartedColumnIsMarkedBehindItsFigures) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  std::vector<std::uint32_t> before;  // each column's cell backgrounds, 10 to 50 years
  std::vector<std::uint32_t> after;
  WhileShown(host, dlg, [&](::HWND native) {
    const auto backgrounds = [&] {
      const Pixels screen = Screen(native);
      std::vector<std::uint32_t> result;
      for (int column = 0; column < kHorizonCount; ++column) {
        std::uint32_t common = MostCommon(
            Part(screen, native, Control(native, kResultCellIds[column * kResultRowCount])));
        for (int row = 1; row < kResultRowCount; ++row) {
          const std::uint32_t cell = MostCommon(Part(
              screen, native, Control(native, kResultCellIds[column * kResultRowCount + row])));
          if (cell != common) common = 0xFFFFFFFF;  // the column is not one colour
        }
        result.push_back(common);
      }
      return result;
    };
    before = backgrounds();
    ::RECT cell = {};
    ::GetWindowRect(Control(native, IDC_RESULT_10_50), &cell);
    ::MapWindowPoints(nullptr, native, reinterpret_cast<::POINT*>(&cell), 2);
    ::SendMessageA(native, WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    after = backgrounds();
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  const std::uint32_t face = ::GetSysColor(COLOR_3DFACE);
  const std::uint32_t faceRgb = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  ASSERT_EQ(before.size(), 5u);
  ASSERT_EQ(after.size(), 5u);
  // 30 years is charted at first, then 10.
  for (int column = 0; column < kHorizonCount; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(before[column] == faceRgb, column != 2);
    EXPECT_EQ(after[column] == faceRgb, column != 0);
  }
  EXPECT_NE(before[2], 0xFFFFFFFFu);
  EXPECT_EQ(before[2], after[0]);
}

// The chart draws its texts in the dialog's font, as every control does:
// its longest title, in start-year dollars, runs across as far as the
// title's extent in that font, within the chart.
TEST(Win32HostDialog, TheChartDrawsInTheDialogsFont) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  int inkLeft = -1;
  int inkRight = -1;
  int chartWidth = 0;
  int titleWidth = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    ::SendMessageA(Control(native, IDC_REAL_DOLLARS), BM_CLICK, 0, 0);
    const ::HWND chart = Control(native, IDC_CHART);
    const auto* pane =
        dynamic_cast<const CChartPane*>(wnd::GetDlgItem(dlg.m_hWnd, IDC_CHART)->attached);
    const Pixels screen = Screen(native);
    const Pixels shown = Part(screen, native, chart);
    chartWidth = shown.width;
    const chart::ChartLayout layout = pane->Layout();
    // The title's band, above the plot, holds nothing else.
    const int top = static_cast<int>(layout.TitleOrigin().y);
    const ::HDC dc = ::GetDC(native);
    const ::HGDIOBJ previous =
        ::SelectObject(dc, reinterpret_cast<::HGDIOBJ>(::SendMessageA(native, WM_GETFONT, 0, 0)));
    ::SIZE extent = {};
    ::GetTextExtentPoint32A(dc, layout.Title().c_str(), static_cast<int>(layout.Title().size()),
                            &extent);
    ::SelectObject(dc, previous);
    ::ReleaseDC(native, dc);
    titleWidth = extent.cx;
    const std::uint32_t background = MostCommon(shown);
    for (int y = top; y < top + extent.cy; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        if (shown.At(x, y) == background) continue;
        if (inkLeft < 0 || x < inkLeft) inkLeft = x;
        inkRight = std::max(inkRight, x);
      }
    }
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_GE(inkLeft, 0);
  EXPECT_NEAR(inkRight - inkLeft + 1, titleWidth, 3);
  EXPECT_LT(inkRight, chartWidth - 1);
}

// Runs each step inside the dialog's modal loop, again and again until it
// reports done or 5 seconds have passed, then the next: for acts whose
// effect comes through the system's queue, as real input does. The dialog
// ends after the last.
using Step = std::function<bool(::HWND native)>;

void RunSteps(wnd::win32::CWin32WindowHost& host, wnd::CDialog& dlg, std::vector<Step> steps) {
  static wnd::win32::CWin32WindowHost* g_host = nullptr;
  static wnd::CDialog* g_dlg = nullptr;
  static std::vector<Step>* g_steps = nullptr;
  static std::size_t g_next = 0;
  static ULONGLONG g_deadline = 0;
  g_host = &host;
  g_dlg = &dlg;
  g_steps = &steps;
  g_next = 0;
  g_deadline = ::GetTickCount64() + 5000;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](::HWND, UINT, UINT_PTR, DWORD) {
    const auto native = static_cast<::HWND>(g_host->NativeWindowOf(g_dlg->m_hWnd));
    if (g_next >= g_steps->size()) return;
    const bool done = (*g_steps)[g_next](native);
    if (!done && ::GetTickCount64() < g_deadline) return;
    if (!done) ADD_FAILURE() << "step " << g_next << " never happened";
    g_deadline = ::GetTickCount64() + 5000;
    if (++g_next == g_steps->size()) ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  dlg.DoModal();
  ::KillTimer(nullptr, timer);
}

// A real click of the left button, through the system's input, at a point
// of the control: it goes to whatever window the system finds there. Each
// event carries the point, so that none lands where the pointer was.
void RealClick(::HWND control, double across, double down, int times = 1) {
  ::RECT r = {};
  ::GetWindowRect(control, &r);
  const int x = r.left + static_cast<int>((r.right - r.left) * across);
  const int y = r.top + static_cast<int>((r.bottom - r.top) * down);
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> inputs;
  for (int i = 0; i < times; ++i) {
    for (const DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
      INPUT input = {};
      input.type = INPUT_MOUSE;
      input.mi.dx = ::MulDiv(x, 65535, width - 1);
      input.mi.dy = ::MulDiv(y, 65535, height - 1);
      input.mi.dwFlags = flag | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      inputs.push_back(input);
    }
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The static whose text is the given one.
::HWND Label(::HWND dialog, const char* text) {
  for (::HWND child = ::GetWindow(dialog, GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    char shown[256] = "";
    ::GetWindowTextA(child, shown, sizeof shown);
    if (wnd::StripMnemonic(shown) == text) return child;
  }
  return nullptr;
}

// F1, pressed in the funds as the keyboard gives it, through the loop, is
// the layer's help key: the help window opens beside the calculator, with
// the program's icon, modeless: the calculator stays enabled, the help
// takes Esc and closes alone, and the calculator goes on.
TEST(Win32HostDialog, F1OpensTheHelpWindowBesideTheCalculator) {
  wnd::win32::CWin32WindowHost host;
  CCalculatorApp app;  // the help command's end
  CLoggingDlg dlg;
  app.m_pMainWnd = &dlg;
  constexpr char kHelpCaption[] = "kestrum: how to enter a plan and read the results";
  const auto press = [](::HWND to, UINT vk) {
    ::PostMessageA(to, WM_KEYDOWN, vk, 0);
    ::PostMessageA(to, WM_KEYUP, vk, 0);
  };
  bool calculatorEnabled = false;
  bool overlaps = true;
  bool onTheWorkArea = false;
  bool closedAlone = false;
  ::HWND help = nullptr;
  RunSteps(
      host, dlg,
      {[&](::HWND native) {
         press(Control(native, IDC_INITIAL_FUNDS), VK_F1);
         return true;
       },
       [&](::HWND native) {
         help = ::FindWindowA(nullptr, kHelpCaption);
         if (!help || !::IsWindowVisible(help) ||
             ::SendMessageA(help, WM_GETICON, ICON_SMALL, 0) == 0 ||
             ::SendMessageA(help, WM_GETICON, ICON_BIG, 0) == 0) {
           return false;
         }
         calculatorEnabled = ::IsWindowEnabled(native) != 0;
         ::RECT calculator = {};
         ::RECT beside = {};
         ::RECT both = {};
         ::GetWindowRect(native, &calculator);
         ::GetWindowRect(help, &beside);
         ::MONITORINFO monitor = {};
         monitor.cbSize = sizeof monitor;
         ::GetMonitorInfoW(::MonitorFromWindow(native, MONITOR_DEFAULTTONEAREST), &monitor);
         // Where the screen has room for both side by side, they do not meet.
         const bool room = monitor.rcWork.right - monitor.rcWork.left >=
                           (calculator.right - calculator.left) + (beside.right - beside.left) + 8;
         overlaps = room && ::IntersectRect(&both, &calculator, &beside);
         onTheWorkArea =
             !room || (beside.left >= monitor.rcWork.left && beside.right <= monitor.rcWork.right &&
                       beside.top >= monitor.rcWork.top && beside.bottom <= monitor.rcWork.bottom);
         press(help, VK_ESCAPE);
         return true;
       },
       [&](::HWND native) {
         closedAlone = !::IsWindowVisible(help) && ::IsWindowVisible(native);
         return closedAlone;
       }});
  EXPECT_NE(help, nullptr);
  EXPECT_TRUE(calculatorEnabled);
  EXPECT_FALSE(overlaps);
  EXPECT_TRUE(onTheWorkArea);
  EXPECT_TRUE(closedAlone);
}

// The two boxes whose text is a label beside them take a click on any
// line of it, as they do on the other host; a double click is two clicks,
// as on the box itself.
TEST(Win32HostDialog, AClickOnABoxsSeparateTextClicksTheBox) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  const auto clicks = [&](int id) {
    return std::count(dlg.log.begin(), dlg.log.end(), Notification{id, BN_CLICKED});
  };
  const auto checked = [](::HWND native, int id) {
    return ::SendMessageA(Control(native, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  constexpr char kMargin[] = "Use margin to pay expenses when bonds are exhausted";
  constexpr char kKeepPace[] = "Funds keep pace with spending";
  RunSteps(host, dlg,
           {[&](::HWND native) {
              RealClick(Label(native, kMargin), 0.1, 0.8);  // its second line
              return true;
            },
            [&](::HWND native) {
              return clicks(IDC_USE_MARGIN) == 1 && !checked(native, IDC_USE_MARGIN) &&
                     !dlg.GetSettings().m_useMargin;
            },
            [&](::HWND native) {
              ::SendMessageA(Control(native, IDC_PRICE_HIGH), BM_CLICK, 0, 0);
              RealClick(Label(native, kKeepPace), 0.5, 0.5);
              return true;
            },
            [&](::HWND native) {
              return clicks(IDC_KEEP_PACE) == 1 && checked(native, IDC_KEEP_PACE) &&
                     !checked(native, IDC_PRICE_HIGH) && !dlg.GetSettings().m_sellAtHigh;
            },
            [&](::HWND native) {
              RealClick(Label(native, kMargin), 0.5, 0.2, 2);
              return true;
            },
            [&](::HWND native) {
              return clicks(IDC_USE_MARGIN) == 3 && !checked(native, IDC_USE_MARGIN) &&
                     !dlg.GetSettings().m_useMargin;
            }});
  EXPECT_EQ(clicks(IDC_USE_MARGIN), 3);
  EXPECT_EQ(clicks(IDC_KEEP_PACE), 1);
}

// Alt with a letter, pressed on the system's keyboard.
void PressAlt(char letter) {
  std::vector<INPUT> keys;
  for (const auto& [vk, up] : {std::pair<WORD, bool>{VK_MENU, false},
                               {static_cast<WORD>(letter), false},
                               {static_cast<WORD>(letter), true},
                               {VK_MENU, true}}) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    keys.push_back(input);
  }
  ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// A control's pixels as the screen shows them.
std::vector<COLORREF> PixelsOf(::HWND control) {
  ::RECT box = {};
  ::GetClientRect(control, &box);
  const ::HDC dc = ::GetDC(control);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < box.bottom; ++y) {
    for (int x = 0; x < box.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
  }
  ::ReleaseDC(control, dc);
  return pixels;
}

// Alt with a text's letter reaches its control through the layer's rule: a
// field takes the focus with its whole text selected, a box is clicked, a
// radio is chosen; the text-less margin box and keep-pace choice show their
// focus cue around their label.
TEST(Win32HostDialog, AltWithATextsLetterReachesItsControl) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  const auto checked = [](::HWND native, int id) {
    return ::SendMessageA(Control(native, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  const auto wholeSelected = [](::HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return start == 0 && end > 0 && end == static_cast<DWORD>(::GetWindowTextLengthA(edit));
  };
  constexpr char kMargin[] = "Use margin to pay expenses when bonds are exhausted";
  constexpr char kKeepPace[] = "Funds keep pace with spending";
  std::vector<COLORREF> marginUnfocused;
  std::vector<COLORREF> keepPaceUnfocused;
  std::vector<COLORREF> marginFocused;
  bool marginWasChecked = false;
  RunSteps(host, dlg,
           {[&](::HWND native) {
              ::RedrawWindow(native, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
              marginUnfocused = PixelsOf(Label(native, kMargin));
              keepPaceUnfocused = PixelsOf(Label(native, kKeepPace));
              marginWasChecked = checked(native, IDC_USE_MARGIN);
              PressAlt('W');
              return true;
            },
            [&](::HWND native) {
              const ::HWND rate = Control(native, IDC_WITHDRAWAL_RATE);
              return ::GetFocus() == rate && wholeSelected(rate);
            },
            [&](::HWND) {
              PressAlt('E');
              return true;
            },
            [&](::HWND native) {
              const ::HWND earliest = Control(native, IDC_EARLIEST_YEAR);
              return ::GetFocus() == earliest && wholeSelected(earliest);
            },
            [&](::HWND) {
              PressAlt('5');
              return true;
            },
            [&](::HWND native) {
              return ::GetFocus() == Control(native, IDC_PRICE_HIGH) &&
                     checked(native, IDC_PRICE_HIGH) && dlg.GetSettings().m_sellAtHigh;
            },
            [&](::HWND) {
              PressAlt('U');
              return true;
            },
            [&](::HWND native) {
              ::UpdateWindow(Label(native, kMargin));
              marginFocused = PixelsOf(Label(native, kMargin));
              return ::GetFocus() == Control(native, IDC_USE_MARGIN) &&
                     checked(native, IDC_USE_MARGIN) != marginWasChecked &&
                     marginFocused != marginUnfocused;
            },
            // The letters stay underlined once Alt is pressed: the cue
            // goes with the focus.
            [&](::HWND) {
              PressAlt('W');
              return true;
            },
            [&](::HWND native) {
              ::UpdateWindow(Label(native, kMargin));
              return ::GetFocus() == Control(native, IDC_WITHDRAWAL_RATE) &&
                     PixelsOf(Label(native, kMargin)) != marginFocused;
            },
            // The "Funds keep pace…" choice's text, drawn fitted to its
            // box, shows the cue as well, and loses it with the focus.
            [&](::HWND) {
              PressAlt('F');
              return true;
            },
            [&](::HWND native) {
              ::UpdateWindow(Label(native, kKeepPace));
              return ::GetFocus() == Control(native, IDC_KEEP_PACE) &&
                     PixelsOf(Label(native, kKeepPace)) != keepPaceUnfocused;
            },
            [&](::HWND) {
              PressAlt('W');
              return true;
            },
            [&](::HWND native) {
              ::UpdateWindow(Label(native, kKeepPace));
              return ::GetFocus() == Control(native, IDC_WITHDRAWAL_RATE) &&
                     PixelsOf(Label(native, kKeepPace)) == keepPaceUnfocused;
            }});
  EXPECT_NE(dlg.GetSettings().m_useMargin, marginWasChecked);
}

// A screen reader asks the system for a control's accessible object: the
// two boxes without a text of their own are named by the label beside
// them, the others as the system names them, by their text.
// The boxes whose text is a separate label are heard by it, and the three
// boxes that read "Lock" by what each locks.
TEST(Win32HostDialog, ScreenReadersHearTheBoxesByTheirSeparateText) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  std::map<int, std::wstring> names;
  WhileShown(host, dlg, [&](::HWND native) {
    for (const int id : {IDC_USE_MARGIN, IDC_KEEP_PACE, IDC_REPAY_MARGIN, IDC_LOCK_FUNDS,
                         IDC_LOCK_EXPENSES, IDC_LOCK_RATE}) {
      IAccessible* accessible = nullptr;
      if (FAILED(::AccessibleObjectFromWindow(Control(native, id), OBJID_CLIENT,
                                              __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&accessible)))) {
        continue;
      }
      VARIANT self = {};
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      BSTR name = nullptr;
      if (SUCCEEDED(accessible->get_accName(self, &name)) && name) names[id] = name;
      ::SysFreeString(name);
      accessible->Release();
    }
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(names[IDC_USE_MARGIN], L"Use margin to pay expenses when bonds are exhausted");
  EXPECT_EQ(names[IDC_KEEP_PACE], L"Funds keep pace with spending");
  EXPECT_EQ(names[IDC_REPAY_MARGIN], L"Repay margin");
  EXPECT_EQ(names[IDC_LOCK_FUNDS], L"Lock initial funds");
  EXPECT_EQ(names[IDC_LOCK_EXPENSES], L"Lock annual expenses");
  EXPECT_EQ(names[IDC_LOCK_RATE], L"Lock withdrawal rate");
}

// The dialog's own drawing of its icon (minimized) shows the 16-colour
// picture, as on the other hosts, where the system shows the full-colour
// one.
TEST(Win32HostDialog, TheDialogDrawsItsIconAsTheSixteenColourPicture) {
  wnd::win32::CWin32WindowHost host;
  CIconDrawingDlg dlg;
  Pixels shown;
  int top = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    shown = Screen(native);
    top = FreeIconTop(dlg.m_hWnd);
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  const res::IconImage& picture = res::kIconGroups[0].images[0];
  ASSERT_EQ(picture.width, 32);
  int colours = 0;
  std::sscanf(picture.xpm[0], "%*d %*d %d", &colours);
  std::map<char, std::uint32_t> byKey;
  for (int c = 1; c <= colours; ++c) {
    const std::string_view line = picture.xpm[c];
    unsigned rgb = 0;
    if (line.find('#') != std::string_view::npos) {
      std::sscanf(line.data() + line.find('#') + 1, "%6x", &rgb);
      byKey[line[0]] = rgb;
    }
  }
  int wrong = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const auto it = byKey.find(picture.xpm[1 + colours + y][x]);
      if (it != byKey.end() && shown.At(2 + x, top + y) != it->second) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

std::string ListText(::HWND list, int item, int subItem) {
  char text[256] = "";
  LVITEMA lvi = {};
  lvi.iSubItem = subItem;
  lvi.pszText = text;
  lvi.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
  return text;
}

// The path list is the system's list view in report view: before a click
// it draws its empty text; a click on a line of the chart fills its seven
// columns under their headings, the figures right-aligned, all of them in
// view without scrolling sideways and eight rows or more.
TEST(Win32HostDialog, ThePathListIsTheSystemsListViewWithTheLayersColumnsAndRows) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  std::string className;
  bool emptyTextDrawn = false;
  int columns = 0;
  std::vector<std::string> headings;
  std::vector<int> formats;
  int columnsWidth = 0;
  int clientWidth = 0;
  int rows = 0;
  int perPage = 0;
  bool scrollsSideways = true;
  std::vector<std::vector<std::string>> shown;
  chart::PathTable expected;
  WhileShown(host, dlg, [&](::HWND native) {
    const ::HWND list = Control(native, IDC_PATH_LIST);
    char name[32] = "";
    ::GetClassNameA(list, name, sizeof name);
    className = name;
    // Its painting: the empty text, grey, somewhere in the rows' area.
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ::RECT client = {};
    ::GetClientRect(list, &client);
    clientWidth = client.right;
    const ::HDC dc = ::GetDC(list);
    const COLORREF background = ::GetPixel(dc, client.right / 2, client.bottom - 2);
    for (int x = 0; x < client.right && !emptyTextDrawn; ++x) {
      emptyTextDrawn = ::GetPixel(dc, x, (client.bottom + 20) / 2) != background;
    }
    ::ReleaseDC(list, dc);

    // A click on the chart, on a line's last point.
    auto& pane = *static_cast<CChartPane*>(wnd::GetDlgItem(dlg.m_hWnd, IDC_CHART)->attached);
    const chart::ChartLayout layout = pane.Layout();
    const std::vector<chart::Point> line = layout.Line(0);
    ::SendMessageA(Control(native, IDC_CHART), WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM(static_cast<int>(line.back().x) - 1,
                              static_cast<int>(std::lround(line.back().y))));
    if (const auto year = pane.GetSelectedStartYear()) {
      expected = chart::PathListTable(History1871To1998(), dlg.GetSettings(), true, true, *year, 30,
                                      false);
    }
    const auto header = reinterpret_cast<::HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    columns = static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int c = 0; c < columns; ++c) {
      char heading[64] = "";
      LVCOLUMNA lvc = {};
      lvc.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
      lvc.pszText = heading;
      lvc.cchTextMax = sizeof heading;
      ::SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&lvc));
      headings.push_back(heading);
      formats.push_back(lvc.fmt & LVCFMT_JUSTIFYMASK);
      columnsWidth += lvc.cx;
    }
    rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    perPage = static_cast<int>(::SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < columns; ++c) row.push_back(ListText(list, r, c));
      shown.push_back(row);
    }
    ::SCROLLINFO horizontal = {};
    horizontal.cbSize = sizeof horizontal;
    horizontal.fMask = SIF_ALL;
    scrollsSideways = ::GetScrollInfo(list, SB_HORZ, &horizontal) &&
                      horizontal.nMax - horizontal.nMin + 1 > static_cast<int>(horizontal.nPage) &&
                      horizontal.nPage > 0;
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(className, "SysListView32");
  EXPECT_TRUE(emptyTextDrawn);
  ASSERT_EQ(columns, 7);
  EXPECT_EQ(headings, (std::vector<std::string>{"Year", "Signal", "Stocks", "Bonds", "Margin debt",
                                                "Next expenses", "Net worth"}));
  EXPECT_EQ(formats, (std::vector<int>{LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_RIGHT,
                                       LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_RIGHT}));
  EXPECT_LE(columnsWidth, clientWidth);
  EXPECT_FALSE(scrollsSideways);
  EXPECT_GE(perPage, 8);
  ASSERT_EQ(rows, 30);
  EXPECT_EQ(shown, expected.rows);
}

// The save dialog's control of the given class whose text holds the given
// part, anywhere below it.
::HWND ControlIn(::HWND dialog, const char* windowClass, const std::string& part) {
  for (::HWND child = ::GetWindow(dialog, GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "";
    char text[512] = "";
    ::GetClassNameA(child, name, sizeof name);
    ::GetWindowTextA(child, text, sizeof text);
    if (lstrcmpiA(name, windowClass) == 0 && std::string(text).find(part) != std::string::npos) {
      return child;
    }
    if (const ::HWND inner = ControlIn(child, windowClass, part)) return inner;
  }
  return nullptr;
}

// "Save image..." from the chart's menu, the dialog's type changed to SVG
// and its name kept: the dialog changes the name's ending with the type,
// and an SVG file is written under it.
TEST(Win32HostDialog, SaveImageWritesTheTypeChosenInTheDialog) {
  namespace fs = std::filesystem;
  wnd::win32::CWin32WindowHost host;
  CCalculatorDlg dlg;
  static fs::path g_dir;
  static std::string g_nameShown;
  g_dir = fs::temp_directory_path() / ("kestrum_type_" + std::to_string(::GetCurrentProcessId()));
  fs::create_directories(g_dir);
  WhileShown(host, dlg, [&](::HWND native) {
    // Inside the dialog's own loop: SVG chosen, the name kept, in the
    // test's folder, then Save.
    ::SetTimer(nullptr, 0, 300, [](::HWND, UINT, UINT_PTR id, DWORD) {
      const ::HWND box = ::FindWindowA(nullptr, "Save image");
      if (!box || !::IsWindowVisible(box)) return;  // not yet open
      ::KillTimer(nullptr, id);
      const ::HWND types = ControlIn(box, "ComboBox", "PNG image");
      const ::HWND name = ControlIn(box, "Edit", "kestrum-30-years");
      if (!types || !name) {
        ADD_FAILURE() << "the save dialog's type or name is not found";
        ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      ::SendMessageA(types, CB_SETCURSEL, 1, 0);
      ::SendMessageA(::GetParent(types), WM_COMMAND,
                     MAKEWPARAM(::GetDlgCtrlID(types), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(types));
      char shown[512] = "";
      ::GetWindowTextA(name, shown, sizeof shown);
      g_nameShown = shown;
      ::SetWindowTextW(name, (g_dir / g_nameShown).wstring().c_str());
      ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    // Down, Down, Enter: "Save image..." from the chart's menu.
    for (const WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
      ::PostMessageA(native, WM_KEYDOWN, key, 0);
    }
    ::POINT p = {20, 20};
    ::ClientToScreen(Control(native, IDC_CHART), &p);
    ::SendMessageA(Control(native, IDC_CHART), WM_CONTEXTMENU,
                   reinterpret_cast<WPARAM>(Control(native, IDC_CHART)), MAKELPARAM(p.x, p.y));
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(g_nameShown, "kestrum-30-years.svg");
  const std::string svg = ReadFile(g_dir / "kestrum-30-years.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_FALSE(fs::exists(g_dir / "kestrum-30-years.png"));
  fs::remove_all(g_dir);
}

// The chart from the keyboard, the keys posted through the loop: Tab from
// the start-year box gives the chart the focus; the layer's rule hands it
// the arrows, and Enter and Esc while it has something to select or clear
// (its WM_GETDLGCODE): Right makes the first start year's line bold, Enter
// lists it and Esc clears it, the dialog running on.
TEST(Win32HostDialog, TheChartTakesTheFocusItsArrowsMoveTheBoldLineEnterListsAndEscClears) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  const auto pane = [&]() -> CChartPane& {
    return *static_cast<CChartPane*>(wnd::GetDlgItem(dlg.m_hWnd, IDC_CHART)->attached);
  };
  // The key, pressed where the system's focus is.
  const auto press = [](UINT vk) {
    ::PostMessageA(::GetFocus(), WM_KEYDOWN, vk, 0);
    ::PostMessageA(::GetFocus(), WM_KEYUP, vk, 0);
  };
  std::string firstLine;
  bool ended = false;
  RunSteps(host, dlg,
           {[&](::HWND native) {
              ::SetFocus(Control(native, IDC_REAL_DOLLARS));
              press(VK_TAB);
              return true;
            },
            [&](::HWND native) { return ::GetFocus() == Control(native, IDC_CHART); },
            [&](::HWND) {
              press(VK_RIGHT);
              return true;
            },
            [&](::HWND) {
              firstLine = chart::PointText(pane().GetPaths(), 0, 30);
              return pane().GetHoverText() == firstLine;
            },
            [&](::HWND) {
              press(VK_RETURN);
              return true;
            },
            [&](::HWND native) {
              return pane().GetSelectedStartYear() == pane().GetPaths().StartYear(0) &&
                     ::SendMessageA(Control(native, IDC_PATH_LIST), LVM_GETITEMCOUNT, 0, 0) == 30;
            },
            [&](::HWND) {
              press(VK_ESCAPE);
              return true;
            },
            [&](::HWND native) {
              ended = !::IsWindowVisible(native);
              return !pane().GetSelectedStartYear() && pane().GetHoverText().empty() &&
                     ::SendMessageA(Control(native, IDC_PATH_LIST), LVM_GETITEMCOUNT, 0, 0) == 0;
            }});
  EXPECT_FALSE(firstLine.empty());
  EXPECT_FALSE(ended);
}

// A key on the system's keyboard, with the modifiers held around it.
void PressReal(WORD vk, std::initializer_list<WORD> held = {}) {
  std::vector<INPUT> keys;
  const auto add = [&](WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    keys.push_back(input);
  };
  for (const WORD key : held) add(key, false);
  add(vk, false);
  add(vk, true);
  for (auto key = std::rbegin(held); key != std::rend(held); ++key) add(*key, true);
  ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// Tab and Shift+Tab on the system's keyboard go round the calculator in
// the layer's order, the one every host's test walks, and the real dialog
// shows the focus cue from the first key on.
TEST(Win32HostDialog, TabAndShiftTabGoRoundInTheLayersOrder) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  std::vector<int> stops;
  std::vector<int> forward;
  std::vector<int> backward;
  bool cueHidden = true;
  std::vector<Step> steps;
  steps.push_back([&](::HWND native) {
    stops = fixtures::CalculatorTabStops(dlg.m_hWnd);
    return ::GetFocus() == Control(native, IDC_INITIAL_FUNDS);
  });
  const std::size_t round = std::size(fixtures::kCalculatorTabOrder);
  for (const bool back : {false, true}) {
    for (std::size_t i = 0; i < round; ++i) {
      auto before = std::make_shared<::HWND>(nullptr);
      steps.push_back([before, back](::HWND) {
        *before = ::GetFocus();
        PressReal(VK_TAB,
                  back ? std::initializer_list<WORD>{VK_SHIFT} : std::initializer_list<WORD>{});
        return true;
      });
      steps.push_back([&, before, back](::HWND native) {
        if (::GetFocus() == *before) return false;
        (back ? backward : forward).push_back(::GetDlgCtrlID(::GetFocus()));
        cueHidden = cueHidden && (::SendMessageA(native, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
        // The layer's focus is the system's.
        EXPECT_EQ(wnd::GetFocus(), host.WindowOf(::GetFocus()));
        return true;
      });
    }
  }
  RunSteps(host, dlg, steps);
  ASSERT_EQ(stops.size(), round);
  std::vector<int> expected = stops;
  std::rotate(expected.begin(), expected.begin() + 1, expected.end());
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, std::vector<int>(stops.rbegin(), stops.rend()));
  EXPECT_FALSE(cueHidden);
}

// A letter typed without Alt where the focus is on a box is no access key:
// the system's dialog manager would take it for one ("a" to the expenses),
// the layer's rule leaves it to the box, which does nothing with it. The
// Tab after it goes on from the box.
TEST(Win32HostDialog, ALetterWithoutAltOnABoxIsNoAccessKey) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  bool lockedBefore = false;
  bool lockedAfter = true;
  RunSteps(host, dlg,
           {[&](::HWND) {
              PressReal(VK_TAB);
              return true;
            },
            [&](::HWND native) {
              if (::GetFocus() != Control(native, IDC_LOCK_FUNDS)) return false;
              lockedBefore = ::SendMessageA(::GetFocus(), BM_GETCHECK, 0, 0) == BST_CHECKED;
              PressReal('A');
              PressReal(VK_TAB);
              return true;
            },
            [&](::HWND native) {
              if (::GetFocus() == Control(native, IDC_LOCK_FUNDS)) return false;
              lockedAfter =
                  ::SendMessageA(Control(native, IDC_LOCK_FUNDS), BM_GETCHECK, 0, 0) == BST_CHECKED;
              EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IDC_ANNUAL_EXPENSES);
              return true;
            }});
  EXPECT_EQ(lockedAfter, lockedBefore);
}

// Alt with each letter the calculator's texts mark, on the system's
// keyboard: the control it reaches takes the focus (a field with its whole
// text selected), a box or a choice is clicked, a button pressed (a modal
// window it opens closed again).
TEST(Win32HostDialog, AltWithEachTextsLetterReachesItsControlAndPressesItsButton) {
  wnd::win32::CWin32WindowHost host;
  CCalculatorApp app;  // the help command's end
  CLoggingDlg dlg;
  app.m_pMainWnd = &dlg;
  struct Reach {
    char key;
    int id;
    wnd::WindowKind kind;
    // As the log has it: a command's ID is a WORD.
    Notification clicked() const { return {static_cast<short>(id), BN_CLICKED}; }
  };
  std::vector<Reach> reaches;
  std::vector<std::string> missed;
  std::vector<Step> steps;
  steps.push_back([&](::HWND) {
    for (const auto& child : dlg.m_hWnd->children) {
      const char key = wnd::AccessKeyOf(child->text);
      const wnd::HWND target = wnd::FindAccessKeyTarget(dlg.m_hWnd, key);
      if (key != 0 && target) reaches.push_back({key, target->id, target->kind});
    }
    return true;
  });
  // Each key's steps read the table once the first step has filled it.
  for (std::size_t i = 0; i < 24; ++i) {
    auto clicks = std::make_shared<std::ptrdiff_t>(0);
    steps.push_back([&, i, clicks](::HWND) {
      if (i >= reaches.size()) return true;
      *clicks = std::count(dlg.log.begin(), dlg.log.end(), reaches[i].clicked());
      const char key = reaches[i].key;
      PressReal(static_cast<WORD>(key >= 'a' ? key - 'a' + 'A' : key), {VK_MENU});
      return true;
    });
    steps.push_back([&, i, clicks](::HWND native) {
      if (i >= reaches.size()) return true;
      const Reach& r = reaches[i];
      // A window the button opened: closed again.
      const ::HWND popup = ::GetLastActivePopup(native);
      if (popup != native && ::IsWindowVisible(popup)) {
        ::PostMessageA(popup, WM_CLOSE, 0, 0);
        return false;
      }
      const ::HWND control = Control(native, r.id);
      if (::GetFocus() != control) return false;
      if (r.kind == wnd::WindowKind::Edit) {
        DWORD start = 1;
        DWORD end = 0;
        ::SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
        return start == 0 && end == static_cast<DWORD>(::GetWindowTextLengthA(control));
      }
      if (r.kind == wnd::WindowKind::Button) {
        return std::count(dlg.log.begin(), dlg.log.end(), r.clicked()) == *clicks + 1;
      }
      return true;
    });
  }
  RunSteps(host, dlg, steps);
  EXPECT_GE(reaches.size(), 20u);
  EXPECT_LE(reaches.size(), 24u);
  std::vector<int> ids;
  for (const Reach& r : reaches) ids.push_back(r.id);
  for (const int id : {IDC_INITIAL_FUNDS, IDC_EARLIEST_YEAR, IDC_OPEN_HISTORY, IDC_SAFE_RATES,
                       IDC_SAVE_PLAN, IDC_PATH_LIST, static_cast<int>(wnd::ID_HELP)}) {
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
  }
}

// The safe rates' keys on the system's keyboard, over the history the
// calculator starts on (1871-2026): Alt+A the target, typed over; Alt+3
// the 30-year row's "Use rate", which the key leaves unpressed and Space
// presses, putting its rate into the plan; Tab its "Use funds"; Esc closes
// the dialog and the calculator goes on.
TEST(Win32HostDialog, TheSafeRatesKeys) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  ::HWND rates = nullptr;
  std::string rateBefore;
  std::string rate30;
  bool closedAlone = false;
  const auto rateField = [](::HWND native) {
    char text[64] = "";
    ::GetWindowTextA(Control(native, IDC_WITHDRAWAL_RATE), text, sizeof text);
    return std::string(text);
  };
  RunSteps(host, dlg,
           {[&](::HWND native) {
              rateBefore = rateField(native);
              PressReal('R', {VK_MENU});
              return true;
            },
            [&](::HWND native) {
              rates = ::GetLastActivePopup(native);
              return rates != native && ::IsWindowVisible(rates) &&
                     ::GetDlgItem(rates, IDC_SAFE_TARGET) != nullptr;
            },
            [&](::HWND) {
              PressReal('A', {VK_MENU});
              return true;
            },
            [&](::HWND) {
              const ::HWND target = ::GetDlgItem(rates, IDC_SAFE_TARGET);
              if (::GetFocus() != target) return false;
              DWORD start = 1;
              DWORD end = 0;
              ::SendMessageA(target, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                             reinterpret_cast<LPARAM>(&end));
              if (start != 0 || end != 3) return false;  // "100" selected
              PressReal('9');
              PressReal('5');
              return true;
            },
            [&](::HWND) {
              char text[16] = "";
              ::GetWindowTextA(::GetDlgItem(rates, IDC_SAFE_TARGET), text, sizeof text);
              if (std::string(text) != "95") return false;
              PressReal('3', {VK_MENU});
              return true;
            },
            [&](::HWND native) {
              if (::GetFocus() != ::GetDlgItem(rates, IDC_USE_RATE_30)) return false;
              char text[32] = "";
              ::GetWindowTextA(::GetDlgItem(rates, IDC_SAFE_RATE_30), text, sizeof text);
              rate30 = text;
              EXPECT_EQ(rateField(native), rateBefore) << "the row's key presses nothing";
              PressReal(VK_SPACE);
              return true;
            },
            [&](::HWND native) {
              if (rateField(native) != rate30) return false;
              PressReal(VK_TAB);
              return true;
            },
            [&](::HWND) {
              if (::GetFocus() != ::GetDlgItem(rates, IDC_USE_FUNDS_30)) return false;
              PressReal(VK_ESCAPE);
              return true;
            },
            [&](::HWND native) {
              closedAlone = !::IsWindow(rates) && ::IsWindowVisible(native);
              return closedAlone;
            }});
  EXPECT_NE(rate30, rateBefore);
  EXPECT_TRUE(closedAlone);
}

// What a screen reader hears of one control of a dialog.
struct Heard {
  ::HWND window = nullptr;
  std::wstring name;
  std::wstring description;
  std::wstring value;
  long role = 0;
  long state = 0;
};

std::wstring BstrText(BSTR text) {
  std::wstring result = text ? text : L"";
  ::SysFreeString(text);
  return result;
}

// A dialog's controls as a screen reader walks them: the dialog's children
// in its accessible tree (AccessibleChildren), each read through the
// client object of its window, as the window's own object gives it on
// Windows (Wine's answers no names itself).
std::vector<Heard> AccessibleTree(::HWND dialog) {
  std::vector<Heard> tree;
  IAccessible* root = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(dialog, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&root)))) {
    ADD_FAILURE() << "the dialog has no accessible object";
    return tree;
  }
  long count = 0;
  root->get_accChildCount(&count);
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  long got = 0;
  if (count > 0) ::AccessibleChildren(root, 0, count, children.data(), &got);
  root->Release();
  VARIANT self = {};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  for (long i = 0; i < got; ++i) {
    VARIANT& child = children[static_cast<std::size_t>(i)];
    Heard heard;
    if (child.vt == VT_DISPATCH && child.pdispVal) {
      IAccessible* object = nullptr;
      if (SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&object)))) {
        ::WindowFromAccessibleObject(object, &heard.window);
        object->Release();
      }
    }
    ::VariantClear(&child);
    IAccessible* client = nullptr;
    if (!heard.window ||
        FAILED(::AccessibleObjectFromWindow(heard.window, OBJID_CLIENT, __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&client)))) {
      ADD_FAILURE() << "child " << i << " is no control";
      continue;
    }
    BSTR text = nullptr;
    client->get_accName(self, &text);
    heard.name = BstrText(text);
    text = nullptr;
    client->get_accDescription(self, &text);
    heard.description = BstrText(text);
    text = nullptr;
    client->get_accValue(self, &text);
    heard.value = BstrText(text);
    VARIANT role = {};
    if (SUCCEEDED(client->get_accRole(self, &role)) && role.vt == VT_I4) heard.role = role.lVal;
    VARIANT state = {};
    if (SUCCEEDED(client->get_accState(self, &state)) && state.vt == VT_I4) {
      heard.state = state.lVal;
    }
    client->Release();
    tree.push_back(heard);
  }
  return tree;
}

const Heard* HeardOf(const std::vector<Heard>& tree, ::HWND control) {
  const auto it = std::find_if(tree.begin(), tree.end(),
                               [&](const Heard& heard) { return heard.window == control; });
  return it == tree.end() ? nullptr : &*it;
}

std::wstring WindowTextOf(::HWND control) {
  wchar_t text[512] = L"";
  ::GetWindowTextW(control, text, 512);
  return text;
}

// What is wrong with a dialog's tree: a shown control without a name, or
// named by its tooltip (the tip on the system's tooltip control).
std::vector<std::string> NamelessOrNamedByTheirTip(const std::vector<Heard>& tree, ::HWND dialog) {
  std::vector<std::string> found;
  for (const Heard& heard : tree) {
    if (heard.state & STATE_SYSTEM_INVISIBLE) continue;
    const std::string which = "control " + std::to_string(::GetDlgCtrlID(heard.window)) + " " +
                              Utf8(std::filesystem::path(WindowTextOf(heard.window)));
    if (heard.name.empty()) found.push_back("nameless: " + which);
    const std::wstring tip = ToolTipOf(dialog, heard.window);
    if (!tip.empty() && heard.name == tip) found.push_back("named by its tooltip: " + which);
  }
  return found;
}

// The calculator's controls as its tree gives them: each kind of control
// by its role, its name and what it holds.
void CheckCalculatorTree(const std::vector<Heard>& tree, ::HWND native) {
  const auto at = [&](int id) {
    const Heard* heard = HeardOf(tree, Control(native, id));
    static const Heard kNone;
    EXPECT_NE(heard, nullptr) << "control " << id << " in the tree";
    return heard ? *heard : kNone;
  };
  const std::pair<int, const wchar_t*> locks[] = {{IDC_LOCK_FUNDS, L"Lock initial funds"},
                                                  {IDC_LOCK_EXPENSES, L"Lock annual expenses"},
                                                  {IDC_LOCK_RATE, L"Lock withdrawal rate"}};
  for (const auto& [id, name] : locks) {
    EXPECT_EQ(at(id).name, name);
    EXPECT_EQ(at(id).role, ROLE_SYSTEM_CHECKBUTTON) << name;
  }
  // An edit by the label before it, its text its value.
  for (const int id : {IDC_INITIAL_FUNDS, IDC_ANNUAL_EXPENSES, IDC_WITHDRAWAL_RATE}) {
    const Heard edit = at(id);
    const ::HWND label = ::GetWindow(Control(native, id), GW_HWNDPREV);
    char text[256] = "";
    ::GetWindowTextA(label, text, sizeof text);
    EXPECT_EQ(Utf8(std::filesystem::path(edit.name)), wnd::StripMnemonic(text)) << id;
    EXPECT_EQ(edit.role, ROLE_SYSTEM_TEXT) << id;
    EXPECT_EQ(edit.value, WindowTextOf(Control(native, id))) << id;
    EXPECT_FALSE(edit.value.empty()) << id;
  }
  const std::pair<int, const wchar_t*> groups[] = {
      {IDC_PRICE_HIGH, L"Sells stocks to buy bonds or reduce margin when"},
      {IDC_KEEP_PACE, L"Sells stocks to buy bonds or reduce margin when"},
      {IDC_HISTORY_2026, L"History"},
      {IDC_CHART_HORIZON_10 + 4, L"Years charted"}};
  for (const auto& [id, group] : groups) {
    const Heard radio = at(id);
    EXPECT_EQ(radio.role, ROLE_SYSTEM_RADIOBUTTON) << group;
    EXPECT_EQ(radio.description.substr(0, radio.description.find(L'\n')), group);
    EXPECT_EQ((radio.state & STATE_SYSTEM_CHECKED) != 0,
              ::SendMessageW(Control(native, id), BM_GETCHECK, 0, 0) == BST_CHECKED)
        << group;
  }
  EXPECT_TRUE(at(IDC_KEEP_PACE).state & STATE_SYSTEM_CHECKED) << "as the plan starts";
  // A grid's figure by its row and horizon, the figure its value.
  const Heard cell = at(kResultCellIds[0]);
  EXPECT_EQ(cell.role, ROLE_SYSTEM_CELL);
  EXPECT_EQ(cell.value, WindowTextOf(Control(native, kResultCellIds[0])));
  EXPECT_NE(cell.name.find(L", 10 years"), std::wstring::npos)
      << Utf8(std::filesystem::path(cell.name));
  EXPECT_EQ(at(IDC_PATH_LIST).role, ROLE_SYSTEM_LIST);
}

// A screen reader walking the calculator's tree, over the history it
// starts on, hears every shown control by a name, its label's and never
// its tooltip's: an edit by the label before it, not by its text; a
// grid's figure by its row and horizon, the figure its value; the three
// Lock boxes by what each locks; each radio by its role, its check, and
// its group's name leading its description. The hidden history choice is
// invisible until it holds a file, then named by the file's whole name,
// which it shows cut. The safe rates' dialog likewise.
TEST(Win32HostDialog, EveryControlInTheTreeIsNamedByItsLabel) {
  namespace fs = std::filesystem;
  wnd::win32::CWin32WindowHost host;
  CCalculatorApp app;  // the help command's end
  CLoggingDlg dlg;
  app.m_pMainWnd = &dlg;
  const fs::path dir =
      fs::temp_directory_path() / ("kestrum_tree_" + std::to_string(::GetCurrentProcessId()));
  fs::create_directories(dir);
  // A name long enough to be shown cut: it is heard whole.
  const std::wstring fileName =
      L"M\u00fcller \u2013 Shiller monthly, cleaned up (final v2) \u00e9t\u00e9.csv";
  {
    std::ofstream out(dir / fileName, std::ios::binary);
    out << "year,price,dividend,cpi,rate\n";
    for (int year = 1950; year < 1963; ++year) out << year << ",10.5,0.25,100,4.5\n";
  }
  ::HWND ratesDialog = nullptr;
  ::HWND flowsDialog = nullptr;
  ::HWND helpWindow = nullptr;
  constexpr char kHelpCaption[] = "kestrum: how to enter a plan and read the results";
  RunSteps(host, dlg,
           {[&](::HWND native) {
              SCOPED_TRACE("on the history it starts on");
              const std::vector<Heard> tree = AccessibleTree(native);
              EXPECT_EQ(NamelessOrNamedByTheirTip(tree, native), std::vector<std::string>{});
              CheckCalculatorTree(tree, native);
              const Heard* file = HeardOf(tree, Control(native, IDC_HISTORY_FILE));
              EXPECT_TRUE(!file || (file->state & STATE_SYSTEM_INVISIBLE)) << "the hidden choice";
              EXPECT_TRUE(dlg.OpenHistoryFile(Utf8(dir / fileName)));
              return true;
            },
            [&](::HWND native) {
              SCOPED_TRACE("on a history file");
              const std::vector<Heard> tree = AccessibleTree(native);
              EXPECT_EQ(NamelessOrNamedByTheirTip(tree, native), std::vector<std::string>{});
              CheckCalculatorTree(tree, native);
              const Heard* file = HeardOf(tree, Control(native, IDC_HISTORY_FILE));
              EXPECT_TRUE(file && !(file->state & STATE_SYSTEM_INVISIBLE)) << "the file's choice";
              if (file) {
                EXPECT_EQ(file->name, fileName);
                EXPECT_NE(WindowTextOf(file->window), fileName) << "as it is shown";
              }
              PressReal('R', {VK_MENU});
              return true;
            },
            [&](::HWND native) {
              ratesDialog = ::GetLastActivePopup(native);
              if (ratesDialog == native || !::IsWindowVisible(ratesDialog) ||
                  !::GetDlgItem(ratesDialog, IDC_SAFE_TARGET)) {
                return false;
              }
              SCOPED_TRACE("the safe rates");
              const std::vector<Heard> tree = AccessibleTree(ratesDialog);
              EXPECT_GT(tree.size(), 10u);
              EXPECT_EQ(NamelessOrNamedByTheirTip(tree, ratesDialog), std::vector<std::string>{});
              PressReal(VK_ESCAPE);
              const Heard* target = HeardOf(tree, ::GetDlgItem(ratesDialog, IDC_SAFE_TARGET));
              EXPECT_NE(target, nullptr);
              if (!target) return true;
              EXPECT_EQ(target->role, ROLE_SYSTEM_TEXT);
              EXPECT_EQ(target->value, WindowTextOf(target->window));
              EXPECT_NE(target->name, target->value);
              // A row's figure by the row's keyed heading and its column,
              // whatever it shows ("no start years" on a short history).
              const Heard* rate = HeardOf(tree, ::GetDlgItem(ratesDialog, IDC_SAFE_RATE_30));
              EXPECT_NE(rate, nullptr);
              if (!rate) return true;
              EXPECT_EQ(rate->role, ROLE_SYSTEM_CELL);
              EXPECT_EQ(rate->name, L"30 years, Safe rate");
              EXPECT_EQ(rate->value, WindowTextOf(rate->window));
              return true;
            },
            [&](::HWND native) {
              if (::IsWindow(ratesDialog)) return false;
              RealClick(Control(native, IDC_FLOWS), 0.5, 0.5);
              return true;
            },
            [&](::HWND native) {
              flowsDialog = ::GetLastActivePopup(native);
              if (flowsDialog == native || !::IsWindowVisible(flowsDialog) ||
                  !::GetDlgItem(flowsDialog, IDC_FLOW_AMOUNT)) {
                return false;
              }
              SCOPED_TRACE("income and spending");
              const std::vector<Heard> tree = AccessibleTree(flowsDialog);
              PressReal(VK_ESCAPE);
              EXPECT_GT(tree.size(), 10u);
              EXPECT_EQ(NamelessOrNamedByTheirTip(tree, flowsDialog), std::vector<std::string>{});
              return true;
            },
            [&](::HWND) {
              if (::IsWindow(flowsDialog) && ::IsWindowVisible(flowsDialog)) return false;
              PressReal(VK_F1);
              return true;
            },
            [&](::HWND) {
              helpWindow = ::FindWindowA(nullptr, kHelpCaption);
              if (!helpWindow || !::IsWindowVisible(helpWindow)) return false;
              SCOPED_TRACE("the help");
              const std::vector<Heard> tree = AccessibleTree(helpWindow);
              PressReal(VK_ESCAPE);
              EXPECT_FALSE(tree.empty());
              EXPECT_EQ(NamelessOrNamedByTheirTip(tree, helpWindow), std::vector<std::string>{});
              return true;
            },
            [&](::HWND) { return !::IsWindowVisible(helpWindow); }});
  fs::remove_all(dir);
}

// The events a screen reader hooks, as the system gives them: which, on
// which window.
std::vector<std::pair<DWORD, ::HWND>> g_screenReaderEvents;

// A screen reader hears the chart in words, and hears them change with the
// horizon charted, clicked; a figure of the grid tells it that its value
// changed when a field typed over changes it.
TEST(Win32HostDialog, ScreenReadersHearWhatTheChartShowsAndWhenAFigureChanges) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  const auto paneDescription = [&] {
    return chart::ChartDescription(
        static_cast<CChartPane*>(wnd::GetDlgItem(dlg.m_hWnd, IDC_CHART)->attached)->GetPaths());
  };
  g_screenReaderEvents.clear();
  const HWINEVENTHOOK hook = ::SetWinEventHook(
      EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
      [](HWINEVENTHOOK, DWORD event, ::HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (object == OBJID_CLIENT && child == CHILDID_SELF) {
          g_screenReaderEvents.emplace_back(event, window);
        }
      },
      ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const auto heard = [](::HWND control) {
    const std::vector<Heard> tree = AccessibleTree(::GetParent(control));
    const Heard* it = HeardOf(tree, control);
    return it ? *it : Heard{};
  };
  const auto told = [](DWORD event, ::HWND window) {
    return std::find(g_screenReaderEvents.begin(), g_screenReaderEvents.end(),
                     std::make_pair(event, window)) != g_screenReaderEvents.end();
  };
  std::wstring figureBefore;
  RunSteps(host, dlg,
           {[&](::HWND native) {
              const Heard chart = heard(Control(native, IDC_CHART));
              EXPECT_EQ(chart.role, ROLE_SYSTEM_GRAPHIC);
              EXPECT_EQ(Utf8(std::filesystem::path(chart.description)), paneDescription());
              EXPECT_EQ(chart.description.rfind(L"30 years: ", 0), 0u);
              RealClick(Control(native, IDC_CHART_HORIZON_10 + 4), 0.3, 0.5);
              return true;
            },
            [&](::HWND native) {
              const ::HWND chart = Control(native, IDC_CHART);
              if (!told(EVENT_OBJECT_DESCRIPTIONCHANGE, chart)) return false;
              const Heard now = heard(chart);
              EXPECT_EQ(Utf8(std::filesystem::path(now.description)), paneDescription());
              EXPECT_EQ(now.description.rfind(L"50 years: ", 0), 0u);
              figureBefore = heard(Control(native, kResultCellIds[5])).value;
              g_screenReaderEvents.clear();
              ReplaceEditText(Control(native, IDC_INITIAL_FUNDS), "2000");
              return true;
            },
            [&](::HWND native) {
              const ::HWND cell = Control(native, kResultCellIds[5]);
              if (!told(EVENT_OBJECT_VALUECHANGE, cell)) return false;
              const Heard now = heard(cell);
              EXPECT_NE(now.value, figureBefore);
              EXPECT_EQ(now.value, WindowTextOf(cell));
              EXPECT_FALSE(told(EVENT_OBJECT_DESCRIPTIONCHANGE, cell));
              return true;
            }});
  ::UnhookWinEvent(hook);
}

// A typed "1é", the "é" as a keyboard with the letter sends it (a
// character, not a key of the layout), reaches the layer as the UTF-8 every
// host hands it and stays in the field as typed, refused.
TEST(Win32HostDialog, ATypedTextReachesTheLayerAsUtf8) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  std::string layerText;
  std::wstring shown;
  RunSteps(host, dlg,
           {[&](::HWND) {
              PressReal('N', {VK_MENU});  // the years in bonds, their text selected
              return true;
            },
            [&](::HWND native) {
              if (::GetFocus() != Control(native, IDC_BOND_YEARS)) return false;
              PressReal('1');
              INPUT keys[2] = {};
              for (INPUT& key : keys) {
                key.type = INPUT_KEYBOARD;
                key.ki.wScan = 0x00E9;  // é
                key.ki.dwFlags = KEYEVENTF_UNICODE;
              }
              keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
              ::SendInput(2, keys, sizeof(INPUT));
              return true;
            },
            [&](::HWND native) {
              layerText = wnd::GetWindowText(wnd::GetDlgItem(dlg.m_hWnd, IDC_BOND_YEARS));
              wchar_t text[16] = L"";
              ::GetWindowTextW(Control(native, IDC_BOND_YEARS), text, 16);
              shown = text;
              return layerText.size() > 1;
            }});
  EXPECT_EQ(layerText, "1\xC3\xA9");
  EXPECT_EQ(shown, L"1\u00E9");
  EXPECT_EQ(dlg.GetSettings().m_bondYears, 1);  // the last text it took, "1"
}

// Ctrl+C in the path list, pressed on the system's keyboard, puts the
// listed path on the clipboard: the list's headings, then a row a year.
TEST(Win32HostDialog, CtrlCInThePathListCopiesThePath) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  std::wstring copied;
  RunSteps(host, dlg,
           {[&](::HWND native) {
              auto& pane =
                  *static_cast<CChartPane*>(wnd::GetDlgItem(dlg.m_hWnd, IDC_CHART)->attached);
              const std::vector<chart::Point> line = pane.Layout().Line(0);
              ::SendMessageA(Control(native, IDC_CHART), WM_LBUTTONDOWN, MK_LBUTTON,
                             MAKELPARAM(static_cast<int>(line.back().x) - 1,
                                        static_cast<int>(std::lround(line.back().y))));
              if (::OpenClipboard(native)) {
                ::EmptyClipboard();
                ::CloseClipboard();
              }
              ::SetFocus(Control(native, IDC_PATH_LIST));
              return pane.GetSelectedStartYear().has_value();
            },
            [&](::HWND native) { return ::GetFocus() == Control(native, IDC_PATH_LIST); },
            [&](::HWND) {
              std::vector<INPUT> keys;
              for (const auto& [vk, up] : {std::pair<int, bool>{VK_CONTROL, false},
                                           {'C', false},
                                           {'C', true},
                                           {VK_CONTROL, true}}) {
                INPUT input = {};
                input.type = INPUT_KEYBOARD;
                input.ki.wVk = static_cast<WORD>(vk);
                input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
                keys.push_back(input);
              }
              ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
              return true;
            },
            [&](::HWND) {
              copied = ClipboardText();
              return !copied.empty();
            }});
  EXPECT_EQ(copied.rfind(L"Year\tSignal\tStocks\tBonds\tMargin debt\tNext expenses\tNet worth", 0),
            0u);
  EXPECT_EQ(std::count(copied.begin(), copied.end(), L'\n'), 31);
  EXPECT_EQ(copied.find(L'$'), std::wstring::npos);
}

// A history file's long name, in any script, is elided in its middle in
// the history choice, where both its start and its ending stay, as the
// system draws the button's text; the tooltip gives the file's whole path.
TEST(Win32HostDialog, ALongHistoryFileNameIsElidedInTheMiddleWithItsPathInTheTip) {
  namespace fs = std::filesystem;
  wnd::win32::CWin32WindowHost host;
  CCalculatorDlg dlg;
  const fs::path dir =
      fs::temp_directory_path() / ("kestrum_name_" + std::to_string(::GetCurrentProcessId()));
  fs::create_directories(dir);
  // "é" is two bytes of UTF-8 and "–" three: the cut falls between characters.
  const std::wstring name =
      L"M\u00fcller \u2013 Shiller monthly, cleaned up (final v2) \u00e9t\u00e9.csv";
  const fs::path file = dir / name;
  {
    std::ofstream out(file, std::ios::binary);
    out << "year,price,dividend,cpi,rate\n";
    for (int year = 1950; year < 1963; ++year) out << year << ",10.5,0.25,100,4.5\n";
  }
  std::wstring shown;
  std::wstring tip;
  int textWidth = 0;
  int room = 0;
  WhileShown(host, dlg, [&](::HWND native) {
    EXPECT_TRUE(dlg.OpenHistoryFile(Utf8(file)));
    const ::HWND choice = Control(native, IDC_HISTORY_FILE);
    wchar_t text[512] = L"";
    ::GetWindowTextW(choice, text, 512);
    shown = text;
    tip = ToolTipOf(native, choice);
    const ::HDC dc = ::GetDC(choice);
    const ::HGDIOBJ previous =
        ::SelectObject(dc, reinterpret_cast<::HGDIOBJ>(::SendMessageW(choice, WM_GETFONT, 0, 0)));
    ::SIZE extent = {};
    ::GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    ::SelectObject(dc, previous);
    ::ReleaseDC(choice, dc);
    textWidth = extent.cx;
    ::RECT client = {};
    ::GetClientRect(choice, &client);
    room = client.right - ::GetSystemMetrics(SM_CXMENUCHECK);
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  fs::remove_all(dir);
  const std::size_t cut = shown.find(L'\x2026');
  ASSERT_NE(cut, std::wstring::npos) << Utf8(fs::path(shown));
  EXPECT_GE(cut, 3u);
  EXPECT_GE(shown.size() - cut - 1, 3u);
  EXPECT_EQ(name.substr(0, cut), shown.substr(0, cut));
  EXPECT_EQ(name.substr(name.size() - (shown.size() - cut - 1)), shown.substr(cut + 1));
  EXPECT_NE(shown.find(L'\u00e9', cut), std::wstring::npos) << Utf8(fs::path(shown));
  EXPECT_LE(textWidth, room);
  EXPECT_EQ(tip.rfind(file.wstring() + L"\n\n", 0), 0u) << Utf8(fs::path(tip));
}

// "Open history..." opens the system's dialog, which offers no "Open as
// read-only" (a history is only read), and the file chosen there, one in
// the European form, becomes the third choice and the history in use.
TEST(Win32HostDialog, OpenHistoryReadsTheFileChosenInTheSystemsDialog) {
  namespace fs = std::filesystem;
  wnd::win32::CWin32WindowHost host;
  CCalculatorDlg dlg;
  static fs::path g_file;
  static int g_readOnlyBoxes = -1;  // shown, of the dialog's read-only boxes
  g_readOnlyBoxes = -1;
  const fs::path dir =
      fs::temp_directory_path() / ("kestrum_open_" + std::to_string(::GetCurrentProcessId()));
  fs::create_directories(dir);
  g_file = dir / "european.csv";
  {
    std::ofstream file(g_file, std::ios::binary);
    file << "year;price;dividend;cpi;rate\r\n";
    for (int year = 1950; year < 1963; ++year) file << year << ";10,5;0,25;100;4,5\r\n";
  }
  std::string choice;
  bool chosen = false;
  std::string earliest;
  WhileShown(host, dlg, [&](::HWND native) {
    static bool g_fileChosen = false;
    g_fileChosen = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, [](::HWND, UINT, UINT_PTR, DWORD) {
      const ::HWND box = ::FindWindowA(nullptr, "Open history");
      if (!box || !::IsWindowVisible(box)) return;  // not yet open
      if (g_fileChosen) {
        // The message box of a refusal, under the same title.
        char refusal[512] = "";
        if (const ::HWND text = ControlIn(box, "Static", "csv")) {
          ::GetWindowTextA(text, refusal, sizeof refusal);
        }
        ADD_FAILURE() << "the file was refused: " << refusal;
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
      }
      g_fileChosen = true;
      const ::HWND readOnly = ::GetDlgItem(box, chx1);
      g_readOnlyBoxes = readOnly && ::IsWindowVisible(readOnly) ? 1 : 0;
      const ::HWND name =
          ::GetDlgItem(box, cmb13) ? ::GetDlgItem(box, cmb13) : ::GetDlgItem(box, edt1);
      if (!name) {
        ADD_FAILURE() << "the open dialog's name field is not found";
        ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      ::SetWindowTextW(name, g_file.wstring().c_str());
      ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    ::SendMessageA(Control(native, IDC_OPEN_HISTORY), BM_CLICK, 0, 0);
    ::KillTimer(nullptr, timer);
    const wnd::HWND file = wnd::GetDlgItem(dlg.m_hWnd, IDC_HISTORY_FILE);
    choice = wnd::GetWindowText(file);
    chosen = wnd::SendMessage(file, BM_GETCHECK) == BST_CHECKED &&
             ::IsWindowVisible(Control(native, IDC_HISTORY_FILE));
    earliest = wnd::GetWindowText(wnd::GetDlgItem(dlg.m_hWnd, IDC_EARLIEST_YEAR));
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
  fs::remove_all(dir);
  EXPECT_EQ(g_readOnlyBoxes, 0);
  EXPECT_EQ(choice, "european.csv");
  EXPECT_TRUE(chosen);
  EXPECT_EQ(earliest, "1950");
}

// The texts of the dialog's controls that do not show whole: a fitted one
// the layer's fitting rule cuts (a smaller size is whole), a label's wrapped
// lines beyond its box, a box's text beyond the room beside its mark, a
// button's beyond its frame, a list's heading beyond its column.
std::vector<std::string> CutTexts(wnd::win32::CWin32WindowHost& host, wnd::HWND layerDlg,
                                  ::HWND native) {
  std::vector<std::string> cut;
  const UINT dpi = ::GetDpiForWindow(native);
  ::HWND child = ::GetWindow(native, GW_CHILD);
  for (const auto& control : layerDlg->children) {
    const ::HWND shown = child;
    child = ::GetWindow(child, GW_HWNDNEXT);
    if (!shown || !::IsWindowVisible(shown)) continue;
    const std::string name = std::to_string(control->id) + " \"" + control->text + "\"";
    const std::optional<wnd::TextFit> fit = host.GetTextFit(control.get());
    if (fit && (fit->shown == wnd::TextShown::Elided || fit->shown == wnd::TextShown::Scrolled)) {
      cut.push_back(name);
      continue;
    }
    ::RECT box = {};
    ::GetClientRect(shown, &box);
    const ::HDC dc = ::GetDC(shown);
    const ::HGDIOBJ previous =
        ::SelectObject(dc, reinterpret_cast<::HGDIOBJ>(::SendMessageW(shown, WM_GETFONT, 0, 0)));
    const auto extent = [&](const std::wstring& text, UINT flags, LONG width) {
      ::RECT r = {0, 0, width, 0};
      ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | flags);
      return r;
    };
    const std::wstring text = wnd::win32::FromUtf8(control->text);
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(shown, GWL_STYLE));
    // An edit's text in its own font, within the room its margins leave;
    // the rest of the fitted ones as the fitting rule reports them.
    if (control->kind == wnd::WindowKind::Edit) {
      ::RECT format = {};
      ::SendMessageW(shown, EM_GETRECT, 0, reinterpret_cast<::LPARAM>(&format));
      if (extent(text, DT_SINGLELINE | DT_NOPREFIX, 0).right > format.right - format.left)
        cut.push_back(name);
    }
    // A fitted control is measured by the rule's report (above).
    switch (fit ? wnd::WindowKind::Custom : control->kind) {
      case wnd::WindowKind::Static: {
        if (text.empty() || (style & SS_TYPEMASK) > SS_RIGHT) break;
        const ::RECT r = extent(text, DT_WORDBREAK, box.right);
        if (r.right > box.right || r.bottom > box.bottom) cut.push_back(name);
        break;
      }
      case wnd::WindowKind::Button: {
        if (text.empty()) break;
        const DWORD type = style & BS_TYPEMASK;
        const bool marked = type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON;
        const LONG room = marked ? box.right - ::GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) -
                                       ::MulDiv(4, static_cast<int>(dpi), 96)
                                 : box.right - ::MulDiv(6, static_cast<int>(dpi), 96);
        const ::RECT r = extent(text, DT_SINGLELINE, room);
        if (r.right > room || r.bottom > box.bottom) cut.push_back(name);
        break;
      }
      case wnd::WindowKind::ListView: {
        // The list control's own padding around a heading is 12 pixels.
        for (int c = 0; c < static_cast<int>(control->list->columns.size()); ++c) {
          const std::string& heading = control->list->columns[static_cast<std::size_t>(c)].heading;
          const std::wstring wide = wnd::win32::FromUtf8(heading);
          const auto needed = static_cast<int>(::SendMessageW(
              shown, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<::LPARAM>(wide.c_str())));
          if (needed + 12 > ::SendMessageW(shown, LVM_GETCOLUMNWIDTH, static_cast<::WPARAM>(c), 0))
            cut.push_back(name + " " + heading);
        }
        break;
      }
      default:
        break;
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(shown, dc);
  }
  return cut;
}

// At every scale, on a small screen: the whole window lies within the
// monitor's work area (the dialog made smaller where it opens larger than
// that) and every control's text is whole, as it opens and at its smallest
// size. The tests of this name run it on a Wine desktop of 1366x768 at 96,
// 120 and 144 dpi and of 1920x1080 at 192; each prints its line of the
// table.
TEST(Win32HostDialog, TheWholeWindowLiesInTheWorkAreaWithEveryTextWhole) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  WhileShown(host, dlg, [&](::HWND native) {
    ::MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(native, MONITOR_DEFAULTTONEAREST), &monitor);
    const ::RECT work = monitor.rcWork;
    ::RECT frame = {};
    ::GetWindowRect(native, &frame);
    const UINT dpi = ::GetDpiForWindow(native);
    EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                frame.bottom <= work.bottom)
        << frame.left << "," << frame.top << " " << frame.right - frame.left << "x"
        << frame.bottom - frame.top << " in a work area of " << work.right - work.left << "x"
        << work.bottom - work.top;
    for (const std::string& text : CutTexts(host, dlg.m_hWnd, native))
      ADD_FAILURE() << "cut as it opens: " << text;
    const int openWidth = frame.right - frame.left, openHeight = frame.bottom - frame.top;
    ::SetWindowPos(native, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    ::RECT smallest = {};
    ::GetWindowRect(native, &smallest);
    for (const std::string& text : CutTexts(host, dlg.m_hWnd, native))
      ADD_FAILURE() << "cut at its smallest: " << text;
    std::printf("%u dpi | work area %ldx%ld | opens at %dx%d | smallest %ldx%ld\n", dpi,
                work.right - work.left, work.bottom - work.top, openWidth, openHeight,
                smallest.right - smallest.left, smallest.bottom - smallest.top);
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
}

// A move to a monitor of another scale, as Windows announces it to a
// window that is aware of each monitor's scale (Wine moves none between
// monitors: the message is sent here): the window takes the rectangle
// suggested, every control the dialog's font at the new size (the
// template's, the chart pane's and the chart itself), the template's
// controls stand at the new base units and the pane's as much larger, every
// text whole; back at the first scale all is as it was.
TEST(Win32HostDialog, AtAnotherMonitorsScaleTheFontsAndTheLayoutAreMadeAnew) {
  wnd::win32::CWin32WindowHost host;
  CLoggingDlg dlg;
  WhileShown(host, dlg, [&](::HWND native) {
    const auto fontHeight = [](::HWND window) {
      ::LOGFONTW font = {};
      ::GetObjectW(reinterpret_cast<::HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font,
                   &font);
      return font.lfHeight;
    };
    const auto rectOf = [&](int id) {
      ::RECT r = {};
      ::GetWindowRect(Control(native, id), &r);
      ::MapWindowPoints(nullptr, native, reinterpret_cast<::POINT*>(&r), 2);
      return r;
    };
    const res::DialogFontTemplate& font = dlg.m_hWnd->dialogTemplate->font;
    const UINT first = ::GetDpiForWindow(native);
    ::RECT opened = {};
    ::GetWindowRect(native, &opened);
    const ::RECT history = rectOf(IDC_OPEN_HISTORY);
    const int ids[] = {IDC_INITIAL_FUNDS, IDC_RESULT_50_MIN, IDC_OPEN_HISTORY,
                       IDC_REAL_DOLLARS,  IDC_CHART,         IDC_PATH_LIST};
    // The system suggests a rectangle on the new monitor; this desktop's
    // work area holds the suggestion.
    ::MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(native, MONITOR_DEFAULTTONEAREST), &monitor);
    const ::RECT work = monitor.rcWork;
    for (const UINT dpi : {first * 3 / 2, first * 5 / 4, first}) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi");
      const ::RECT suggested = {
          work.left, work.top,
          work.left + std::min(::MulDiv(opened.right - opened.left, dpi, first),
                               static_cast<int>(work.right - work.left)),
          work.top + std::min(::MulDiv(opened.bottom - opened.top, dpi, first),
                              static_cast<int>(work.bottom - work.top))};
      ::SendMessageW(native, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<::LPARAM>(&suggested));
      ::RECT now = {};
      ::GetWindowRect(native, &now);
      EXPECT_TRUE(::EqualRect(&now, &suggested))
          << now.right - now.left << "x" << now.bottom - now.top;
      const LONG height = -::MulDiv(font.pointSize, static_cast<int>(dpi), 72);
      EXPECT_EQ(fontHeight(native), height) << "the dialog's own";
      for (const int id : ids) EXPECT_EQ(fontHeight(Control(native, id)), height) << id;
      const wnd::SIZE base = host.GetDialogBaseUnitsAt(font, static_cast<int>(dpi));
      const wnd::SIZE firstBase = host.GetDialogBaseUnitsAt(font, static_cast<int>(first));
      wnd::RECT cell = wnd::GetDlgItem(dlg.m_hWnd, IDC_RESULT_50_MIN)->dialogUnits;
      wnd::MapDialogRect(base, &cell);
      const ::RECT shownCell = rectOf(IDC_RESULT_50_MIN);
      EXPECT_EQ((wnd::RECT{shownCell.left, shownCell.top, shownCell.right, shownCell.bottom}),
                cell);
      const ::RECT button = rectOf(IDC_OPEN_HISTORY);
      EXPECT_NEAR(button.right - button.left,
                  ::MulDiv(history.right - history.left, base.cx, firstBase.cx), 2);
      for (const std::string& text : CutTexts(host, dlg.m_hWnd, native))
        ADD_FAILURE() << "cut: " << text;
      // To be looked at: the window as it shows after the change.
      ::UpdateWindow(native);
      ::RedrawWindow(native, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      SaveWindowPng(native, L"dpi-changed-to-" + std::to_wstring(dpi) + L".png");
      ::RECT client = {};
      ::GetClientRect(native, &client);
      for (::HWND child = ::GetWindow(native, GW_CHILD); child;
           child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::RECT r = {};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, native, reinterpret_cast<::POINT*>(&r), 2);
        if (::IsWindowVisible(child)) {
          EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right &&
                      r.bottom <= client.bottom)
              << ::GetDlgCtrlID(child) << " leaves the window";
        }
      }
    }
    const ::RECT back = rectOf(IDC_OPEN_HISTORY);
    EXPECT_TRUE(::EqualRect(&back, &history));
    ::PostMessageA(native, WM_COMMAND, IDCANCEL, 0);
  });
}

}  // namespace
}  // namespace kestrum
