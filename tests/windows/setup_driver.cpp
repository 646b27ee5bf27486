// The setup's and the uninstaller's windows as a person goes through them,
// driven through the Win32 API. Without a mode: the welcome, the licence
// (shown with Next, no agreement), the choice of "Install just for me", the
// folder (the person's own programs folder), the installation and the
// finish page, whose "Run kestrum" box is ticked and starts kestrum, as
// Finish is clicked. With --while-kestrum-runs, the setup (or with
// --uninstall the uninstaller) started while kestrum runs: its message box
// says so and how to go on; Cancel ends it with status 2, or Retry asks
// again while kestrum still runs and, once the driver has closed kestrum,
// goes on: the setup through its pages with the earlier installation's
// kind and folder, the uninstaller through its own. With
// --start-kestrum-on-the-pages, kestrum is started once the setup's pages
// show: Install finds it and asks, and Cancel leaves the setup's page
// aborted, whose Cancel ends it with status 2. Prints a line a check
// ("ok: ..." or "FAILED: ..."); the status is the number of failures.
//
//   setup_driver SETUP_EXE
//   setup_driver SETUP_EXE|UNINSTALL_EXE [--uninstall] --while-kestrum-runs cancel|retry
//   setup_driver SETUP_EXE --start-kestrum-on-the-pages KESTRUM_EXE
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

// A window's text: the control's own, asked for (GetWindowText gives only
// a window name of another process's windows).
std::wstring TextOf(HWND hWnd) {
  static wchar_t text[8192];
  text[0] = L'\0';
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(hWnd, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, &copied);
  return std::wstring(text, copied);
}

std::wstring ClassOf(HWND hWnd) {
  wchar_t name[64] = L"";
  ::GetClassNameW(hWnd, name, 64);
  return name;
}

// The first visible window below root, at any depth, that the test takes.
HWND Find(HWND root, const std::function<bool(HWND)>& takes) {
  for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::IsWindowVisible(child) && takes(child)) return child;
    if (const HWND inner = Find(child, takes)) return inner;
  }
  return nullptr;
}

HWND FindText(HWND root, const std::wstring& part) {
  return Find(root, [&](HWND w) { return TextOf(w).find(part) != std::wstring::npos; });
}

// Waits up to 60 seconds for what the test asks for; null if it never came.
HWND WaitFor(const std::function<HWND()>& what) {
  for (int i = 0; i < 600; ++i) {
    if (const HWND found = what()) return found;
    ::Sleep(100);
  }
  return nullptr;
}

// The first visible top-level window that the test takes, or null.
HWND TopLevel(const std::function<bool(HWND)>& takes) {
  struct Search {
    const std::function<bool(HWND)>* takes;
    HWND found;
  } search = {&takes, nullptr};
  ::EnumWindows(
      [](HWND w, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        if (!::IsWindowVisible(w) || !(*s->takes)(w)) return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

const wchar_t kRunning[] = L"kestrum is running";

// The message box that says kestrum runs: a dialog of its own, shown
// before the setup's window (or the uninstaller's) or above it.
bool IsRunningBox(HWND w) { return ClassOf(w) == L"#32770" && FindText(w, kRunning); }

HWND SetupWindow() {
  return TopLevel([](HWND w) { return TextOf(w) == L"kestrum Setup" && !IsRunningBox(w); });
}

// The setup's or the uninstaller's own window, of the process that showed
// its message box.
HWND MainWindow(DWORD process) {
  return TopLevel([&](HWND w) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(w, &owner);
    return owner == process && ClassOf(w) == L"#32770" && !IsRunningBox(w);
  });
}

// The page's Next, Install or Finish button, as a click.
void Next(HWND setup) {
  const HWND button = ::GetDlgItem(setup, IDOK);
  ::PostMessageW(setup, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// A real click of the left button in the middle of a control of a window
// brought to the front first (kestrum's own window may lie above it).
// False when the point is not the control's, so the click would miss.
bool Click(HWND window, HWND control) {
  RECT r = {};
  ::GetWindowRect(control, &r);
  const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Raised again until it stays in front: a kestrum started just before
  // may show its window after the box and take the front from it.
  if (!WaitFor([&] {
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(window);
        return ::WindowFromPoint(middle) == control ? control : nullptr;
      })) {
    const HWND there = ::WindowFromPoint(middle);
    std::printf("the point (%ld, %ld) is not %ls's but %ls's (%ls)\n", middle.x, middle.y,
                TextOf(control).c_str(), TextOf(there).c_str(), ClassOf(there).c_str());
    return false;
  }
  ::SetCursorPos(middle.x, middle.y);
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = ::MulDiv(middle.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = ::MulDiv(middle.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return ::SendInput(2, inputs, sizeof(INPUT)) == 2;
}

// The process of a running kestrum.exe, or 0.
DWORD KestrumProcess() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found;
       more = ::Process32NextW(snapshot, &entry)) {
    if (::lstrcmpiW(entry.szExeFile, L"kestrum.exe") == 0) found = entry.th32ProcessID;
  }
  ::CloseHandle(snapshot);
  return found;
}

// The process's visible top-level window, or null.
HWND WindowOf(DWORD process) {
  return TopLevel([&](HWND w) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(w, &owner);
    return owner == process;
  });
}

// Closes the running kestrum as its close box does; true once it ended.
// Found by its process: under Wine a kestrum that a setup started runs
// with the setup's rights, and its mutex is not this program's to open.
bool CloseKestrum(DWORD kestrum) {
  const HANDLE running = ::OpenProcess(SYNCHRONIZE, FALSE, kestrum);
  const HWND window = WaitFor([&] { return WindowOf(kestrum); });
  if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
  const bool ended = running && ::WaitForSingleObject(running, 60000) == WAIT_OBJECT_0;
  if (running) ::CloseHandle(running);
  return ended;
}

// Whether a folder's path ends so, with or without a last backslash.
bool EndsWith(std::wstring text, const std::wstring& end) {
  if (!text.empty() && text.back() == L'\\') text.pop_back();
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The folder page's (or the uninstaller's confirmation page's) folder.
std::wstring FolderShown(HWND window) {
  const HWND folder = WaitFor([&] {
    return Find(window, [](HWND w) {
      return ClassOf(w) == L"Edit" && TextOf(w).find(L"kestrum") != std::wstring::npos;
    });
  });
  return folder ? TextOf(folder) : L"";
}

// Ends when the process does, within a minute; its status, or -1.
long StatusAtEnd(HANDLE process) {
  if (::WaitForSingleObject(process, 60000) != WAIT_OBJECT_0) return -1;
  DWORD status = 1;
  ::GetExitCodeProcess(process, &status);
  return static_cast<long>(status);
}

// The whole setup as a person goes through it the first time, installing
// for themselves alone; the status is the setup's.
void FirstSetup(HWND setup, HANDLE process) {
  Check(WaitFor([&] { return FindText(setup, L"Welcome to"); }) != nullptr, "the welcome page");
  Next(setup);

  const HWND licence = WaitFor([&] { return FindText(setup, L"Click Next to continue"); });
  Check(licence != nullptr, "the licence page says Next continues");
  // The licence's text fills its box after the page shows, later still on
  // a loaded machine.
  Check(WaitFor([&] { return FindText(setup, L"Permission is hereby granted"); }) != nullptr,
        "and shows the licence");
  Check(FindText(setup, L"I Agree") == nullptr && FindText(setup, L"accept the terms") == nullptr,
        "and asks for no agreement");
  Check(TextOf(::GetDlgItem(setup, IDOK)).find(L"Next") != std::wstring::npos,
        "its button is Next");
  Next(setup);

  const HWND justMe = WaitFor([&] { return FindText(setup, L"Install just for me"); });
  Check(justMe != nullptr && FindText(setup, L"Install for anyone using this computer"),
        "the setup offers to install for everyone or just for me");
  if (justMe) ::SendMessageW(justMe, BM_CLICK, 0, 0);
  Next(setup);

  Check(EndsWith(FolderShown(setup), L"\\AppData\\Local\\Programs\\kestrum"),
        "just for me installs in the person's own programs folder");
  Next(setup);  // Install

  const HWND run = WaitFor([&] { return FindText(setup, L"Run kestrum"); });
  Check(run != nullptr && ::SendMessageW(run, BM_GETCHECK, 0, 0) == BST_CHECKED,
        "the finish page's box Run kestrum is ticked");
  Check(KestrumProcess() == 0, "no kestrum runs before Finish");
  Next(setup);  // Finish

  Check(StatusAtEnd(process) == 0, "Finish ends the setup with status 0");
  // The ticked box has the desktop's shell start kestrum, since the setup
  // runs elevated: as the person signed in on Windows (under Wine the
  // shell's explorer.exe runs it with the setup's rights).
  DWORD kestrum = 0;
  Check(WaitFor([&] {
          return (kestrum = KestrumProcess()) ? reinterpret_cast<HWND>(1) : nullptr;
        }) != nullptr,
        "and the ticked box runs kestrum");
  // Closed, so that it can be uninstalled.
  if (kestrum) Check(CloseKestrum(kestrum), "and its close box ends it");
}

// The setup again over the installation for everyone, its kind and
// folder kept, without running kestrum at the end.
void Upgrade(HWND setup, HANDLE process);

// The setup's pages over the installation for everyone up to Install: its
// kind and folder kept.
void ToInstall(HWND setup) {
  Check(WaitFor([&] { return FindText(setup, L"Welcome to"); }) != nullptr, "the welcome page");
  Next(setup);
  Check(WaitFor([&] { return FindText(setup, L"Click Next to continue"); }) != nullptr,
        "the licence page");
  Next(setup);
  const HWND everyone =
      WaitFor([&] { return FindText(setup, L"Install for anyone using this computer"); });
  Check(everyone != nullptr && ::SendMessageW(everyone, BM_GETCHECK, 0, 0) == BST_CHECKED,
        "the earlier installation's kind, for everyone, is chosen");
  Next(setup);
  Check(EndsWith(FolderShown(setup), L"\\Program Files\\kestrum"), "and its folder");
}

void Upgrade(HWND setup, HANDLE process) {
  ToInstall(setup);
  Next(setup);  // Install
  const HWND run = WaitFor([&] { return FindText(setup, L"Run kestrum"); });
  Check(run != nullptr && Click(setup, run) &&
            WaitFor([&] {
              return ::SendMessageW(run, BM_GETCHECK, 0, 0) == BST_UNCHECKED ? run : nullptr;
            }) != nullptr,
        "the finish page's box Run kestrum, clicked, is unticked");
  Next(setup);  // Finish
  Check(StatusAtEnd(process) == 0, "Finish ends the setup with status 0");
  Check(KestrumProcess() == 0, "and no kestrum runs");
}

HWND RunningBox(const std::wstring& caption);
bool Press(HWND box, int id);

// A kestrum started while the pages show: Install finds it and asks, and
// Cancel ends the setup with status 2 before it writes anything.
void KestrumStartedOnThePages(HWND setup, HANDLE process, const std::wstring& kestrumExe) {
  ToInstall(setup);
  std::wstring command = L"\"" + kestrumExe + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION kestrum = {};
  const bool started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &kestrum);
  Check(started && WaitFor([&] { return WindowOf(kestrum.dwProcessId); }) != nullptr,
        "kestrum started while the pages show opens its window");
  if (!started) return;
  Next(setup);  // Install
  const HWND box = RunningBox(L"kestrum Setup");
  if (box) Check(Press(box, IDCANCEL), "Cancel closes the box");
  // Its page says so, and only Cancel is left to click.
  Check(WaitFor([&] { return FindText(setup, L"Installation Aborted"); }) != nullptr &&
            !::IsWindowEnabled(::GetDlgItem(setup, IDOK)),
        "the page says the installation was aborted, and offers no Next");
  Check(Click(setup, ::GetDlgItem(setup, IDCANCEL)), "its Cancel is clicked");
  Check(StatusAtEnd(process) == 2, "and ends the setup with status 2");
  Check(CloseKestrum(kestrum.dwProcessId), "kestrum's close box ends it");
  ::CloseHandle(kestrum.hThread);
  ::CloseHandle(kestrum.hProcess);
}

// The uninstaller's confirmation of the folder, then its work and Close.
void Uninstall(HWND uninstaller, HANDLE process) {
  Check(EndsWith(FolderShown(uninstaller), L"\\Program Files\\kestrum"),
        "the uninstaller shows the folder it uninstalls");
  Next(uninstaller);  // Uninstall
  // Its last page ends with Close, once the work is done.
  const HWND close = WaitFor([&] {
    const HWND button = ::GetDlgItem(uninstaller, IDOK);
    return button && ::IsWindowEnabled(button) &&
                   TextOf(button).find(L"Close") != std::wstring::npos &&
                   FindText(uninstaller, L"Completed")
               ? button
               : nullptr;
  });
  Check(close != nullptr, "and says when it is done");
  Next(uninstaller);  // Close
  Check(StatusAtEnd(process) == 0, "Close ends the uninstaller with status 0");
}

// The box that says kestrum runs, as the program shows it; null if none.
HWND RunningBox(const std::wstring& caption) {
  const HWND box = WaitFor([] { return TopLevel(IsRunningBox); });
  Check(box != nullptr, "a message box says that kestrum is running");
  if (!box) return nullptr;
  const std::wstring text = TextOf(FindText(box, kRunning));
  std::printf("the box says: %ls\n", text.c_str());
  Check(TextOf(box) == caption, "under the program's caption");
  Check(text.find(L"Close every kestrum window") != std::wstring::npos &&
            text.find(L"Retry") != std::wstring::npos &&
            text.find(L"Cancel to change nothing") != std::wstring::npos,
        "and tells to close kestrum and choose Retry, or Cancel to change nothing");
  const HWND retry = ::GetDlgItem(box, IDRETRY);
  const HWND cancel = ::GetDlgItem(box, IDCANCEL);
  Check(retry && cancel && TextOf(retry).find(L"Retry") != std::wstring::npos &&
            TextOf(cancel).find(L"Cancel") != std::wstring::npos,
        "its buttons are Retry and Cancel");
  return box;
}

// A real click on the box's button; true once the box went.
bool Press(HWND box, int id) {
  const HWND button = ::GetDlgItem(box, id);
  return button && Click(box, button) &&
         WaitFor([&] { return ::IsWindow(box) ? nullptr : box; }) != nullptr;
}

// The program started while kestrum runs: Cancel, or Retry before and
// after kestrum is closed.
void WhileKestrumRuns(bool uninstaller, bool retry) {
  const std::wstring caption = uninstaller ? L"kestrum Uninstall" : L"kestrum Setup";
  const HWND box = RunningBox(caption);
  if (!box) return;
  // The uninstaller asks from the copy of itself it handed its work to.
  DWORD owner = 0;
  ::GetWindowThreadProcessId(box, &owner);
  const HANDLE process = ::OpenProcess(
      SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, owner);
  if (!retry) {
    Check(Press(box, IDCANCEL), "Cancel closes the box");
    Check(process && StatusAtEnd(process) == 2, "and ends the program with status 2");
    Check(KestrumProcess() != 0, "leaving kestrum running");
  } else {
    Check(Press(box, IDRETRY), "Retry closes the box");
    const HWND again = WaitFor([] { return TopLevel(IsRunningBox); });
    Check(again != nullptr, "and while kestrum still runs the box asks again");
    const DWORD kestrum = KestrumProcess();
    Check(kestrum != 0 && CloseKestrum(kestrum), "kestrum's close box ends it");
    if (again) Check(Press(again, IDRETRY), "then Retry closes the box");
    const HWND main = WaitFor([&] { return MainWindow(owner); });
    Check(main != nullptr && TextOf(main).rfind(caption, 0) == 0, "and the program goes on");
    if (main) std::printf("its window: %ls\n", TextOf(main).c_str());
    if (main && process) uninstaller ? Uninstall(main, process) : Upgrade(main, process);
  }
  if (process) {
    if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) ::TerminateProcess(process, 1);
    ::CloseHandle(process);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool uninstaller = false;
  int whileRunning = -1;  // 0 to cancel, 1 to retry
  std::wstring startsKestrum;
  for (int i = 2; i < argc; ++i) {
    const std::wstring option = argv[i];
    if (option == L"--uninstall") {
      uninstaller = true;
    } else if (option == L"--start-kestrum-on-the-pages" && i + 1 < argc) {
      startsKestrum = argv[++i];
    } else if (option == L"--while-kestrum-runs" && i + 1 < argc) {
      const std::wstring choice = argv[++i];
      if (choice != L"cancel" && choice != L"retry") return 100;
      whileRunning = choice == L"retry";
    } else {
      return 100;
    }
  }
  if (argc < 2 || (uninstaller && whileRunning < 0)) return 100;
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    Check(false, "the program starts");
    return g_failures;
  }
  if (!startsKestrum.empty()) {
    const HWND setup = WaitFor(SetupWindow);
    Check(setup != nullptr, "the setup shows its window");
    if (setup) KestrumStartedOnThePages(setup, process.hProcess, startsKestrum);
  } else if (whileRunning >= 0) {
    WhileKestrumRuns(uninstaller, whileRunning == 1);
  } else {
    const HWND setup = WaitFor(SetupWindow);
    Check(setup != nullptr, "the setup shows its window");
    if (setup) FirstSetup(setup, process.hProcess);
  }
  if (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
    ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return g_failures;
}
