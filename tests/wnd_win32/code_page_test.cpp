// The Win32 host in the system's own code page. This program carries no
// manifest, so its narrow texts are in code page 1252, as on a Windows 10
// from before the UTF-8 code page: the layer's texts are UTF-8 all the
// same, and the real controls, a typed character and a picture must all
// spell them as they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/calculator_dlg.h"
#include "res/resource.h"
#include "wnd/image_dc.h"
#include "wnd/win32/win32_window_host.h"
#include "wnd/window.h"

// After the layer's headers, whose names Windows' macros would rewrite.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef SendMessage
#undef GetWindowText
#undef TextOut

namespace kestrum {
namespace {

std::wstring FromUtf8(std::string_view text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
  return wide;
}

std::wstring NativeText(::HWND hWnd) {
  wchar_t text[1024] = L"";
  ::GetWindowTextW(hWnd, text, 1024);
  return text;
}

// Runs body inside the dialog's modal loop with its real window; the body
// ends the dialog.
void WhileShown(wnd::win32::CWin32WindowHost& host, wnd::CDialog& dlg,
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
  dlg.DoModal();
}

// The bitmap's pixels, top row first.
std::vector<std::uint32_t> PixelsOf(::HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  const ::HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

TEST(Win32CodePage, TheSystemsNarrowTextsAreInCodePage1252) {
  // Without it the tests below would not show what they are for.
  EXPECT_EQ(::GetACP(), 1252u);
}

// Every control shows the layer's text, the history choice's dash and the
// button's ellipsis too; a character typed outside the code page reaches
// the layer as UTF-8.
TEST(Win32CodePage, TheControlsShowTheLayersTextsAndTakeAnyCharacter) {
  wnd::win32::CWin32WindowHost host;
  CCalculatorDlg dlg;
  std::string typed;
  WhileShown(host, dlg, [&](::HWND native) {
    ::HWND child = ::GetWindow(native, GW_CHILD);
    int dashes = 0;
    for (const auto& control : dlg.m_hWnd->children) {
      if (!child) break;
      EXPECT_EQ(NativeText(child), FromUtf8(control->text)) << "control " << control->id;
      if (control->text.find("\u2013") != std::string::npos) ++dashes;
      child = ::GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_GT(dashes, 0) << "no text with a dash to show";
    const ::HWND funds = ::GetDlgItem(native, IDC_INITIAL_FUNDS);
    ::SendMessageW(funds, EM_SETSEL, 0, -1);
    ::SendMessageW(funds, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\u20AC12"));
    typed = wnd::GetWindowText(wnd::GetDlgItem(dlg.m_hWnd, IDC_INITIAL_FUNDS));
    ::PostMessageW(native, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(typed, "\u20AC12");
}

// A picture (Copy image, Save image...) draws a text as the system's wide
// call draws it, in the window's font, and measures it so.
TEST(Win32CodePage, APictureDrawsTheDashAsTheWideCallDoes) {
  constexpr int kWidth = 160;
  constexpr int kHeight = 24;
  static constexpr char kText[] = "history 1871\u20132026";
  static constexpr wchar_t kWide[] = L"history 1871\u20132026";
  wnd::win32::CWin32WindowHost host;
  CCalculatorDlg dlg;
  std::vector<std::uint32_t> drawn;
  std::vector<std::uint32_t> expected;
  wnd::SIZE extent{};
  ::SIZE expectedExtent = {};
  WhileShown(host, dlg, [&](::HWND native) {
    {
      wnd::CImageDC dc(dlg.m_hWnd, kWidth, kHeight, 1);
      ASSERT_TRUE(dc.IsReady());
      dc.SetTextColor(0);  // black
      dc.TextOut(2, 2, kText);
      extent = dc.GetTextExtent(kText);
      ASSERT_TRUE(dc.CopyToClipboard());
    }
    ASSERT_TRUE(::OpenClipboard(nullptr));
    const auto copied = static_cast<::HBITMAP>(::GetClipboardData(CF_BITMAP));
    if (copied) drawn = PixelsOf(copied, kWidth, kHeight);
    ::CloseClipboard();

    const ::HDC screen = ::GetDC(nullptr);
    const ::HDC memory = ::CreateCompatibleDC(screen);
    const ::HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    const ::HGDIOBJ previousBitmap = ::SelectObject(memory, bitmap);
    const ::HGDIOBJ previousFont = ::SelectObject(
        memory, reinterpret_cast<::HGDIOBJ>(::SendMessageW(native, WM_GETFONT, 0, 0)));
    const ::RECT all = {0, 0, kWidth, kHeight};
    ::FillRect(memory, &all, static_cast<::HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextColor(memory, RGB(0, 0, 0));
    ::TextOutW(memory, 2, 2, kWide, static_cast<int>(std::wstring_view(kWide).size()));
    ::GetTextExtentPoint32W(memory, kWide, static_cast<int>(std::wstring_view(kWide).size()),
                            &expectedExtent);
    ::SelectObject(memory, previousFont);
    ::SelectObject(memory, previousBitmap);
    expected = PixelsOf(bitmap, kWidth, kHeight);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    ::PostMessageW(native, WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(drawn == expected) << "the picture's text is not the wide call's";
  EXPECT_EQ(extent.cx, expectedExtent.cx);
  EXPECT_EQ(extent.cy, expectedExtent.cy);
}

}  // namespace
}  // namespace kestrum
