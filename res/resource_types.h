// The shapes of the program's resources as the build turns them into C++
// tables: a dialog template (its controls in template order) and an icon
// group (its images as XPM text). Plain data, read by the window layer.
#pragma once

#include <cstdint>
#include <span>

namespace kestrum::res {

// Predefined window classes, by their ordinals.
enum class WindowClass : std::uint16_t {
  Button = 0x0080,
  Edit = 0x0081,
  Static = 0x0082,
};

struct DialogItemTemplate {
  const char* family;  // the template's own name for the kind of control
  WindowClass windowClass;
  std::uint32_t style;
  std::int32_t id;
  const char* idName;
  std::int16_t x, y, cx, cy;  // dialog units
  const char* text;
  const char* tip = nullptr;   // the tooltip, where the template gives one
  const char* name = nullptr;  // what screen readers call it, where its text does not say
};

struct DialogFontTemplate {
  int pointSize;
  int weight;
  bool italic;
  int charSet;
  const char* typeface;
};

struct DialogTemplate {
  std::int32_t id;
  const char* idName;
  std::uint16_t language;
  std::uint32_t style;
  std::uint32_t exStyle;
  std::int16_t x, y, cx, cy;  // dialog units
  const char* caption;
  DialogFontTemplate font;
  std::span<const DialogItemTemplate> items;
};

struct IconImage {
  int width;
  int height;
  std::span<const char* const> xpm;  // the XPM's strings: header, colours, rows
};

struct IconGroup {
  std::int32_t id;
  const char* idName;
  std::span<const IconImage> images;
};

}  // namespace kestrum::res
