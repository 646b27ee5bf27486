// SaveFile on Windows, through the system's wide-character calls, so that
// any name Windows can hold ("Müller\chart.svg") is one it can save; each
// failure is the system's message for the call's error.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "files/save_file.h"

namespace kestrum::files {
namespace {

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// The system's message for an error, as one line without its full stop.
SaveResult Failed(DWORD error) {
  wchar_t* message = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = n > 0 ? std::wstring(message, n) : L"Error " + std::to_wstring(error);
  ::LocalFree(message);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  return {false, Utf8(text)};
}

bool Wide(const std::string& utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<std::size_t>(n));
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
  return true;
}

bool WriteAll(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1 << 30));
    DWORD written = 0;
    if (!::WriteFile(file, contents.data(), chunk, &written, nullptr)) return false;
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    contents.remove_prefix(written);
  }
  return true;
}

// The name the file has once its links are followed, so that a symbolic
// link keeps pointing where it did; the name given where the system
// cannot tell.
std::wstring FinalName(HANDLE file, const std::wstring& given) {
  std::wstring name(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), 0);
  if (n >= name.size()) {
    name.resize(n);
    n = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), 0);
  }
  if (n == 0 || n >= name.size()) return given;
  name.resize(n);
  return name;
}

// A new file beside the target with a name no other file has.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& temporary) {
  static constexpr wchar_t kLetters[] =
      L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, std::size(kLetters) - 2);
  const std::filesystem::path name(target);
  const std::wstring stem =
      (name.parent_path() / (L"." + name.filename().wstring() + L".")).wstring();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = stem;
    for (int i = 0; i < 6; ++i) temporary += kLetters[letter(random)];
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

SaveResult Replace(const std::wstring& target, bool exists, std::string_view contents) {
  std::wstring temporary;
  const HANDLE file = CreateTemporary(target, temporary);
  if (file == INVALID_HANDLE_VALUE) return Failed(::GetLastError());
  DWORD failure = 0;
  if (!WriteAll(file, contents) || !::FlushFileBuffers(file)) failure = ::GetLastError();
  if (!::CloseHandle(file) && !failure) failure = ::GetLastError();
  // ReplaceFileW gives the new file the old one's attributes and security.
  if (!failure && !(exists ? ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                           : ::MoveFileExW(temporary.c_str(), target.c_str(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
    failure = ::GetLastError();
  }
  if (!failure) return {true, {}};
  ::DeleteFileW(temporary.c_str());
  return Failed(failure);
}

}  // namespace

SaveResult SaveFile(const std::string& path, std::string_view contents) {
  std::wstring name;
  if (!Wide(path, name)) return Failed(ERROR_NO_UNICODE_TRANSLATION);
  // Opening what is there tells what it is, and that it may be written: a
  // read-only file or one another program holds is refused as it stands.
  const HANDLE existing = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Replace(name, false, contents) : Failed(error);
  }
  if (::GetFileType(existing) == FILE_TYPE_DISK) {
    const std::wstring target = FinalName(existing, name);
    ::CloseHandle(existing);
    return Replace(target, true, contents);
  }
  // A device (NUL, CON) or a pipe: written in place.
  DWORD failure = WriteAll(existing, contents) ? 0 : ::GetLastError();
  if (!::CloseHandle(existing) && !failure) failure = ::GetLastError();
  return failure ? Failed(failure) : SaveResult{true, {}};
}

}  // namespace kestrum::files
