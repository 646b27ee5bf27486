// A polyline drawn with a one-pixel solid pen, written straight into a
// picture's 32-bit pixels. A general stroker spends several nanoseconds on
// each pixel of such a line, and a chart of a hundred start years has tens
// of thousands of them on every keystroke; this writes each pixel once.
//
// The pixels are GDI's for its pens: each segment from its first point up
// to, not including, its last, one pixel for each step along its longer
// axis, at the nearest pixel across it (halves away from the first point).
// The polyline's last point is not drawn either.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wnd/win_types.h"

namespace kestrum::wnd {

struct PixelPicture {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t pixelsPerRow = 0;
};

// Points further out than this are left to the host's general drawing.
inline constexpr int kThinLineReach = 1 << 24;

// Draws the polyline in the picture, each pixel set to `pixel`, nothing
// outside the picture. Returns false, having drawn nothing, when a point
// lies further than kThinLineReach from the origin.
bool DrawThinPolyline(const PixelPicture& picture, const POINT* points, int count,
                      std::uint32_t pixel);

}  // namespace kestrum::wnd
