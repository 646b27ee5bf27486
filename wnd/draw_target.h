// What a device context draws on. CDC turns its GDI-shaped calls (pens,
// polylines, filled rectangles, text) into these few primitives; a host
// implements them for a window being painted, the SVG writer as text, so
// one piece of drawing code serves every window host and every file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wnd/win_types.h"

namespace kestrum::wnd {

using COLORREF = DWORD;
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return static_cast<COLORREF>((r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16));
}
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFFu; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFFu; }

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;

// Text alignment: where (x, y) of TextOut lies on the text.
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT TA_HORIZONTAL_MASK = 6;
inline constexpr UINT TA_VERTICAL_MASK = 24;

struct LogPen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

// What the next shape stands for, for targets that keep each shape as an
// element a script can read (the SVG writer): its classes and data-*
// attributes. Painting on a screen ignores it.
struct ShapeTag {
  std::string classes;
  std::vector<std::pair<std::string, std::string>> data;  // name without "data-", value
};

class CDrawTarget {
 public:
  virtual void Polyline(const POINT* points, int count, const LogPen& pen) = 0;
  virtual void FillRect(const RECT& rect, COLORREF color) = 0;
  virtual void TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) = 0;
  virtual SIZE GetTextExtent(std::string_view text) = 0;
  virtual void TagNextShape(const ShapeTag&) {}
  // Whether TagNextShape keeps anything, so that a painter need not make
  // tags for a screen.
  virtual bool KeepsShapes() const { return false; }

 protected:
  ~CDrawTarget() = default;
};

}  // namespace kestrum::wnd
