// The setup's pages as a person goes through them, driven through the
// Win32 API: the welcome, the licence (shown with Next, no agreement), the
// choice of "Install just for me", the folder (the person's own programs
// folder), the installation and the finish page, whose "Run kestrum" box is
// ticked and starts kestrum, as Finish is clicked. Prints a line a check
// ("ok: ..." or "FAILED: ..."); the status is the number of failures.
//
//   setup_driver SETUP_EXE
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

HWND SetupWindow() {
  const HWND setup = ::FindWindowW(nullptr, L"kestrum Setup");
  return setup && ::IsWindowVisible(setup) ? setup : nullptr;
}

// The page's Next, Install or Finish button, as a click.
void Next(HWND setup) {
  const HWND button = ::GetDlgItem(setup, IDOK);
  ::PostMessageW(setup, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(button));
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
  struct Search {
    DWORD process;
    HWND found;
  } search = {process, nullptr};
  ::EnumWindows(
      [](HWND w, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        if (owner != s->process || !::IsWindowVisible(w)) return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 100;
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    Check(false, "the setup starts");
    return g_failures;
  }
  const HWND setup = WaitFor(SetupWindow);
  Check(setup != nullptr, "the setup shows its window");
  if (!setup) {
    ::TerminateProcess(process.hProcess, 1);
    return g_failures;
  }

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

  const HWND folder = WaitFor([&] {
    return Find(setup, [](HWND w) {
      return ClassOf(w) == L"Edit" && TextOf(w).find(L"kestrum") != std::wstring::npos;
    });
  });
  const std::wstring path = folder ? TextOf(folder) : L"";
  Check(path.size() > 30 &&
            path.rfind(L"\\AppData\\Local\\Programs\\kestrum") ==
                path.size() - std::wstring(L"\\AppData\\Local\\Programs\\kestrum").size(),
        "just for me installs in the person's own programs folder");
  Next(setup);  // Install

  const HWND run = WaitFor([&] { return FindText(setup, L"Run kestrum"); });
  Check(run != nullptr && ::SendMessageW(run, BM_GETCHECK, 0, 0) == BST_CHECKED,
        "the finish page's box Run kestrum is ticked");
  Check(KestrumProcess() == 0, "no kestrum runs before Finish");
  Next(setup);  // Finish

  Check(::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0, "Finish ends the setup");
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  Check(status == 0, "with status 0");
  // The ticked box has the desktop's shell start kestrum, since the setup
  // runs elevated: as the person signed in on Windows (under Wine the
  // shell's explorer.exe runs it with the setup's rights).
  // Found by its process: under Wine that kestrum runs with the setup's
  // rights, and its mutex is not this program's to open.
  DWORD kestrum = 0;
  Check(WaitFor([&] {
          return (kestrum = KestrumProcess()) ? reinterpret_cast<HWND>(1) : nullptr;
        }) != nullptr,
        "and the ticked box runs kestrum");
  if (kestrum) {
    // Closed as its close box does, so that it can be uninstalled.
    const HANDLE running = ::OpenProcess(SYNCHRONIZE, FALSE, kestrum);
    const HWND window = WaitFor([&] { return WindowOf(kestrum); });
    if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
    Check(running && ::WaitForSingleObject(running, 60000) == WAIT_OBJECT_0,
          "and its close box ends it");
    if (running) ::CloseHandle(running);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return g_failures;
}
