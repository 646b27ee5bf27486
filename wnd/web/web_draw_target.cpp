/*
 * Appends each drawing call to m_commands as 32-bit words and paints nothing itself, so a whole
 * picture reaches the script in one call. Only measuring a text asks the script at once, since the
 * caller needs the answer while it still draws.
 */
#include "wnd/web/web_draw_target.h"

#include <cstring>

#include "wnd/web/web_imports.h"

namespace kestrum::wnd::web {

void CWebDrawTarget::Polyline(const POINT* points, int count, const LogPen& pen) {
  if (count <= 0) return;
  m_commands.insert(m_commands.end(),
                    {kPolyline, pen.style, pen.width, static_cast<std::int32_t>(pen.color), count});
  for (int i = 0; i < count; ++i) {
    m_commands.push_back(points[i].x);
    m_commands.push_back(points[i].y);
  }
}

void CWebDrawTarget::FillRect(const RECT& rect, COLORREF color) {
  m_commands.insert(m_commands.end(), {kFillRect, rect.left, rect.top, rect.right, rect.bottom,
                                       static_cast<std::int32_t>(color)});
}

void CWebDrawTarget::TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) {
  const auto length = static_cast<std::int32_t>(text.size());
  m_commands.insert(m_commands.end(), {kText, x, y, static_cast<std::int32_t>(color),
                                       static_cast<std::int32_t>(align), length});
  const std::size_t first = m_commands.size();
  // Rounds up to whole words: 5 bytes take (5 + 3) / 4 = 2 words, the last three bytes staying
  // zero. data() is read after the resize, which may move the storage.
  m_commands.resize(first + (text.size() + 3) / 4, 0);
  std::memcpy(m_commands.data() + first, text.data(), text.size());
}

SIZE CWebDrawTarget::GetTextExtent(std::string_view text) {
  int extent[2] = {0, 0};
  js::TextExtent(text.data(), static_cast<int>(text.size()), extent);
  return {extent[0], extent[1]};
}

}  // namespace kestrum::wnd::web
