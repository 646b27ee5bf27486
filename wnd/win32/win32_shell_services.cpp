// The Win32 host's desktop services: the system's popup menu, clipboard,
// file dialog and message box, and pictures of a window through GDI and
// GDI+ (its PNG encoder). Texts from the layer are UTF-8 and go to the
// system's wide functions.
#include <cstring>
#include <string>
#include <vector>

#include "wnd/win32/win32_host_state.h"
#include "wnd/win32/win32_text.h"
#include "wnd/win32/win32_window_host.h"

// After the layer's headers, whose names Windows' macros would rewrite.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <commdlg.h>
#include <objidl.h>
#include <shobjidl.h>
// After objidl.h, which GDI+ needs and the lean windows.h leaves out.
#include <gdiplus.h>
#undef MessageBox
#undef GetSaveFileName
#undef GetOpenFileName

namespace kestrum::wnd::win32 {
namespace {

HWND DialogOf(HWND hWnd) {
  while (hWnd && hWnd->kind != WindowKind::Dialog) hWnd = hWnd->parent;
  return hWnd;
}

// The window's client area as it is on the screen now.
::HBITMAP CaptureWindow(::HWND native) {
  ::UpdateWindow(native);
  ::RECT client = {};
  ::GetClientRect(native, &client);
  const ::HDC windowDC = ::GetDC(native);
  const ::HDC memoryDC = ::CreateCompatibleDC(windowDC);
  const ::HBITMAP bitmap = ::CreateCompatibleBitmap(windowDC, client.right, client.bottom);
  const ::HGDIOBJ previous = ::SelectObject(memoryDC, bitmap);
  ::BitBlt(memoryDC, 0, 0, client.right, client.bottom, windowDC, 0, 0, SRCCOPY);
  ::SelectObject(memoryDC, previous);
  ::DeleteDC(memoryDC);
  ::ReleaseDC(native, windowDC);
  return bitmap;
}

}  // namespace

int CWin32WindowHost::TrackPopupMenu(HWND hWnd, const std::vector<MenuItem>& items, int x, int y) {
  const auto owner = static_cast<::HWND>(NativeWindowOf(DialogOf(hWnd)));
  if (!owner) return 0;
  const ::HMENU menu = ::CreatePopupMenu();
  for (const MenuItem& item : items) {
    const std::wstring text = FromUtf8(item.text);
    ::AppendMenuW(menu, item.flags, static_cast<UINT_PTR>(item.id),
                  item.flags & MF_SEPARATOR ? nullptr : text.c_str());
  }
  // The point is in the dialog's client area; the menu's on the screen.
  ::POINT p = {x, y};
  ::ClientToScreen(owner, &p);
  const int chosen = static_cast<int>(::TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, p.x, p.y, 0, owner, nullptr));
  ::DestroyMenu(menu);
  return chosen;
}

bool CWin32WindowHost::SetClipboardText(std::string_view text) {
  // The clipboard's lines end with CRLF.
  const std::wstring wide = FromUtf8(WithCrLf(text));
  const ::HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  if (!memory) return false;
  std::memcpy(::GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  if (!::OpenClipboard(nullptr)) {
    ::GlobalFree(memory);
    return false;
  }
  ::EmptyClipboard();
  const bool set = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  ::CloseClipboard();
  if (!set) ::GlobalFree(memory);
  return set;
}

bool CWin32WindowHost::CopyWindowImage(HWND hWnd) {
  const auto native = static_cast<::HWND>(NativeWindowOf(hWnd));
  if (!native) return false;
  const ::HBITMAP bitmap = CaptureWindow(native);
  if (!::OpenClipboard(nullptr)) {
    ::DeleteObject(bitmap);
    return false;
  }
  ::EmptyClipboard();
  // The clipboard owns the bitmap once it has it.
  const bool set = ::SetClipboardData(CF_BITMAP, bitmap) != nullptr;
  ::CloseClipboard();
  if (!set) ::DeleteObject(bitmap);
  return set;
}

// The bitmap as PNG bytes, by GDI+'s encoder into a stream in memory; the
// program writes the file. The bitmap is selected into no DC.
bool EncodePng(::HBITMAP bitmap, std::string& png) {
  IStream* stream = nullptr;
  if (::CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) return false;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  bool encoded = false;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    {
      Gdiplus::Bitmap image(bitmap, nullptr);
      // The PNG encoder's class ID.
      const CLSID encoder = {
          0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
      encoded = image.Save(stream, &encoder, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  ULARGE_INTEGER size = {};
  HGLOBAL memory = nullptr;
  if (encoded && stream->Seek({}, STREAM_SEEK_END, &size) == S_OK &&
      ::GetHGlobalFromStream(stream, &memory) == S_OK) {
    png.assign(static_cast<const char*>(::GlobalLock(memory)),
               static_cast<std::size_t>(size.QuadPart));
    ::GlobalUnlock(memory);
  } else {
    encoded = false;
  }
  stream->Release();
  return encoded;
}

bool CWin32WindowHost::GetWindowImage(HWND hWnd, std::string& png) {
  const auto native = static_cast<::HWND>(NativeWindowOf(hWnd));
  if (!native) return false;
  const ::HBITMAP bitmap = CaptureWindow(native);
  const bool encoded = EncodePng(bitmap, png);
  ::DeleteObject(bitmap);
  return encoded;
}

// A picture: a DIB of scale times the size, drawn on through a world
// transform so that the layer's pixels, its pens and its font all scale.
CDrawTarget* CWin32WindowHost::BeginImage(HDC hDC, int width, int height, int scale) {
  const ::HWND native = m_state->NativeOf(hDC->hWnd);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width * scale;
  info.bmiHeader.biHeight = -height * scale;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const ::HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  State::Picture& picture = m_state->pictures[hDC];
  picture.dc = ::CreateCompatibleDC(nullptr);
  picture.bitmap = bitmap;
  picture.width = width * scale;
  picture.height = height * scale;
  picture.previousBitmap = ::SelectObject(picture.dc, bitmap);
  ::SetGraphicsMode(picture.dc, GM_ADVANCED);
  const auto factor = static_cast<FLOAT>(scale);
  const XFORM transform = {factor, 0, 0, factor, 0, 0};
  ::SetWorldTransform(picture.dc, &transform);
  if (native) {
    if (const auto font = reinterpret_cast<::HFONT>(::SendMessageW(native, WM_GETFONT, 0, 0))) {
      picture.previousFont = ::SelectObject(picture.dc, font);
    }
  }
  const ::RECT all = {0, 0, width, height};
  ::FillRect(picture.dc, &all, static_cast<::HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  picture.target.dc = picture.dc;
  return &picture.target;
}

namespace {

// The picture's drawing is done: its bitmap out of the DC, for the
// clipboard or the encoder.
CWin32WindowHost::State::Picture* FinishedPicture(CWin32WindowHost::State& state, HDC hDC) {
  const auto it = state.pictures.find(hDC);
  if (it == state.pictures.end()) return nullptr;
  CWin32WindowHost::State::Picture& picture = it->second;
  if (picture.dc) {
    ::GdiFlush();
    if (picture.previousFont) ::SelectObject(picture.dc, picture.previousFont);
    ::SelectObject(picture.dc, picture.previousBitmap);
    ::DeleteDC(picture.dc);
    picture.dc = nullptr;
  }
  return &picture;
}

}  // namespace

bool CWin32WindowHost::CopyImage(HDC hDC) {
  const State::Picture* picture = FinishedPicture(*m_state, hDC);
  if (!picture) return false;
  // The clipboard takes a device-dependent copy of the DIB.
  const ::HDC screen = ::GetDC(nullptr);
  const ::HBITMAP copy = ::CreateCompatibleBitmap(screen, picture->width, picture->height);
  const ::HDC from = ::CreateCompatibleDC(screen);
  const ::HDC to = ::CreateCompatibleDC(screen);
  const ::HGDIOBJ previousFrom = ::SelectObject(from, picture->bitmap);
  const ::HGDIOBJ previousTo = ::SelectObject(to, copy);
  ::BitBlt(to, 0, 0, picture->width, picture->height, from, 0, 0, SRCCOPY);
  ::SelectObject(from, previousFrom);
  ::SelectObject(to, previousTo);
  ::DeleteDC(from);
  ::DeleteDC(to);
  ::ReleaseDC(nullptr, screen);
  if (!::OpenClipboard(nullptr)) {
    ::DeleteObject(copy);
    return false;
  }
  ::EmptyClipboard();
  // The clipboard owns the bitmap once it has it.
  const bool set = ::SetClipboardData(CF_BITMAP, copy) != nullptr;
  ::CloseClipboard();
  if (!set) ::DeleteObject(copy);
  return set;
}

bool CWin32WindowHost::GetImagePng(HDC hDC, std::string& png) {
  const State::Picture* picture = FinishedPicture(*m_state, hDC);
  return picture && EncodePng(picture->bitmap, png);
}

void CWin32WindowHost::EndImage(HDC hDC) {
  if (State::Picture* picture = FinishedPicture(*m_state, hDC)) ::DeleteObject(picture->bitmap);
  m_state->pictures.erase(hDC);
}

namespace {

// A filter "Description (*.ext)" as the file dialogs take it: the text and
// the pattern in its brackets.
struct Filter {
  std::wstring description;
  std::wstring pattern;
};

std::vector<Filter> FiltersOf(const std::vector<std::string>& filters) {
  std::vector<Filter> result;
  for (const std::string& f : filters) {
    const std::size_t open = f.rfind('(');
    const std::size_t close = f.rfind(')');
    const std::string pattern =
        open != std::string::npos && close > open ? f.substr(open + 1, close - open - 1) : "*.*";
    result.push_back({FromUtf8(f), FromUtf8(pattern)});
  }
  return result;
}

// The first pattern's extension ("png" of "*.png"), the default one.
std::wstring FirstExtension(const std::vector<Filter>& filters) {
  for (const Filter& f : filters) {
    if (f.pattern.size() > 2 && f.pattern.rfind(L"*.", 0) == 0) return f.pattern.substr(2);
  }
  return {};
}

// The older dialogs' filter: each description and pattern, the list ending
// in an empty one.
std::wstring FilterOf(const std::vector<std::string>& filters) {
  std::wstring filter;
  for (const Filter& f : FiltersOf(filters)) filter += f.description + L'\0' + f.pattern + L'\0';
  return filter + L'\0';
}

// The system's current save dialog, which changes the name's ending as the
// person changes the type, as the other hosts' dialogs do. Null where COM
// cannot make it.
IFileSaveDialog* MakeSaveDialog() {
  // CLSID_FileSaveDialog.
  constexpr CLSID kFileSaveDialog = {
      0xc0b4e2f3, 0xba21, 0x4773, {0x8d, 0xba, 0x33, 0x5e, 0xc9, 0x46, 0xeb, 0x8b}};
  IFileSaveDialog* dialog = nullptr;
  if (FAILED(::CoCreateInstance(kFileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IFileSaveDialog), reinterpret_cast<void**>(&dialog)))) {
    return nullptr;
  }
  return dialog;
}

}  // namespace

bool CWin32WindowHost::GetSaveFileName(HWND hOwner, const std::string& title,
                                       const std::string& defaultName,
                                       const std::vector<std::string>& filters,
                                       SaveFileChoice& choice) {
  const auto owner = static_cast<::HWND>(NativeWindowOf(DialogOf(hOwner)));
  const std::vector<Filter> types = FiltersOf(filters);
  const std::wstring extension = FirstExtension(types);
  const std::wstring wideTitle = FromUtf8(title);
  if (IFileSaveDialog* dialog = MakeSaveDialog()) {
    std::vector<COMDLG_FILTERSPEC> specs;
    for (const Filter& f : types) specs.push_back({f.description.c_str(), f.pattern.c_str()});
    if (!specs.empty()) {
      dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
      dialog->SetFileTypeIndex(1);
    }
    if (!extension.empty()) dialog->SetDefaultExtension(extension.c_str());
    dialog->SetFileName(FromUtf8(defaultName).c_str());
    dialog->SetTitle(wideTitle.c_str());
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                       FOS_NOCHANGEDIR);
    bool chosen = false;
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
      wchar_t* path = nullptr;
      UINT type = 1;  // counted from 1
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        dialog->GetFileTypeIndex(&type);
        choice.path = ToUtf8(path);
        choice.filter = static_cast<int>(type) - 1;
        chosen = true;
        ::CoTaskMemFree(path);
      }
      item->Release();
    }
    dialog->Release();
    return chosen;
  }
  // Without COM, the older dialog.
  const std::wstring filter = FilterOf(filters);
  std::wstring file = FromUtf8(defaultName);
  file.resize(MAX_PATH * 4, L'\0');
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = wideTitle.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!::GetSaveFileNameW(&dialog)) return false;
  choice.path = ToUtf8(file.c_str());
  choice.filter = static_cast<int>(dialog.nFilterIndex) - 1;  // counted from 1
  return true;
}

bool CWin32WindowHost::GetOpenFileName(HWND hOwner, const std::string& title,
                                       const std::vector<std::string>& filters, std::string& path) {
  const std::wstring filter = FilterOf(filters);
  std::wstring file(MAX_PATH * 4, L'\0');
  const std::wstring wideTitle = FromUtf8(title);
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = static_cast<::HWND>(NativeWindowOf(DialogOf(hOwner)));
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = wideTitle.c_str();
  // A history is only read: the dialog offers no "Open as read-only".
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (!::GetOpenFileNameW(&dialog)) return false;
  path = ToUtf8(file.c_str());
  return true;
}

int CWin32WindowHost::MessageBox(HWND hOwner, const std::string& text, const std::string& caption,
                                 UINT type) {
  return ::MessageBoxW(static_cast<::HWND>(NativeWindowOf(DialogOf(hOwner))),
                       FromUtf8(text).c_str(), FromUtf8(caption).c_str(), type);
}

}  // namespace kestrum::wnd::win32
