// Waits until a named mutex exists, or with --gone until it no longer
// does: status 0 once it is so within the given seconds, 1 if not. The
// setup's test tells a running kestrum.exe by the mutex it holds, as the
// setup does.
//
//   wait_for_mutex NAME SECONDS [--gone]
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const bool gone = argc > 3 && std::wcscmp(argv[3], L"--gone") == 0;
  const int tenths = 10 * _wtoi(argv[2]);
  for (int i = 0;; ++i) {
    // One that this program may not open exists too.
    const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, argv[1]);
    const bool exists = mutex != nullptr || ::GetLastError() == ERROR_ACCESS_DENIED;
    if (mutex) ::CloseHandle(mutex);
    if (exists != gone) return 0;
    if (i >= tenths) return 1;
    ::Sleep(100);
  }
}
