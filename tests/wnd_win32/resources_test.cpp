// The Windows programs' resources, as the system reads them back from the
// program file, against the files in res/ that the layer's tables come
// from: the dialog template, the icon group and the version block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "res/resource_data.h"
#include "res/version_block.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kestrum {
namespace {

// Reads a DLGTEMPLATEEX and its items as the dialog manager does.
class TemplateReader {
 public:
  explicit TemplateReader(const unsigned char* bytes) : m_at(bytes) {}
  std::uint16_t Word() { return Read<std::uint16_t>(); }
  std::uint32_t Dword() { return Read<std::uint32_t>(); }
  std::int16_t Short() { return Read<std::int16_t>(); }
  // A name: 0 (none), 0xFFFF and an ordinal, or a UTF-16 text, given
  // back in UTF-8 as the layer's texts are (the templates hold no
  // character beyond the first 65536).
  std::string NameOrOrdinal(int* ordinal = nullptr) {
    const std::uint16_t first = Word();
    if (first == 0xFFFF) {
      if (ordinal) *ordinal = Word();
      return {};
    }
    std::string text;
    for (std::uint16_t c = first; c != 0; c = Word()) {
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return text;
  }
  void AlignToDword(const unsigned char* base) {
    while ((m_at - base) % 4) ++m_at;
  }
  const unsigned char* At() const { return m_at; }
  void Skip(std::size_t n) { m_at += n; }

 private:
  template <class T>
  T Read() {
    T value;
    std::memcpy(&value, m_at, sizeof value);
    m_at += sizeof value;
    return value;
  }
  const unsigned char* m_at;
};

const unsigned char* Resource(int id, int type, DWORD* size = nullptr) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
  if (!found) return nullptr;
  if (size) *size = SizeofResource(module, found);
  return static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
}

TEST(Win32Resources, DialogTemplateIsTheLayersTemplate) {
  const res::DialogTemplate& tmpl = res::kDialogTemplates[0];
  const unsigned char* base = Resource(tmpl.id, 5);  // RT_DIALOG
  ASSERT_NE(base, nullptr);
  TemplateReader r(base);
  EXPECT_EQ(r.Word(), 1);       // DIALOGEX version
  EXPECT_EQ(r.Word(), 0xFFFF);  // its signature
  r.Dword();                    // help ID
  EXPECT_EQ(r.Dword(), tmpl.exStyle);
  EXPECT_EQ(r.Dword(), tmpl.style);
  const std::uint16_t count = r.Word();
  ASSERT_EQ(count, tmpl.items.size());
  EXPECT_EQ(r.Short(), tmpl.x);
  EXPECT_EQ(r.Short(), tmpl.y);
  EXPECT_EQ(r.Short(), tmpl.cx);
  EXPECT_EQ(r.Short(), tmpl.cy);
  EXPECT_EQ(r.NameOrOrdinal(), "");  // no menu
  EXPECT_EQ(r.NameOrOrdinal(), "");  // the standard dialog class
  EXPECT_EQ(r.NameOrOrdinal(), tmpl.caption);
  EXPECT_EQ(r.Word(), tmpl.font.pointSize);
  EXPECT_EQ(r.Word(), tmpl.font.weight);
  const unsigned char italic = *r.At();
  r.Skip(1);
  const unsigned char charSet = *r.At();
  r.Skip(1);
  EXPECT_EQ(italic, tmpl.font.italic ? 1 : 0);
  EXPECT_EQ(charSet, tmpl.font.charSet);
  EXPECT_EQ(r.NameOrOrdinal(), tmpl.font.typeface);

  for (const res::DialogItemTemplate& item : tmpl.items) {
    SCOPED_TRACE(std::string(item.idName) + " \"" + item.text + "\"");
    r.AlignToDword(base);
    r.Dword();                 // help ID
    EXPECT_EQ(r.Dword(), 0u);  // no extended style
    EXPECT_EQ(r.Dword(), item.style);
    EXPECT_EQ(r.Short(), item.x);
    EXPECT_EQ(r.Short(), item.y);
    EXPECT_EQ(r.Short(), item.cx);
    EXPECT_EQ(r.Short(), item.cy);
    EXPECT_EQ(static_cast<std::int32_t>(r.Dword()), item.id);
    int windowClass = 0;
    EXPECT_EQ(r.NameOrOrdinal(&windowClass), "");
    EXPECT_EQ(windowClass, static_cast<int>(item.windowClass));
    EXPECT_EQ(r.NameOrOrdinal(), item.text);
    EXPECT_EQ(r.Word(), 0);  // no creation data
  }
}

// An icon group's images as its directory lists them.
struct GroupEntry {
  int width;
  int bits;
  int id;
};

std::vector<GroupEntry> GroupEntries(int groupId) {
  TemplateReader r(Resource(groupId, 14));  // RT_GROUP_ICON
  r.Word();                                 // reserved
  EXPECT_EQ(r.Word(), 1);                   // icons
  const int count = r.Word();
  std::vector<GroupEntry> entries;
  for (int i = 0; i < count; ++i) {
    const unsigned char* at = r.At();
    const int width = at[0] == 0 ? 256 : at[0];
    r.Skip(6);  // width, height, colours, reserved, planes
    const int bits = r.Word();
    r.Dword();  // bytes
    entries.push_back({width, bits, r.Word()});
  }
  return entries;
}

// One image of a group as the system makes an icon of it.
HICON IconOfImage(int groupId, int width, int bits) {
  for (const GroupEntry& entry : GroupEntries(groupId)) {
    if (entry.width != width || entry.bits != bits) continue;
    DWORD size = 0;
    const unsigned char* image = Resource(entry.id, 3, &size);  // RT_ICON
    return CreateIconFromResourceEx(const_cast<BYTE*>(image), size, TRUE, 0x00030000, width, width,
                                    0);
  }
  return nullptr;
}

// The group holds the 16-colour pictures and the same picture at full
// colour in every size Windows shows a program's icon in.
TEST(Win32Resources, TheIconGroupHasItsPicturesAndEverySizeAtFullColour) {
  for (const res::IconGroup& group : res::kIconGroups) {
    SCOPED_TRACE(group.idName);
    std::vector<std::pair<int, int>> images;  // width, bits
    for (const GroupEntry& entry : GroupEntries(group.id))
      images.emplace_back(entry.width, entry.bits);
    std::vector<std::pair<int, int>> expected;
    for (const res::IconImage& image : group.images) expected.emplace_back(image.width, 4);
    for (const int width : {256, 48, 32, 24, 16}) expected.emplace_back(width, 32);
    EXPECT_EQ(images, expected);
    // What the system takes for a 32-pixel icon: the full-colour image,
    // with pixels partly transparent at its rounded corners.
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(group.id), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour = {};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmBitsPixel, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

// Every pixel of every 16-colour image of the icon group, drawn by the
// system over a background colour that the icon does not use, against its
// XPM.
TEST(Win32Resources, IconImagesAreTheXpmPictures) {
  constexpr COLORREF kBackground = RGB(255, 0, 255);
  for (const res::IconGroup& group : res::kIconGroups) {
    for (const res::IconImage& image : group.images) {
      SCOPED_TRACE(std::string(group.idName) + " " + std::to_string(image.width));
      HICON icon = IconOfImage(group.id, image.width, 4);
      ASSERT_NE(icon, nullptr);
      HDC screen = GetDC(nullptr);
      HDC dc = CreateCompatibleDC(screen);
      HBITMAP bitmap = CreateCompatibleBitmap(screen, image.width, image.height);
      HGDIOBJ previous = SelectObject(dc, bitmap);
      HBRUSH brush = CreateSolidBrush(kBackground);
      RECT all = {0, 0, image.width, image.height};
      FillRect(dc, &all, brush);
      DrawIconEx(dc, 0, 0, icon, image.width, image.height, 0, nullptr, DI_NORMAL);

      // The XPM's colours by key; a transparent pixel shows the background.
      int colours = 0;
      {
        int w = 0, h = 0, perPixel = 0;
        std::sscanf(image.xpm[0], "%d %d %d %d", &w, &h, &colours, &perPixel);
      }
      std::vector<COLORREF> byKey(256, kBackground);
      for (int c = 1; c <= colours; ++c) {
        const std::string_view line = image.xpm[static_cast<std::size_t>(c)];
        unsigned rgb = 0;
        if (line.find("None") == std::string_view::npos) {
          std::sscanf(line.data() + line.find('#') + 1, "%6x", &rgb);
          byKey[static_cast<unsigned char>(line[0])] =
              RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
      }
      int wrong = 0;
      for (int y = 0; y < image.height; ++y) {
        const char* row = image.xpm[static_cast<std::size_t>(1 + colours + y)];
        for (int x = 0; x < image.width; ++x) {
          const COLORREF expected = byKey[static_cast<unsigned char>(row[x])];
          if (GetPixel(dc, x, y) != expected && ++wrong <= 3) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                          << GetPixel(dc, x, y) << ", not " << expected;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      SelectObject(dc, previous);
      DeleteObject(brush);
      DeleteObject(bitmap);
      DeleteDC(dc);
      ReleaseDC(nullptr, screen);
      DestroyIcon(icon);
    }
  }
}

std::string VersionString(const std::vector<char>& block, const char* key) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904b0\\") + key;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
    return "(none)";
  }
  return std::string(value, length ? length - 1 : 0);
}

TEST(Win32Resources, VersionResourceIsTheVersionBlock) {
  char self[MAX_PATH + 1];
  GetModuleFileNameA(nullptr, self, sizeof self);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(self, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(self, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);  // 0.1
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileSubtype, 0u);

  namespace v = version_block;
  const struct {
    const char* key;
    const char* value;
  } kStrings[] = {
      {"Comments", v::kComments},
      {"CompanyName", v::kCompanyName},
      {"FileDescription", v::kFileDescription},
      {"FileVersion", v::kFileVersionText},
      {"InternalName", v::kInternalName},
      {"LegalCopyright", v::kLegalCopyright},
      {"LegalTrademarks", v::kLegalTrademarks},
      {"OriginalFilename", v::kOriginalFilename},
      {"PrivateBuild", v::kPrivateBuild},
      {"ProductName", v::kProductName},
      {"ProductVersion", v::kProductVersionText},
      {"SpecialBuild", v::kSpecialBuild},
  };
  for (const auto& entry : kStrings) {
    SCOPED_TRACE(entry.key);
    EXPECT_EQ(VersionString(block, entry.key), entry.value);
  }
}

// The manifest this program carries, as the window's does: the system
// gives it the UTF-8 code page, per-monitor DPI awareness and the Windows
// version it is written for.
TEST(Win32Resources, TheManifestIsTheSystemsToRead) {
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  // Version 2 of it only Windows itself tells apart.
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE);
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&version);
#pragma GCC diagnostic pop
  // Without Windows 10 in the manifest, the system says 6.2 (Windows 8).
  EXPECT_GE(version.dwMajorVersion, 10u);
}

// kestrum-cli.exe, beside this program, has a version block of its own
// names and a manifest.
TEST(Win32Resources, KestrumCliHasItsVersionBlockAndManifest) {
  char self[MAX_PATH + 1];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string cli = self;
  cli = cli.substr(0, cli.find_last_of('\\') + 1) + "kestrum-cli.exe";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(cli.c_str(), &ignored);
  ASSERT_GT(size, 0u) << cli;
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(cli.c_str(), 0, size, block.data()));
  EXPECT_EQ(VersionString(block, "InternalName"), "kestrum-cli");
  EXPECT_EQ(VersionString(block, "OriginalFilename"), "kestrum-cli.exe");
  EXPECT_EQ(VersionString(block, "ProductVersion"), version_block::kProductVersionText);
  EXPECT_EQ(VersionString(block, "ProductName"), version_block::kProductName);

  HMODULE file = LoadLibraryExA(cli.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(file, nullptr);
  HRSRC found = FindResourceA(file, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(file, found))),
                             SizeofResource(file, found));
  for (const char* setting :
       {"<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<",
        "PerMonitorV2", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "name=\"kestrum-cli\""}) {
    EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
  }
  FreeLibrary(file);
}

}  // namespace
}  // namespace kestrum
