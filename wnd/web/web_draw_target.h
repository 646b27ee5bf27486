// What a paint in the page draws, written as a list of 32-bit words that
// the script replays on the control's canvas in one call:
//   1 style width color count x0 y0 x1 y1 ...   a polyline
//   2 left top right bottom color               a filled rectangle
//   3 x y color align length bytes...           a text, four bytes a word
// Colours are COLORREFs (0x00BBGGRR).
#pragma once

#include <cstdint>
#include <vector>

#include "wnd/draw_target.h"

namespace kestrum::wnd::web {

class CWebDrawTarget final : public CDrawTarget {
 public:
  enum Command : std::int32_t { kPolyline = 1, kFillRect = 2, kText = 3 };

  void Polyline(const POINT* points, int count, const LogPen& pen) override;
  void FillRect(const RECT& rect, COLORREF color) override;
  void TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) override;
  SIZE GetTextExtent(std::string_view text) override;

  const std::vector<std::int32_t>& Commands() const { return m_commands; }
  void Clear() { m_commands.clear(); }

 private:
  std::vector<std::int32_t> m_commands;
};

}  // namespace kestrum::wnd::web
