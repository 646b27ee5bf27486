// Drives the real kestrum.exe as a person would, through the Win32 API of
// the desktop it runs on: finds the calculator by its caption, types with
// real keyboard input (SendInput) and reads the controls' texts back. The
// figures it expects come from the model, which the window must show.
//
//   window_driver KESTRUM_EXE KESTRUM_CLI_EXE   runs every check; 0 when all hold
//   window_driver KESTRUM_EXE KESTRUM_CLI_EXE --path-list   the path list's checks alone
//   window_driver KESTRUM_EXE --screenshot PNG [KEY...]   saves the window as
//       it opens, or after the keys ("tab*12", "shift+tab", "alt+u", "right")
//   window_driver KESTRUM_EXE --flows-screenshot FLOWS_PNG WINDOW_PNG
//       saves the flows window with two items, and the calculator behind it
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/field_harness.h"
#include "model/format_text.h"
#include "model/plan_file.h"
#include "model/result_column.h"
#include "model/withdrawal_solver.h"
#include "res/resource.h"
#include "res/resource_data.h"
#include "tests/fixtures/retiree_plans.h"
#include "tests/windows/window_png.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <gdiplus.h>

namespace {

using kestrum::InputField;

constexpr DWORD kPatienceMs = 20000;
int g_failures = 0;

// "Open history...", which the calculator adds beside the template's
// controls (IDC_OPEN_HISTORY in dialog/calculator_dlg.h, a library this
// program, which drives another process, does not link).
constexpr int kOpenHistoryId = 1123;
constexpr int kRealDollarsId = 1106;  // "In start-year dollars", IDC_REAL_DOLLARS
// "Open plan..." and "Save plan..." beside the path list's label.
constexpr int kOpenPlanId = 1130;
constexpr int kSavePlanId = 1131;
constexpr int kSafeRatesId = 1132;
constexpr int kChartId = 1100;        // IDC_CHART
constexpr int kPathListId = 1107;     // IDC_PATH_LIST
constexpr int kHistory2026Id = 1121;  // IDC_HISTORY_2026

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++g_failures;
}

void CheckEqual(const std::string& actual, const std::string& expected, const std::string& what) {
  Check(actual == expected, what + ": \"" + actual + "\"" +
                                (actual == expected ? "" : ", expected \"" + expected + "\""));
}

const kestrum::res::DialogTemplate& Template() { return kestrum::res::kDialogTemplates[0]; }

int FieldId(InputField field) {
  switch (field) {
    case InputField::InitialFunds:
      return kestrum::IDC_INITIAL_FUNDS;
    case InputField::WithdrawalRate:
      return kestrum::IDC_WITHDRAWAL_RATE;
    case InputField::AnnualExpenses:
      return kestrum::IDC_ANNUAL_EXPENSES;
    case InputField::BondYears:
      return kestrum::IDC_BOND_YEARS;
    case InputField::MarginPremium:
      return kestrum::IDC_MARGIN_PREMIUM;
    case InputField::EarliestYear:
      return kestrum::IDC_EARLIEST_YEAR;
  }
  return 0;
}

// Waits until the condition holds, polling; false when it never does.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = kPatienceMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!condition()) {
    if (GetTickCount64() > end) return false;
    Sleep(20);
  }
  return true;
}

std::string Narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

// A page of another process's memory, for a message whose parameter points
// to a structure and a text: the structure at its start, the text after.
class RemoteBuffer {
 public:
  static constexpr int kChars = 512;
  explicit RemoteBuffer(HANDLE process)
      : m_process(process),
        m_base(static_cast<char*>(
            VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~RemoteBuffer() {
    if (m_base) VirtualFreeEx(m_process, m_base, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  LPARAM Address() const { return reinterpret_cast<LPARAM>(m_base); }
  wchar_t* Text() const { return reinterpret_cast<wchar_t*>(m_base + kTextOffset); }
  template <typename T>
  void Put(const T& value) const {
    static_assert(sizeof(T) <= kTextOffset);
    WriteProcessMemory(m_process, m_base, &value, sizeof value, nullptr);
  }
  void PutText(const std::string& text) const {
    std::wstring wide(text.begin(), text.end());  // the list's texts are ASCII
    WriteProcessMemory(m_process, Text(), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t),
                       nullptr);
  }
  std::string GetText() const {
    wchar_t text[kChars] = {};
    ReadProcessMemory(m_process, Text(), text, sizeof text - sizeof(wchar_t), nullptr);
    return Narrow(text);
  }

 private:
  static constexpr std::size_t kTextOffset = 1024;
  HANDLE m_process;
  char* m_base;
};

// One run of kestrum.exe, ended when the object goes.
class Calculator {
 public:
  // With arguments, as the command line after the program's name.
  explicit Calculator(const std::string& exe, const std::string& arguments = "") {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    const ULONGLONG started = GetTickCount64();
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &m_process)) {
      std::printf("FAILED: cannot start %s\n", exe.c_str());
      return;
    }
    WaitFor([&] {
      m_dialog = FindWindowA(nullptr, Template().caption);
      return m_dialog && IsWindowVisible(m_dialog);
    });
    m_startupMs = GetTickCount64() - started;
    if (!m_dialog) return;
    WaitForInputIdle(m_process.hProcess, kPatienceMs);
    SetForegroundWindow(m_dialog);
    WaitFor([&] { return GetForegroundWindow() == m_dialog; }, 5000);
  }
  ~Calculator() {
    if (!m_process.hProcess) return;
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
      // A check failed with the window still open: close it as the user would.
      if (IsWindow(m_dialog)) PostMessageA(m_dialog, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(m_process.hProcess, 5000) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.hProcess, 1);
      }
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  bool Shown() const { return m_dialog != nullptr; }
  HWND Dialog() const { return m_dialog; }
  ULONGLONG StartupMs() const { return m_startupMs; }

  // WM_GETTEXT itself: GetWindowText does not ask another program's
  // controls.
  std::string Text(int id) const {
    char text[256] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(GetDlgItem(m_dialog, id), WM_GETTEXT, sizeof text,
                        reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kPatienceMs, &copied);
    return std::string(text, copied);
  }
  std::string Text(InputField field) const { return Text(FieldId(field)); }
  int FocusId() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(m_process.dwThreadId, &info);
    return info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0;
  }
  bool Ended(DWORD timeoutMs = kPatienceMs) const {
    return WaitForSingleObject(m_process.hProcess, timeoutMs) == WAIT_OBJECT_0;
  }

  // A list view's headings, then its rows, as it shows them: the list
  // and header messages take buffers in the calculator's own memory.
  std::vector<std::vector<std::string>> ListRows(int id) const {
    const HWND list = GetDlgItem(m_dialog, id);
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const auto rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    RemoteBuffer buffer(m_process.hProcess);
    std::vector<std::vector<std::string>> shown(1);
    for (int c = 0; c < columns; ++c) {
      HDITEMW item = {};
      item.mask = HDI_TEXT;
      item.pszText = buffer.Text();
      item.cchTextMax = RemoteBuffer::kChars;
      buffer.Put(item);
      SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), buffer.Address());
      shown[0].push_back(buffer.GetText());
    }
    for (int r = 0; r < rows; ++r) {
      shown.emplace_back();
      for (int c = 0; c < columns; ++c) {
        LVITEMW item = {};
        item.iSubItem = c;
        item.pszText = buffer.Text();
        item.cchTextMax = RemoteBuffer::kChars;
        buffer.Put(item);
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), buffer.Address());
        shown.back().push_back(buffer.GetText());
      }
    }
    return shown;
  }
  // How wide a text is in the list view's own font.
  int ListTextWidth(int id, const std::string& text) const {
    RemoteBuffer buffer(m_process.hProcess);
    buffer.PutText(text);
    return static_cast<int>(SendMessageW(GetDlgItem(m_dialog, id), LVM_GETSTRINGWIDTHW, 0,
                                         reinterpret_cast<LPARAM>(buffer.Text())));
  }

  // Real key strokes, one at a time, each handled before the next.
  void Key(WORD vk, bool shift = false, bool control = false, bool alt = false) const {
    // Keys go to the foreground window, and under Wine a console program
    // the test ran (kestrum-cli.exe) leaves none when it ends: bring the
    // calculator back, unless one of its own windows is in front.
    DWORD owner = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &owner);
    if (owner != m_process.dwProcessId) {
      SetForegroundWindow(m_dialog);
      WaitFor([&] { return GetForegroundWindow() == m_dialog; }, 5000);
    }
    std::vector<INPUT> inputs;
    auto add = [&](WORD key, bool up) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    };
    if (alt) add(VK_MENU, false);
    if (control) add(VK_CONTROL, false);
    if (shift) add(VK_SHIFT, false);
    add(vk, false);
    add(vk, true);
    if (shift) add(VK_SHIFT, true);
    if (control) add(VK_CONTROL, true);
    if (alt) add(VK_MENU, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Settle();
  }
  // A real click of the left button in the middle of the control. Each
  // event carries the point, so that none lands where the pointer was.
  void Click(int id) const { ClickIn(m_dialog, id); }
  // The same in another of the program's windows, a dialog above it; at
  // a point of the control other than its middle, as fractions of its size.
  void ClickIn(HWND window, int id, double across = 0.5, double down = 0.5) const {
    RECT r = {};
    GetWindowRect(GetDlgItem(window, id), &r);
    ClickAt(r.left + static_cast<int>((r.right - r.left) * across),
            r.top + static_cast<int>((r.bottom - r.top) * down));
  }
  // The same with the right button.
  void RightClickIn(HWND window, int id, double across = 0.5, double down = 0.5) const {
    RECT r = {};
    GetWindowRect(GetDlgItem(window, id), &r);
    ClickAt(r.left + static_cast<int>((r.right - r.left) * across),
            r.top + static_cast<int>((r.bottom - r.top) * down), true);
  }
  // A real click at the point of the screen.
  void ClickAt(int x, int y, bool right = false) const {
    SetCursorPos(x, y);
    // A tooltip shown where the pointer was goes when it moves.
    Settle();
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
      input.type = INPUT_MOUSE;
      input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
      input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    const DWORD press = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    const DWORD release = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    inputs[0].mi.dwFlags = press | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = release | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(2, inputs, sizeof(INPUT));
    Settle();
  }
  bool Checked(int id) const {
    return SendMessageA(GetDlgItem(m_dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  // Alt+F4, the system's close, which a person uses to end the program.
  void CloseWithAltF4() const { Key(VK_F4, false, false, true); }
  void Type(const std::string& digits) const {
    for (const char c : digits) Key(static_cast<WORD>(c));
  }
  // Any printable character, by the key the keyboard layout gives it
  // ("," is VK_OEM_COMMA, "$" Shift+4).
  void TypeChar(char c) const {
    const SHORT key = VkKeyScanA(c);
    Key(static_cast<WORD>(LOBYTE(key)), (HIBYTE(key) & 1) != 0);
  }
  // Until the calculator has handled everything sent to it.
  void Settle() const {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(m_dialog, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &ignored);
    WaitForInputIdle(m_process.hProcess, kPatienceMs);
    Sleep(50);
    SendMessageTimeoutA(m_dialog, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &ignored);
  }

 private:
  PROCESS_INFORMATION m_process = {};
  HWND m_dialog = nullptr;
  ULONGLONG m_startupMs = 0;
};

void SetClipboardText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

// All fifty grid cells against the model's for the settings (both
// rebalancing boxes as given), over the history the window starts on
// (1871-2026).
void CheckGridIs(const Calculator& calc, const kestrum::CalculatorSettings& settings,
                 bool replenishBonds, bool repayMargin, const std::string& plan) {
  int wrongCells = 0;
  for (int h = 0; h < kestrum::kHorizonCount; ++h) {
    const kestrum::ResultColumn column =
        kestrum::FormatResultColumn(*kestrum::BuiltIn(kestrum::kStartingHistory), settings,
                                    kestrum::kFirstHorizon + h * kestrum::kHorizonStep,
                                    replenishBonds, repayMargin, kestrum::MoneyStyle::Grouped);
    for (int row = 0; row < kestrum::kResultRowCount; ++row) {
      const int id = kestrum::kResultCellIds[h * kestrum::kResultRowCount + row];
      if (calc.Text(id) != column[static_cast<std::size_t>(row)] && ++wrongCells <= 3) {
        CheckEqual(calc.Text(id), column[static_cast<std::size_t>(row)],
                   plan + ": cell " + std::to_string(id));
      }
    }
  }
  Check(wrongCells == 0, plan + ": the fifty grid cells are the model's");
}

// The window's fields and all fifty grid cells against the model's run of
// the same acts.
void CheckShowsHarness(const Calculator& calc, const kestrum::FieldHarness& harness,
                       const std::string& plan) {
  for (const InputField field :
       {InputField::InitialFunds, InputField::WithdrawalRate, InputField::AnnualExpenses,
        InputField::BondYears, InputField::MarginPremium, InputField::EarliestYear}) {
    CheckEqual(calc.Text(field), harness.Text(field),
               plan + ": field " + std::to_string(FieldId(field)));
  }
  CheckGridIs(calc, harness.Settings(), harness.IsReplenishBondsChecked(),
              harness.IsRepayMarginChecked(), plan);
}

void TypingIntoTheEmptiedFundsField(const std::string& exe) {
  Calculator calc(exe);
  Check(calc.Shown(), "the calculator window opens");
  if (!calc.Shown()) return;
  std::printf("start-up to the window shown: %llu ms\n", calc.StartupMs());
  kestrum::FieldHarness harness;
  harness.StartUp();
  CheckShowsHarness(calc, harness, "start-up");

  // The funds' text is selected on entry: Delete empties the field.
  Check(calc.FocusId() == kestrum::IDC_INITIAL_FUNDS, "the funds field has the focus");
  calc.Key(VK_DELETE);
  harness.TypeText(InputField::InitialFunds, "");
  CheckEqual(calc.Text(InputField::InitialFunds), "", "Delete empties the selected funds");
  std::string typed;
  for (const char c : std::string("2000")) {
    calc.Type(std::string(1, c));
    typed += c;
    harness.TypeText(InputField::InitialFunds, typed);
  }
  CheckEqual(calc.Text(InputField::InitialFunds), "2000", "typed funds");
  CheckEqual(calc.Text(InputField::AnnualExpenses), "$100", "expenses for funds of 2000");
  CheckShowsHarness(calc, harness, "funds 2000");
  // Enter after typing a number, and Esc, leave the program and its plan;
  // Enter on a focused push button presses it.
  calc.Key(VK_RETURN);
  calc.Key(VK_ESCAPE);
  Check(!calc.Ended(500), "Enter and Esc in the funds field leave the program running");
  CheckShowsHarness(calc, harness, "Enter and Esc after funds of 2000");
  for (int tabs = 0; tabs < 30 && calc.FocusId() != kOpenHistoryId; ++tabs) {
    calc.Key(VK_TAB);
  }
  Check(calc.FocusId() == kOpenHistoryId, "Tab reaches \"Open history...\"");
  calc.Key(VK_ESCAPE);
  Check(!calc.Ended(500), "Esc on \"Open history...\" leaves the program running");
  calc.Key(VK_RETURN);
  HWND picker = nullptr;
  Check(WaitFor([&] {
          picker = GetLastActivePopup(calc.Dialog());
          return picker && picker != calc.Dialog() && IsWindowVisible(picker);
        }),
        "Enter on \"Open history...\" opens the file dialog");
  if (picker && picker != calc.Dialog()) PostMessageA(picker, WM_CLOSE, 0, 0);
  Check(WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); }),
        "the file dialog closes unanswered");
  Check(!calc.Ended(500), "the program runs on after the file dialog");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

void PastingOverTheSelectedFundsWithExpensesLocked(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  kestrum::FieldHarness harness;
  harness.StartUp();
  // Tab to the expenses lock, check it with Space, back to the funds.
  for (int i = 0; i < 3; ++i) calc.Key(VK_TAB);
  Check(calc.FocusId() == kestrum::IDC_LOCK_EXPENSES, "three tabs reach the expenses lock");
  calc.Key(VK_SPACE);
  harness.ClickLockExpenses();
  Check(SendMessageA(GetDlgItem(calc.Dialog(), kestrum::IDC_LOCK_EXPENSES), BM_GETCHECK, 0, 0) ==
            BST_CHECKED,
        "Space checks the expenses lock");
  for (int i = 0; i < 3; ++i) calc.Key(VK_TAB, true);
  Check(calc.FocusId() == kestrum::IDC_INITIAL_FUNDS, "three Shift+Tabs return to the funds");
  const DWORD selection = static_cast<DWORD>(
      SendMessageA(GetDlgItem(calc.Dialog(), kestrum::IDC_INITIAL_FUNDS), EM_GETSEL, 0, 0));
  Check(LOWORD(selection) == 0 && HIWORD(selection) == calc.Text(InputField::InitialFunds).size(),
        "the funds' whole text is selected on entry");

  SetClipboardText(calc.Dialog(), "3000");
  calc.Key('V', false, true);
  harness.TypeText(InputField::InitialFunds, "3000");
  CheckEqual(calc.Text(InputField::InitialFunds), harness.Text(InputField::InitialFunds),
             "funds after the paste");
  // The figures the expenses lock gives: the rate from the pasted funds,
  // then the funds from the rounded rate.
  CheckEqual(calc.Text(InputField::InitialFunds), "$2,994", "funds from the rounded rate");
  CheckEqual(calc.Text(InputField::WithdrawalRate), "1.67%", "rate from the pasted funds");
  CheckShowsHarness(calc, harness, "expenses locked, 3000 pasted");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// Whether the control's pixels on the screen hold red, as a refused text
// is drawn.
bool DrawsRed(HWND control) {
  RECT r = {};
  GetWindowRect(control, &r);
  HDC screen = GetDC(nullptr);
  bool red = false;
  for (int y = r.top; y < r.bottom && !red; ++y) {
    for (int x = r.left; x < r.right && !red; ++x) {
      const COLORREF c = GetPixel(screen, x, y);
      red = GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80;
    }
  }
  ReleaseDC(nullptr, screen);
  return red;
}

// With the expenses locked every key rewrites the funds with a "$" text;
// the caret stays at its end, so each key typed goes after the "$" and
// counts. Then a refused text is drawn red until an accepted one.
void TypingOverTheSelectedFundsWithExpensesLocked(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  kestrum::FieldHarness harness;
  harness.StartUp();
  calc.Click(kestrum::IDC_LOCK_EXPENSES);
  harness.ClickLockExpenses();
  // Back to the funds by the keyboard, which selects their whole text.
  for (int i = 0; i < 3; ++i) calc.Key(VK_TAB, true);
  const HWND funds = GetDlgItem(calc.Dialog(), kestrum::IDC_INITIAL_FUNDS);
  Check(calc.FocusId() == kestrum::IDC_INITIAL_FUNDS, "Shift+Tab from the lock reaches the funds");
  bool selected = true;  // the first key replaces the selected text
  for (const char c : std::string("2000")) {
    calc.Type(std::string(1, c));
    harness.TypeText(InputField::InitialFunds,
                     (selected ? std::string() : harness.Text(InputField::InitialFunds)) + c);
    selected = false;
    const auto selection = static_cast<DWORD>(SendMessageA(funds, EM_GETSEL, 0, 0));
    const std::string shown = calc.Text(InputField::InitialFunds);
    Check(LOWORD(selection) == shown.size() && HIWORD(selection) == shown.size(),
          "the caret is at the end of \"" + shown + "\"");
  }
  CheckEqual(calc.Text(InputField::InitialFunds), "$2,000", "funds typed key by key");
  CheckEqual(calc.Text(InputField::WithdrawalRate), "2.50%", "the rate for those funds");
  CheckShowsHarness(calc, harness, "expenses locked, 2000 typed");

  Check(!DrawsRed(funds), "accepted funds are not drawn red");
  // "$2,000" to "$2" (taken, and written back so), then to "$".
  for (int i = 0; i < 5; ++i) calc.Key(VK_BACK);
  CheckEqual(calc.Text(InputField::InitialFunds), "$", "the funds emptied to their \"$\"");
  Check(WaitFor([&] { return DrawsRed(funds); }, 3000), "a refused text is drawn red");
  calc.Type("9");
  Check(WaitFor([&] { return !DrawsRed(funds); }, 3000), "an accepted text is not red");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// Types the text key by key into the focused field, whose whole text is
// selected, and the same keys into the windowless calculator: each key
// goes after what the field then shows, a rewrite of the calculator's own
// included.
void TypeIntoSelectedField(const Calculator& calc, kestrum::FieldHarness& harness, InputField field,
                           const std::string& text) {
  bool selected = true;
  for (const char c : text) {
    calc.TypeChar(c);
    harness.TypeText(field, (selected ? std::string() : harness.Text(field)) + c);
    selected = false;
  }
}

// A new user's first minutes: the funds, then the expenses, typed as
// people write them, in a fresh window. The funds' Lock, ticked at start,
// keeps the funds and moves the rate. Then a text that is more than a
// number is refused whole and drawn red.
void FundsThenExpensesTypedInDigitGroups(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  kestrum::FieldHarness harness;
  harness.StartUp();
  Check(calc.Checked(kestrum::IDC_LOCK_FUNDS), "the funds' Lock is ticked at start");
  Check(calc.FocusId() == kestrum::IDC_INITIAL_FUNDS, "the funds field has the focus");
  TypeIntoSelectedField(calc, harness, InputField::InitialFunds, "1,000,000");
  calc.Key(VK_TAB);
  calc.Key(VK_TAB);
  Check(calc.FocusId() == kestrum::IDC_ANNUAL_EXPENSES, "two tabs reach the expenses");
  TypeIntoSelectedField(calc, harness, InputField::AnnualExpenses, "40,000");
  CheckEqual(calc.Text(InputField::InitialFunds), "1,000,000", "the funds as typed");
  CheckEqual(calc.Text(InputField::WithdrawalRate), "4.00%", "the rate the expenses give");
  Check(
      harness.Settings().m_initialFunds == 1000000 && harness.Settings().m_annualExpenses == 40000,
      "the plan of funds 1,000,000 and expenses 40,000");
  CheckShowsHarness(calc, harness, "1,000,000 and 40,000 typed");

  const HWND funds = GetDlgItem(calc.Dialog(), kestrum::IDC_INITIAL_FUNDS);
  calc.Key(VK_TAB, true);
  calc.Key(VK_TAB, true);
  Check(!DrawsRed(funds), "accepted funds are not drawn red");
  SetClipboardText(calc.Dialog(), "1.000.000");
  calc.Key('V', false, true);
  harness.TypeText(InputField::InitialFunds, "1.000.000");
  CheckEqual(calc.Text(InputField::InitialFunds), "1.000.000", "the refused text stays as typed");
  Check(WaitFor([&] { return DrawsRed(funds); }, 3000), "\"1.000.000\" is drawn red");
  CheckShowsHarness(calc, harness, "1.000.000 refused");
}

// The text of the dialog's static control that begins so, or "" without
// one.
std::string StaticTextStarting(HWND dialog, const std::string& start) {
  struct Search {
    std::string start;
    std::string found;
  } search{start, ""};
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM l) {
        auto* s = reinterpret_cast<Search*>(l);
        char name[16] = "";
        GetClassNameA(child, name, sizeof name);
        if (_stricmp(name, "Static") != 0) return TRUE;  // not the box of the same words
        char text[256] = "";
        DWORD_PTR copied = 0;
        SendMessageTimeoutA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                            SMTO_NORMAL, kPatienceMs, &copied);
        const std::string got(text, copied);
        if (got.rfind(s->start, 0) != 0) return TRUE;
        s->found = got;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// "In start-year dollars" turns the grid too: the model's grid in those
// dollars (kestrum-cli grid --real's), the line above it saying so.
void TheGridInStartYearDollars(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  kestrum::FieldHarness harness;
  harness.StartUp();
  CheckEqual(StaticTextStarting(calc.Dialog(), "In final-year"), "In final-year dollars",
             "the line above the grid");
  calc.Click(kRealDollarsId);
  Check(calc.Checked(kRealDollarsId), "a click ticks \"In start-year dollars\"");
  CheckEqual(StaticTextStarting(calc.Dialog(), "In start-year dollars"), "In start-year dollars",
             "the line above the grid, ticked");
  const kestrum::GridFigures real =
      kestrum::SweepGridFigures(*kestrum::BuiltIn(kestrum::kStartingHistory), harness.Settings(),
                                true, true, 0, nullptr, kestrum::GridDollars::StartYear);
  int wrongCells = 0;
  for (int h = 0; h < kestrum::kHorizonCount; ++h) {
    const kestrum::ResultColumn column = kestrum::FormatResultFigures(
        real[static_cast<std::size_t>(h)], kestrum::MoneyStyle::Grouped);
    for (int row = 0; row < kestrum::kResultRowCount; ++row) {
      const int id = kestrum::kResultCellIds[h * kestrum::kResultRowCount + row];
      if (calc.Text(id) != column[static_cast<std::size_t>(row)] && ++wrongCells <= 3) {
        CheckEqual(calc.Text(id), column[static_cast<std::size_t>(row)],
                   "in start-year dollars: cell " + std::to_string(id));
      }
    }
  }
  Check(wrongCells == 0, "in start-year dollars the fifty cells are grid --real's");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// Whether a popup menu shows on the screen, within a few seconds.
bool AMenuShows() {
  return WaitFor(
      [] {
        const HWND popup = FindWindowA("#32768", nullptr);
        return popup && IsWindowVisible(popup);
      },
      3000);
}

std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void EmptyTheClipboard(HWND owner) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  CloseClipboard();
}

// Without a mouse: Shift+F10 in the dialog's own controls opens the grid's
// menu, whose first item copies the results; the menu key in the chart's
// horizon buttons opens the chart's, whose first copies its picture.
void TheKeyboardOpensTheMenus(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  calc.Key(VK_TAB);
  Check(calc.FocusId() == kestrum::IDC_LOCK_FUNDS, "a tab reaches the funds' lock");
  EmptyTheClipboard(calc.Dialog());
  calc.Key(VK_F10, true);
  Check(AMenuShows(), "Shift+F10 on a box opens a menu");
  calc.Key(VK_DOWN);  // to the first item
  calc.Key(VK_RETURN);
  // The plan line, then the grid.
  Check(WaitFor(
            [&] {
              const std::wstring copied = ClipboardText(calc.Dialog());
              return copied.rfind(L"Plan: funds $1000", 0) == 0 &&
                     copied.find(L"\r\n\t10 years\t20 years") != std::wstring::npos;
            },
            3000),
        "its first item copies the results");
  for (int i = 0; i < 15; ++i) calc.Key(VK_TAB);
  Check(calc.FocusId() == 1103, "fifteen more reach the charted horizon, one stop for the five");
  EmptyTheClipboard(calc.Dialog());
  calc.Key(VK_APPS);
  Check(AMenuShows(), "the menu key on a horizon opens a menu");
  calc.Key(VK_DOWN);
  calc.Key(VK_RETURN);
  Check(WaitFor([] { return IsClipboardFormatAvailable(CF_BITMAP) != FALSE; }, 3000),
        "its first item copies the chart's picture");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// Tab follows the screen, the template's order: each field, then its
// Lock, the left column, then the right, the sell signal's two choices
// one stop at the checked one (keep pace, at start).
void TabFollowsTheScreen(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  std::vector<int> stops;
  for (const auto& item : Template().items) {
    if (item.style & WS_TABSTOP) {
      stops.push_back(item.id == kestrum::IDC_PRICE_HIGH ? kestrum::IDC_KEEP_PACE : item.id);
    }
  }
  Check(stops.size() == 14, "the template has fourteen tab stops");
  Check(stops.size() > 4 && stops[1] == kestrum::IDC_LOCK_FUNDS &&
            stops[2] == kestrum::IDC_ANNUAL_EXPENSES,
        "the funds' Lock, then the expenses below them");
  std::string visited;
  std::string expected;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    calc.Key(VK_TAB);
    visited += std::to_string(calc.FocusId()) + " ";
    expected += std::to_string(stops[i]) + " ";
  }
  CheckEqual(visited, expected, "Tab from the funds visits the template's tab stops in order");
  // Then the controls the program adds after the template's (the chart's,
  // the chart itself among them), none of the template's again, and round
  // to the funds.
  bool round = false;
  bool revisited = false;
  bool chart = false;
  for (int i = 0; i < 20 && !round; ++i) {
    calc.Key(VK_TAB);
    const int id = calc.FocusId();
    round = id == kestrum::IDC_INITIAL_FUNDS;
    chart |= id == 1100;  // IDC_CHART
    for (const auto& item : Template().items) revisited |= !round && item.id == id;
  }
  Check(round && !revisited, "Tab comes round to the funds, past no template control again");
  Check(chart, "Tab stops at the chart");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// The two radio buttons are one group: Tab reaches it, then the arrow
// keys move within it and select as they go.
void ArrowKeysWithinTheRadioGroup(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  kestrum::FieldHarness harness;
  harness.StartUp();
  // The group is one stop, at its checked choice, after the options.
  for (int i = 0; i < 12; ++i) calc.Key(VK_TAB);
  Check(calc.FocusId() == kestrum::IDC_KEEP_PACE, "twelve tabs reach the checked keep-pace radio");
  calc.Key(VK_UP);
  harness.ClickPriceHigh();
  Check(calc.FocusId() == kestrum::IDC_PRICE_HIGH && calc.Checked(kestrum::IDC_PRICE_HIGH) &&
            !calc.Checked(kestrum::IDC_KEEP_PACE),
        "Up moves to the price-high radio and selects it");
  CheckShowsHarness(calc, harness, "price at a 5 year high");
  calc.Key(VK_DOWN);
  harness.ClickKeepPace();
  Check(calc.FocusId() == kestrum::IDC_KEEP_PACE && calc.Checked(kestrum::IDC_KEEP_PACE) &&
            !calc.Checked(kestrum::IDC_PRICE_HIGH),
        "Down moves back to the keep-pace radio and selects it");
  CheckShowsHarness(calc, harness, "funds keep pace again");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// It opens in the middle of the screen's work area, not in its corner.
void TheCalculatorOpensCentredOnItsScreen(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  RECT window = {};
  GetWindowRect(calc.Dialog(), &window);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(calc.Dialog(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const long dx = (window.left - work.left) - (work.right - window.right);
  const long dy = (window.top - work.top) - (work.bottom - window.bottom);
  Check(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1,
        "the calculator opens centred on its screen (" + std::to_string(window.left) + "," +
            std::to_string(window.top) + " in " + std::to_string(work.right - work.left) + "x" +
            std::to_string(work.bottom - work.top) + ")");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// One start of kestrum.exe that ends without a window: what it wrote to
// the pipes it was given, or showed in a message box, and its status.
struct Ending {
  std::string out;
  std::string err;
  std::string box;  // the message box's text, when it showed one
  DWORD status = 0xFFFFFFFF;
  bool windowOpened = false;
};

std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
    text.append(buffer, read);
  return text;
}

// With pipes, the text goes there; with none and no console to attach to,
// the program shows it in a message box, which is answered.
// A console program (kestrum-cli.exe) gets no console window of its own,
// which a driver without a console would otherwise give it: one in front
// would take the keys meant for the calculator.
Ending StartWithoutWindow(const std::string& exe, const std::string& arguments, bool pipes,
                          bool console = false) {
  Ending ending;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  if (pipes) {
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
  }
  std::string commandLine = "\"" + exe + "\" " + arguments;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, pipes,
                      console ? CREATE_NO_WINDOW : 0, nullptr, nullptr, &startup, &process)) {
    return ending;
  }
  if (pipes) {
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    ending.out = ReadAll(outRead);
    ending.err = ReadAll(errRead);
    CloseHandle(outRead);
    CloseHandle(errRead);
  } else {
    struct Search {
      DWORD process;
      HWND box;
    } search = {process.dwProcessId, nullptr};
    WaitFor([&] {
      EnumWindows(
          [](HWND w, LPARAM l) {
            auto* s = reinterpret_cast<Search*>(l);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            char name[16] = "";
            GetClassNameA(w, name, sizeof name);
            if (owner != s->process || std::string(name) != "#32770" || !IsWindowVisible(w)) {
              return TRUE;
            }
            s->box = w;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&search));
      return search.box != nullptr;
    });
    if (search.box) {
      char text[4096] = "";
      GetDlgItemTextA(search.box, 0xFFFF, text, sizeof text);
      ending.box = text;
      PostMessageA(search.box, WM_COMMAND, IDOK, 0);
    }
  }
  WaitForSingleObject(process.hProcess, kPatienceMs);
  GetExitCodeProcess(process.hProcess, &ending.status);
  ending.windowOpened = FindWindowA(nullptr, Template().caption) != nullptr;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ending;
}

// --help, --version and a refusal answer as on Linux, where the one who
// started the program reads them, and open no window.
void StartsThatEndWithoutAWindow(const std::string& exe) {
  const Ending version = StartWithoutWindow(exe, "--version", true);
  CheckEqual(version.out, "kestrum 1.0.0.1\r\n", "--version on the output it was given");
  Check(version.status == 0 && !version.windowOpened, "--version ends with status 0, no window");
  const Ending help = StartWithoutWindow(exe, "--help", true);
  Check(help.out.rfind("kestrum, a calculator", 0) == 0 &&
            help.out.find("--history-file PATH") != std::string::npos && help.status == 0,
        "--help on the output it was given");
  CheckEqual(StartWithoutWindow(exe, "/?", true).out, help.out, "/? is --help");
  const Ending unknown = StartWithoutWindow(exe, "--bogus", true);
  CheckEqual(unknown.err, "kestrum: unknown option --bogus\r\n", "an unknown option refused");
  Check(unknown.status == 2 && unknown.out.empty() && !unknown.windowOpened,
        "a refusal ends with status 2, no window");
  CheckEqual(StartWithoutWindow(exe, "plan.txt", true).err,
             "kestrum: unexpected argument plan.txt\r\n", "an argument refused");

  // Started as from the desktop: no outputs, no console of its starter's.
  FreeConsole();
  const Ending boxed = StartWithoutWindow(exe, "--bogus", false);
  CheckEqual(boxed.box, "kestrum: unknown option --bogus", "without outputs, a message box");
  Check(boxed.status == 2 && !boxed.windowOpened, "the box answered, the program ends with 2");
  const Ending boxedVersion = StartWithoutWindow(exe, "--version", false);
  CheckEqual(boxedVersion.box, "kestrum 1.0.0.1", "the version in a message box");
}

// A key named as on a keyboard's cap ("tab", "shift+tab", "right",
// "alt+u"), "*N" after it for N presses, pressed on the window.
bool PressNamed(const Calculator& calc, std::string name) {
  int times = 1;
  if (const std::size_t star = name.find('*'); star != std::string::npos) {
    times = std::atoi(name.c_str() + star + 1);
    name.resize(star);
  }
  bool shift = false;
  bool alt = false;
  if (name.rfind("shift+", 0) == 0) shift = true, name.erase(0, 6);
  if (name.rfind("alt+", 0) == 0) alt = true, name.erase(0, 4);
  const struct {
    const char* name;
    WORD vk;
  } kKeys[] = {{"tab", VK_TAB},     {"up", VK_UP},        {"down", VK_DOWN},  {"left", VK_LEFT},
               {"right", VK_RIGHT}, {"enter", VK_RETURN}, {"space", VK_SPACE}};
  WORD vk = 0;
  for (const auto& key : kKeys) {
    if (name == key.name) vk = key.vk;
  }
  if (vk == 0 && name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  if (vk == 0) return false;
  for (int i = 0; i < times; ++i) calc.Key(vk, shift, false, alt);
  return true;
}

// The window as it first appears, or after the keys named, as PNG.
int Screenshot(const std::string& exe, const std::wstring& path,
               const std::vector<std::string>& keys) {
  Calculator calc(exe);
  if (!calc.Shown()) return 1;
  calc.Settle();
  for (const std::string& key : keys) {
    if (!PressNamed(calc, key)) return 2;
  }
  if (!keys.empty()) std::printf("the focus after the keys: control %d\n", calc.FocusId());
  Sleep(500);
  const bool saved = SaveWindowPng(calc.Dialog(), path);
  calc.CloseWithAltF4();
  return saved ? 0 : 1;
}

}  // namespace

// The file dialog or message box the calculator shows above itself, once
// it shows; none when none does.
HWND ShownPopup(const Calculator& calc) {
  HWND popup = nullptr;
  WaitFor([&] {
    popup = GetLastActivePopup(calc.Dialog());
    return popup && popup != calc.Dialog() && IsWindowVisible(popup);
  });
  return popup != calc.Dialog() ? popup : nullptr;
}

// Clicks the button and, in the system's file dialog it opens, types the
// name over the one offered and presses Enter; false when no dialog shows.
bool NameInTheFileDialog(const Calculator& calc, int button, const std::string& name) {
  calc.Click(button);
  if (!ShownPopup(calc)) return false;
  calc.Key(VK_END);
  calc.Key(VK_HOME, true);
  for (const char c : name) calc.TypeChar(c);
  calc.Key(VK_RETURN);
  return true;
}

std::string FileText(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      text.append(buffer, n);
    std::fclose(file);
  }
  return text;
}

// "Save plan..." keeps the plan in the file named in the system's save
// dialog; "Open plan..." brings it back whole, and a refused file shows its
// line in a message box and changes nothing.
void SavePlanAndOpenItAgain(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  kestrum::FieldHarness harness;
  harness.StartUp();
  calc.Click(kestrum::IDC_BOND_YEARS);
  calc.Key(VK_END);
  calc.Key(VK_HOME, true);
  TypeIntoSelectedField(calc, harness, InputField::BondYears, "3");
  calc.Click(kestrum::IDC_USE_MARGIN);
  harness.ClickUseMargin();
  CheckShowsHarness(calc, harness, "the plan to keep");
  const kestrum::FieldHarness kept = harness;

  char folder[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, folder);
  const std::string stem =
      std::string(folder) + "kestrum-plan-" + std::to_string(GetCurrentProcessId());
  Check(NameInTheFileDialog(calc, kSavePlanId, stem), "\"Save plan...\" opens the save dialog");
  Check(WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); }),
        "the save dialog closes");
  const std::string saved = FileText(stem + ".json");
  const kestrum::Checked<kestrum::PlanFile> read = kestrum::ParsePlanFile(saved, "saved");
  Check(std::holds_alternative<kestrum::PlanFile>(read),
        "the name without an ending is saved as a plan file (.json)");
  if (const auto* file = std::get_if<kestrum::PlanFile>(&read)) {
    Check(file->plan.settings.m_bondYears == 3 && !file->plan.settings.m_useMargin &&
              file->locks.initialFunds == calc.Checked(kestrum::IDC_LOCK_FUNDS),
          "the file holds the plan and its Locks as the window showed them");
  }

  // Moved on, then opened: the kept plan again, whole.
  calc.Click(kestrum::IDC_USE_MARGIN);
  harness.ClickUseMargin();
  CheckShowsHarness(calc, harness, "the plan moved on");
  Check(NameInTheFileDialog(calc, kOpenPlanId, stem + ".json"),
        "\"Open plan...\" opens the open dialog");
  Check(WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); }),
        "the open dialog closes");
  Check(!calc.Checked(kestrum::IDC_USE_MARGIN), "the kept plan's margin box");
  CheckShowsHarness(calc, kept, "the kept plan opened");

  // A refused file: its line in a message box, and nothing changed.
  const std::string bad = stem + "-bad.json";
  if (std::FILE* file = std::fopen(bad.c_str(), "wb")) {
    std::fputs("{\"plan\": {\"bondYears\": -1}}", file);
    std::fclose(file);
  }
  Check(NameInTheFileDialog(calc, kOpenPlanId, bad), "\"Open plan...\" again");
  const HWND box = ShownPopup(calc);
  char text[512] = "";
  if (box) GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  CheckEqual(text, bad + ":1:24: bondYears: below zero", "the refused file's line");
  if (box) calc.Key(VK_RETURN);
  Check(WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); }),
        "the message box closes");
  CheckShowsHarness(calc, kept, "after the refused file");
  DeleteFileA((stem + ".json").c_str());
  DeleteFileA(bad.c_str());
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// The text of a control in one of the calculator's dialogs.
std::string TextIn(HWND window, int id) {
  char text[256] = "";
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(GetDlgItem(window, id), WM_GETTEXT, sizeof text,
                      reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kPatienceMs, &copied);
  return std::string(text, copied);
}

// "Safe rates..." shows the solver's answers for the plan; a typed target
// recomputes them, and a row's button puts its rate into the plan.
void SafeRatesPutARateIntoThePlan(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  kestrum::FieldHarness harness;
  harness.StartUp();
  calc.Click(kSafeRatesId);
  const HWND rates = ShownPopup(calc);
  Check(rates != nullptr, "\"Safe rates...\" opens its dialog");
  if (!rates) return;
  const auto expectRates = [&](int target, const std::string& what) {
    const kestrum::SafeRates expected = kestrum::SolveSafeRates(
        *kestrum::BuiltIn(kestrum::kStartingHistory), harness.Settings(), true, true, target);
    const int ids[] = {kestrum::IDC_SAFE_RATE_10, kestrum::IDC_SAFE_RATE_20,
                       kestrum::IDC_SAFE_RATE_30, kestrum::IDC_SAFE_RATE_40,
                       kestrum::IDC_SAFE_RATE_50};
    for (int h = 0; h < kestrum::kHorizonCount; ++h) {
      CheckEqual(TextIn(rates, ids[h]),
                 kestrum::FormatText("%.2f%%", kestrum::RateOfStep(expected[h].safeStep)),
                 what + ": the safe rate of " + std::to_string(expected[h].years) + " years");
    }
  };
  CheckEqual(TextIn(rates, kestrum::IDC_SAFE_TARGET), "100", "the target at first");
  expectRates(100, "at 100%");
  calc.ClickIn(rates, kestrum::IDC_SAFE_TARGET);
  calc.Key(VK_END);
  calc.Key(VK_HOME, true);
  calc.Type("95");
  expectRates(95, "at 95%");
  const std::string rate = TextIn(rates, kestrum::IDC_SAFE_RATE_30);
  calc.ClickIn(rates, kestrum::IDC_USE_RATE_30);
  CheckEqual(calc.Text(InputField::WithdrawalRate), rate, "the 30-year row's rate in the plan");
  harness.TypeText(InputField::WithdrawalRate, rate);
  calc.ClickIn(rates, kestrum::IDC_SAFE_CLOSE);
  Check(WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); }),
        "Close closes the dialog");
  CheckShowsHarness(calc, harness, "the 30-year safe rate at 95%");
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// The windows the calculator's buttons open ("Income and spending...",
// "Safe rates...") lie wholly on the work area and, where it has room
// beside the calculator or over its chart, over none of the plan's fields
// and the grid's cells.
void TheWindowsItsButtonsOpenLeaveThePlanAndTheGridInView(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  struct Opened {
    int button, close;
    const char* name;
  };
  const Opened windows[] = {{kestrum::IDC_FLOWS, kestrum::IDC_FLOWS_CLOSE, "Income and spending"},
                            {kSafeRatesId, kestrum::IDC_SAFE_CLOSE, "Safe rates"}};
  for (const Opened& o : windows) {
    calc.Click(o.button);
    const HWND opened = ShownPopup(calc);
    Check(opened != nullptr, std::string(o.name) + " opens its window");
    if (!opened) continue;
    RECT placed = {};
    RECT calculator = {};
    GetWindowRect(opened, &placed);
    GetWindowRect(calc.Dialog(), &calculator);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(calc.Dialog(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    Check(placed.left >= work.left && placed.top >= work.top && placed.right <= work.right &&
              placed.bottom <= work.bottom,
          std::string(o.name) + " lies on the work area");
    std::vector<HWND> shown;
    for (const int id : kestrum::kResultCellIds) shown.push_back(GetDlgItem(calc.Dialog(), id));
    EnumChildWindows(
        calc.Dialog(),
        [](HWND child, LPARAM list) {
          char name[16] = {};
          GetClassNameA(child, name, sizeof name);
          if (_stricmp(name, "Edit") == 0 && IsWindowVisible(child)) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    RECT rightmost = {};
    for (const HWND w : shown) {
      RECT r = {};
      GetWindowRect(w, &r);
      rightmost.right = std::max(rightmost.right, r.right);
    }
    const long width = placed.right - placed.left;
    const bool room = work.right - calculator.right > width || work.right - rightmost.right > width;
    int covered = 0;
    for (const HWND w : shown) {
      RECT r = {};
      RECT both = {};
      GetWindowRect(w, &r);
      if (IntersectRect(&both, &r, &placed)) ++covered;
    }
    Check(!room || covered == 0, std::string(o.name) +
                                     " covers none of the plan's fields and the grid's cells (" +
                                     std::to_string(covered) + " covered)");
    // The whole desktop, to look at, in the test's folder.
    calc.Settle();
    const std::wstring shot = o.button == kestrum::IDC_FLOWS ? L"placed-flows-windows.png"
                                                             : L"placed-safe-rates-windows.png";
    Check(SaveWindowPng(GetDesktopWindow(), shot), std::string(o.name) + " on the desktop saved");
    calc.ClickIn(opened, o.close);
    Check(WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); }),
          std::string(o.name) + " closes");
  }
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// A plan's options on the command line, as kestrum-cli's are written.
std::string Arguments(const std::vector<std::pair<std::string, std::string>>& options) {
  std::string arguments;
  for (const auto& [name, value] : options) {
    arguments += (arguments.empty() ? "--" : " --") + name + " " + value;
  }
  return arguments;
}

// What a console program run to its end wrote on its output, its lines ending in
// "\n" alone.
std::string OutputOf(const std::string& exe, const std::string& arguments) {
  std::string out = StartWithoutWindow(exe, arguments, true, true).out;
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// The cells of a line of a text table, which stand two spaces or more apart.
std::vector<std::string> TableCells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t at = line.find_first_not_of(' ');
  while (at != std::string::npos) {
    const std::size_t end = line.find("  ", at);
    cells.push_back(line.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return cells;
}

// kestrum.exe started with a retiree's plan options over 1871-2026 opens
// on that plan: its fields and history as given, and in the grid's cells
// the plan's survival and median.
void PlanOptionsOpenThatPlan(const std::string& exe) {
  for (const kestrum::fixtures::RetireePlan& plan : kestrum::fixtures::RetireePlans()) {
    const std::string what = plan.name;
    Calculator calc(exe, Arguments(plan.options));
    if (!calc.Shown()) {
      Check(false, what + ": the calculator window opens");
      continue;
    }
    CheckEqual(calc.Text(InputField::InitialFunds), "$1,000,000", what + ": the funds");
    CheckEqual(calc.Text(InputField::AnnualExpenses), "$40,000", what + ": the expenses");
    CheckEqual(calc.Text(InputField::WithdrawalRate), "4.00%", what + ": the rate");
    Check(calc.Checked(kHistory2026Id), what + ": 1871-2026 chosen");
    const auto cell = [&](int horizon, int row) {
      return calc.Text(
          kestrum::kResultCellIds[(horizon / 10 - 1) * kestrum::kResultRowCount + row]);
    };
    CheckEqual(cell(30, 0), std::to_string(plan.survival30) + "%", what + ": 30-year survival");
    CheckEqual(cell(30, 5), kestrum::MoneyText(static_cast<double>(plan.median30)),
               what + ": 30-year median");
    CheckEqual(cell(50, 0), std::to_string(plan.survival50) + "%", what + ": 50-year survival");
    calc.CloseWithAltF4();
    Check(calc.Ended(), what + ": Alt+F4 ends the program");
  }
}

// A bad flow or fee is refused before any window, as kestrum-cli.exe
// refuses it: one line naming the option and the value, status 2.
void BadFlowsAndFeesEndWithoutAWindow(const std::string& exe, const std::string& cli) {
  std::string seventeen;
  for (int k = 0; k < 17; ++k) seventeen += " --income 1000," + std::to_string(k + 1);
  const std::pair<const char*, std::string> cases[] = {
      {"an amount of 0", "--income 0,8-"},
      {"no years", "--spending 15000"},
      {"a year below 1", "--income 20000,0-"},
      {"years that end before they start", "--income 20000,12-8"},
      {"an unknown growth", "--income 20000,8-,yearly"},
      {"a fee of 100", "--fee 100"},
      {"a fee below 0", "--fee=-0.5"},
      {"a fee that is not a number", "--fee nan"},
      {"seventeen flows", seventeen.substr(1)},
  };
  for (const auto& [name, arguments] : cases) {
    const Ending byCli = StartWithoutWindow(cli, arguments, true, true);
    const std::string prefix = "kestrum-cli: ";
    Check(byCli.status == 2 && byCli.err.rfind(prefix, 0) == 0 &&
              byCli.err.find("\n") == byCli.err.size() - 1,
          std::string(name) + ": kestrum-cli.exe refuses it in one line");
    const std::string expected =
        "kestrum: " + byCli.err.substr(std::min(prefix.size(), byCli.err.size()));
    const Ending ending = StartWithoutWindow(exe, arguments, true);
    CheckEqual(ending.err, expected, std::string(name) + ": refused");
    Check(ending.status == 2 && ending.out.empty() && !ending.windowOpened,
          std::string(name) + ": status 2, nothing on the output, no window");
  }
}

// The path list of a plan with other income and spending over 1871-2026,
// its line chosen in the chart with the keys: kestrum-cli.exe path's
// figures for that start year, in the grid's dollars and in start-year
// dollars, every column wide enough for its texts and none scrolled
// sideways.
void ThePathListOfAPlanWithFlows(const std::string& exe, const std::string& cli) {
  const std::string plan =
      "--history 2026 --funds 1000000 --expenses 40000 --spending 15000,1-12,fixed,Mortgage "
      "--income 200000,15,fixed";
  Calculator calc(exe, plan);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  // Clicks up the chart, from its foot, until one lands on a line.
  const HWND list = GetDlgItem(calc.Dialog(), kPathListId);
  for (const double across : {0.6, 0.85}) {
    for (double down = 0.95; down > 0.05 && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0;
         down -= 0.01) {
      calc.ClickIn(calc.Dialog(), kChartId, across, down);
    }
  }
  std::vector<std::vector<std::string>> rows = calc.ListRows(kPathListId);
  Check(rows.size() == 31, "a click on a line in the chart lists 30 years");
  if (rows.size() < 2) return;
  const std::string start = rows[1][0];
  for (const bool real : {false, true}) {
    const std::string what = start + (real ? " in start-year dollars" : " in the grid's dollars");
    if (real) calc.Click(kRealDollarsId);
    rows = calc.ListRows(kPathListId);
    const std::string path =
        plan + " path --start " + start + " --horizon 30" + (real ? " --real" : "");
    std::vector<std::vector<std::string>> expected;
    for (const std::string& line : Split(OutputOf(cli, path), '\n')) {
      if (line.rfind("Year ", 0) != 0) continue;
      expected.push_back(TableCells(line));
    }
    const std::vector<std::string> csv = Split(OutputOf(cli, path + " --format csv"), '\n');
    for (std::size_t k = 1; k < csv.size(); ++k) {
      if (csv[k].empty()) continue;
      std::vector<std::string> row = Split(csv[k], ',');
      for (std::size_t c = 2; c < row.size(); ++c) {
        row[c] = kestrum::MoneyText(std::strtod(row[c].c_str(), nullptr));
      }
      expected.push_back(row);
    }
    Check(expected.size() == 31 && expected[0].size() == 9, what + ": kestrum-cli.exe's path read");
    int wrong = 0;
    for (std::size_t r = 0; r < rows.size() && r < expected.size(); ++r) {
      if (rows[r] != expected[r] && ++wrong <= 3) {
        std::string shown, wanted;
        for (const std::string& t : rows[r]) shown += t + "|";
        for (const std::string& t : expected[r]) wanted += t + "|";
        CheckEqual(shown, wanted, what + ": row " + std::to_string(r));
      }
    }
    Check(wrong == 0 && rows.size() == expected.size(),
          what + ": the list's headings and rows are kestrum-cli.exe path's");

    // The list control's own padding around a text is 12 pixels.
    int columnsWidth = 0;
    for (std::size_t c = 0; c < rows[0].size(); ++c) {
      int widest = 0;
      for (const auto& row : rows)
        widest = std::max(widest, calc.ListTextWidth(kPathListId, row[c]));
      const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
      columnsWidth += width;
      Check(widest + 12 <= width, what + ": \"" + rows[0][c] + "\" " + std::to_string(widest) +
                                      " pixels wide in a column of " + std::to_string(width));
    }
    RECT client = {};
    GetClientRect(list, &client);
    Check(columnsWidth <= client.right && (GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) == 0,
          what + ": no scrolling sideways");
    if (real) {
      // Named by the screen's dots per inch.
      const HDC screen = GetDC(nullptr);
      const std::string name =
          "path-list-flows-windows-" + std::to_string(GetDeviceCaps(screen, LOGPIXELSX)) + ".png";
      ReleaseDC(nullptr, screen);
      Check(SaveWindowPng(calc.Dialog(), std::wstring(name.begin(), name.end())),
            "a picture of the list, " + name);
    }
  }
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

constexpr int kFlowListId = 1330;  // the list of the flows window, IDC_FLOW_LIST

// Replaces a field's text with real keys: a click into it, its text
// selected, the text typed over it.
void TypeOver(const Calculator& calc, HWND window, int id, const std::string& text) {
  calc.ClickIn(window, id);
  calc.Key(VK_END);
  calc.Key(VK_HOME, true);
  if (text.empty()) calc.Key(VK_DELETE);
  for (const char c : text) calc.TypeChar(c);
}

// A real click on the list's first row, just under its header.
void ClickFirstRow(const Calculator& calc, HWND list) {
  RECT r = {};
  GetWindowRect(list, &r);
  RECT header = {};
  const auto headerWindow = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  GetWindowRect(headerWindow, &header);
  calc.ClickAt(r.left + 30, header.bottom + 5);
}

int SelectedRow(HWND list) {
  return static_cast<int>(
      SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Opens "Income and spending..." and waits for its window.
HWND OpenFlows(const Calculator& calc) {
  calc.Click(kestrum::IDC_FLOWS);
  const HWND flows = ShownPopup(calc);
  Check(flows != nullptr, "\"Income and spending...\" opens its window");
  return flows;
}

// The plan of a person retiring with a million, as the retiree plans give
// it, typed into a fresh window: the fields and the harness alike.
// The fields are reached with Tab, which selects their whole text.
void TypeTheRetireesPlan(const Calculator& calc, kestrum::FieldHarness& harness) {
  harness.StartUp();
  TypeIntoSelectedField(calc, harness, InputField::InitialFunds, "1,000,000");
  calc.Key(VK_TAB);
  calc.Key(VK_TAB);
  TypeIntoSelectedField(calc, harness, InputField::AnnualExpenses, "40,000");
  Check(
      harness.Settings().m_initialFunds == 1000000 && harness.Settings().m_annualExpenses == 40000,
      "the retiree's plan typed");
}

const kestrum::fixtures::RetireePlan& Retiree(const std::string& name) {
  static const std::vector<kestrum::fixtures::RetireePlan> plans =
      kestrum::fixtures::RetireePlans();
  for (const auto& plan : plans) {
    if (plan.name == name) return plan;
  }
  return plans.front();
}

// The 30-year column's survival and median, as the retiree plans give them.
void CheckRetireesFigures(const Calculator& calc, const std::string& name) {
  const kestrum::fixtures::RetireePlan& plan = Retiree(name);
  const int survival = kestrum::kResultCellIds[2 * kestrum::kResultRowCount];
  const int median = kestrum::kResultCellIds[2 * kestrum::kResultRowCount + 5];
  CheckEqual(calc.Text(survival), std::to_string(plan.survival30) + "%",
             name + ": the 30-year survival");
  CheckEqual(calc.Text(median), kestrum::MoneyText(static_cast<double>(plan.median30)),
             name + ": the 30-year median");
}

// "Income and spending..." over 1871-2026: Social Security of 20000 from
// year 8, typed and added, gives the retiree's figures and the model's
// grid; a bad amount is refused and red and adds nothing; the row chosen
// by a click and by the arrows fills the fields; Remove gives the plain
// grid back; a fee of 0.5 gives its figures; the window opens again as it
// was left.
void IncomeAndSpendingThroughTheirWindow(const std::string& exe) {
  Calculator calc(exe);
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  kestrum::FieldHarness harness;
  TypeTheRetireesPlan(calc, harness);
  CheckRetireesFigures(calc, "NoFlows");
  CheckEqual(calc.Text(kestrum::IDC_FLOWS_SUMMARY), "Other income and spending: none",
             "the summary line without flows");
  HWND flows = OpenFlows(calc);
  if (!flows) return;
  const HWND list = GetDlgItem(flows, kFlowListId);
  TypeOver(calc, flows, kestrum::IDC_FLOW_AMOUNT, "20000");
  TypeOver(calc, flows, kestrum::IDC_FLOW_FIRST_YEAR, "8");
  calc.ClickIn(flows, kestrum::IDC_FLOW_ADD);
  kestrum::CalculatorSettings settings = harness.Settings();
  kestrum::Flow socialSecurity;
  socialSecurity.amount = 20000;
  socialSecurity.firstYear = 8;
  settings.m_flows = {socialSecurity};
  CheckRetireesFigures(calc, "SocialSecurityFromYear8");
  CheckGridIs(calc, settings, true, true, "income 20000 from year 8");
  CheckEqual(calc.Text(kestrum::IDC_FLOWS_SUMMARY), "Other income and spending: 1 item",
             "the summary line with one flow");
  CheckEqual(std::to_string(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), "1", "rows listed");

  // A bad amount: red, and Add adds nothing.
  TypeOver(calc, flows, kestrum::IDC_FLOW_AMOUNT, "20x");
  Check(DrawsRed(GetDlgItem(flows, kestrum::IDC_FLOW_AMOUNT)), "the amount 20x is drawn red");
  calc.ClickIn(flows, kestrum::IDC_FLOW_ADD);
  CheckGridIs(calc, settings, true, true, "after 20x and Add");
  TypeOver(calc, flows, kestrum::IDC_FLOW_AMOUNT, "5000");
  Check(!DrawsRed(GetDlgItem(flows, kestrum::IDC_FLOW_AMOUNT)), "the amount 5000 is not red");
  TypeOver(calc, flows, kestrum::IDC_FLOW_FIRST_YEAR, "3");
  calc.ClickIn(flows, kestrum::IDC_FLOW_ADD);
  CheckEqual(std::to_string(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), "2", "rows listed");

  // The first row by a click, the second by Down: each fills the fields.
  ClickFirstRow(calc, list);
  CheckEqual(std::to_string(SelectedRow(list)), "0", "the row clicked is selected");
  CheckEqual(TextIn(flows, kestrum::IDC_FLOW_AMOUNT), "20000", "the first row's amount");
  CheckEqual(TextIn(flows, kestrum::IDC_FLOW_FIRST_YEAR), "8", "the first row's first year");
  calc.Key(VK_DOWN);
  CheckEqual(std::to_string(SelectedRow(list)), "1", "Down selects the next row");
  CheckEqual(TextIn(flows, kestrum::IDC_FLOW_AMOUNT), "5000", "the second row's amount");
  calc.ClickIn(flows, kestrum::IDC_FLOW_REMOVE);
  ClickFirstRow(calc, list);
  calc.ClickIn(flows, kestrum::IDC_FLOW_REMOVE);
  CheckEqual(std::to_string(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), "0", "rows left");
  CheckShowsHarness(calc, harness, "both removed: the plain grid");

  TypeOver(calc, flows, kestrum::IDC_FLOW_FEE, "0.5");
  CheckRetireesFigures(calc, "FeeOfHalfAPercent");
  settings.m_flows.clear();
  settings.m_feePercent = 0.5;
  CheckGridIs(calc, settings, true, true, "fee 0.5");
  TypeOver(calc, flows, kestrum::IDC_FLOW_AMOUNT, "20000");
  TypeOver(calc, flows, kestrum::IDC_FLOW_FIRST_YEAR, "8");
  calc.ClickIn(flows, kestrum::IDC_FLOW_ADD);
  calc.ClickIn(flows, kestrum::IDC_FLOWS_CLOSE);
  Check(WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); }),
        "Close closes the window");
  CheckEqual(calc.Text(kestrum::IDC_FLOWS_SUMMARY), "Other income and spending: 1 item, fee 0.50%",
             "the summary line with a fee");
  flows = OpenFlows(calc);
  if (!flows) return;
  CheckEqual(std::to_string(SendMessageA(GetDlgItem(flows, kFlowListId), LVM_GETITEMCOUNT, 0, 0)),
             "1", "rows listed again");
  CheckEqual(TextIn(flows, kestrum::IDC_FLOW_FEE), "0.5", "the fee again");
  calc.ClickIn(flows, kestrum::IDC_FLOWS_CLOSE);
  WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); });
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

// The flows window with Social Security and a mortgage in it, saved as a
// picture; the calculator behind it.
int FlowsScreenshot(const std::string& exe, const std::wstring& path, const std::wstring& main) {
  Calculator calc(exe);
  if (!calc.Shown()) return 1;
  kestrum::FieldHarness harness;
  TypeTheRetireesPlan(calc, harness);
  const HWND flows = OpenFlows(calc);
  if (!flows) return 1;
  TypeOver(calc, flows, kestrum::IDC_FLOW_NAME, "Social Security");
  TypeOver(calc, flows, kestrum::IDC_FLOW_AMOUNT, "20000");
  TypeOver(calc, flows, kestrum::IDC_FLOW_FIRST_YEAR, "8");
  calc.ClickIn(flows, kestrum::IDC_FLOW_ADD);
  calc.ClickIn(flows, kestrum::IDC_FLOW_SPENDING);
  TypeOver(calc, flows, kestrum::IDC_FLOW_NAME, "Mortgage");
  TypeOver(calc, flows, kestrum::IDC_FLOW_AMOUNT, "15000");
  TypeOver(calc, flows, kestrum::IDC_FLOW_FIRST_YEAR, "1");
  TypeOver(calc, flows, kestrum::IDC_FLOW_LAST_YEAR, "12");
  calc.ClickIn(flows, kestrum::IDC_FLOW_FIXED);
  calc.ClickIn(flows, kestrum::IDC_FLOW_ADD);
  TypeOver(calc, flows, kestrum::IDC_FLOW_FEE, "0.2");
  ClickFirstRow(calc, GetDlgItem(flows, kFlowListId));
  calc.Settle();
  Sleep(300);
  const bool saved = SaveWindowPng(flows, path) && SaveWindowPng(calc.Dialog(), main);
  calc.ClickIn(flows, kestrum::IDC_FLOWS_CLOSE);
  WaitFor([&] { return GetLastActivePopup(calc.Dialog()) == calc.Dialog(); });
  calc.CloseWithAltF4();
  return saved ? 0 : 1;
}

// The path list's menu over 1871-2026, the history it starts on: a
// right-click in the list, Shift+F10 and the menu key with the list
// focused each open it, and its "Copy path" puts on the clipboard the
// text that Ctrl+C in the list gives: the list's headings, then a row a
// year, tab-separated, the figures plain numbers. Pictures of the menu
// open, named by the way and the screen's dots per inch, show its item
// (Wine lets no other program read a menu's items).
void ThePathListsMenuCopiesThePath(const std::string& exe) {
  Calculator calc(exe, "--history 2026");
  if (!calc.Shown()) return Check(false, "the calculator window opens");
  const HWND list = GetDlgItem(calc.Dialog(), kPathListId);
  for (double down = 0.95; down > 0.05 && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0;
       down -= 0.01) {
    calc.ClickIn(calc.Dialog(), kChartId, 0.6, down);
  }
  const std::vector<std::vector<std::string>> rows = calc.ListRows(kPathListId);
  Check(rows.size() == 31, "a click on a line in the chart lists 30 years");
  if (rows.size() < 2) return;
  calc.Click(kPathListId);
  Check(calc.FocusId() == kPathListId, "a click in the list focuses it");
  EmptyTheClipboard(calc.Dialog());
  calc.Key('C', false, true);
  std::wstring copied;
  WaitFor(
      [&] {
        copied = ClipboardText(calc.Dialog());
        return !copied.empty();
      },
      3000);
  const std::vector<std::string> lines = Split(std::string(copied.begin(), copied.end()), '\n');
  std::string headings;
  for (const std::string& heading : rows[0]) headings += (headings.empty() ? "" : "\t") + heading;
  Check(lines.size() >= rows.size() && lines[0] == headings + "\r",
        "Ctrl+C copies the list's headings, tab-separated, first");
  int plain = 0;
  for (std::size_t r = 1; r < rows.size() && r < lines.size(); ++r) {
    const std::vector<std::string> cells = Split(lines[r], '\t');
    if (cells.size() == rows[r].size() && cells[0] == rows[r][0] &&
        lines[r].find_first_of("$,") == std::string::npos) {
      ++plain;
    }
  }
  Check(plain == 30, "then each listed year's row, in plain numbers");
  const HDC screen = GetDC(nullptr);
  const std::string dpi = std::to_string(GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"right-click", [&] { calc.RightClickIn(calc.Dialog(), kPathListId, 0.5, 0.6); }},
      {"shift-f10", [&] { calc.Key(VK_F10, true); }},
      {"menu-key", [&] { calc.Key(VK_APPS); }},
  };
  for (const auto& [way, open] : ways) {
    EmptyTheClipboard(calc.Dialog());
    open();
    if (!AMenuShows()) {
      Check(false, std::string(way) + " in the list opens a menu");
      continue;
    }
    const std::string name = "path-list-menu-" + std::string(way) + "-windows-" + dpi + ".png";
    Check(SaveWindowPng(calc.Dialog(), std::wstring(name.begin(), name.end())),
          "a picture of the menu, " + name);
    calc.Key(VK_DOWN);
    calc.Key(VK_RETURN);
    Check(WaitFor([&] { return ClipboardText(calc.Dialog()) == copied; }, 3000),
          std::string(way) + ": \"Copy path\" copies what Ctrl+C does");
    Check(calc.FocusId() == kPathListId, std::string(way) + ": the focus stays in the list");
  }
  calc.CloseWithAltF4();
  Check(calc.Ended(), "Alt+F4 ends the program");
}

int main(int argc, char** argv) {
  const std::string exe = argc >= 2 ? argv[1] : "";
  if (argc >= 4 && std::string(argv[2]) == "--screenshot") {
    const std::string path = argv[3];
    return Screenshot(exe, std::wstring(path.begin(), path.end()),
                      std::vector<std::string>(argv + 4, argv + argc));
  }
  if (argc == 4 && std::string(argv[3]) == "--path-list") {
    ThePathListOfAPlanWithFlows(exe, argv[2]);
    ThePathListsMenuCopiesThePath(exe);
    std::printf("%d failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
  }
  if (argc == 5 && std::string(argv[2]) == "--flows-screenshot") {
    const std::string path = argv[3];
    const std::string main = argv[4];
    return FlowsScreenshot(exe, std::wstring(path.begin(), path.end()),
                           std::wstring(main.begin(), main.end()));
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: window_driver KESTRUM_EXE KESTRUM_CLI_EXE [--path-list] | KESTRUM_EXE "
                 "--screenshot PNG [KEY...]\n");
    return 2;
  }
  const std::string cli = argv[2];
  TypingIntoTheEmptiedFundsField(exe);
  PastingOverTheSelectedFundsWithExpensesLocked(exe);
  TypingOverTheSelectedFundsWithExpensesLocked(exe);
  TabFollowsTheScreen(exe);
  FundsThenExpensesTypedInDigitGroups(exe);
  TheGridInStartYearDollars(exe);
  TheKeyboardOpensTheMenus(exe);
  ArrowKeysWithinTheRadioGroup(exe);
  TheCalculatorOpensCentredOnItsScreen(exe);
  StartsThatEndWithoutAWindow(exe);
  SavePlanAndOpenItAgain(exe);
  SafeRatesPutARateIntoThePlan(exe);
  TheWindowsItsButtonsOpenLeaveThePlanAndTheGridInView(exe);
  PlanOptionsOpenThatPlan(exe);
  BadFlowsAndFeesEndWithoutAWindow(exe, cli);
  ThePathListOfAPlanWithFlows(exe, cli);
  ThePathListsMenuCopiesThePath(exe);
  IncomeAndSpendingThroughTheirWindow(exe);
  std::printf("%d failed\n", g_failures);
  return g_failures == 0 ? 0 : 1;
}
