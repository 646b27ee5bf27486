// CSvgDC: a device context that writes what is drawn on it as an SVG
// document instead of painting a window, so a picture drawn for the screen
// can be saved as a file with the same code. Each polyline, rectangle and
// text becomes one element; a tagged shape carries its classes and data-*
// attributes.
#pragma once

#include <string>

#include "wnd/paint_dc.h"

namespace kestrum::wnd {

class CSvgDC : public CDC {
 public:
  // A picture of width x height pixels, texts in a sans-serif font of
  // fontPixels pixels.
  CSvgDC(int width, int height, int fontPixels = 12);

  // The whole document as drawn so far.
  std::string GetSvgText() const;

 private:
  class CWriter final : public CDrawTarget {
   public:
    explicit CWriter(int fontPixels) : m_fontPixels(fontPixels) {}
    void Polyline(const POINT* points, int count, const LogPen& pen) override;
    void FillRect(const RECT& rect, COLORREF color) override;
    void TextOut(int x, int y, std::string_view text, COLORREF color, UINT align) override;
    SIZE GetTextExtent(std::string_view text) override;
    void TagNextShape(const ShapeTag& tag) override;
    bool KeepsShapes() const override { return true; }

    std::string m_body;

   private:
    std::string TakeTag();
    int m_fontPixels;
    std::string m_tag;  // the next shape's attributes, written out
  };

  int m_width;
  int m_height;
  int m_fontPixels;
  CWriter m_writer;
};

}  // namespace kestrum::wnd
