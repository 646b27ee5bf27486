#include "wnd/thin_line.h"

#include <algorithm>
#include <cstdlib>

namespace kestrum::wnd {
namespace {

// The pixels of one segment, its end left out. Along the longer axis pixel
// i lies at a + i * sa; across it at b + sb * floor((2 * i * db + da) / (2 * da)),
// the nearest pixel with halves away from the start, kept as a remainder
// so that no pixel costs a division.
void DrawSegment(const PixelPicture& picture, POINT from, POINT to, std::uint32_t pixel) {
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t da = xMajor ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t db = xMajor ? std::llabs(dy) : std::llabs(dx);
  if (da == 0) return;
  const std::int64_t a0 = xMajor ? from.x : from.y;
  const std::int64_t b0 = xMajor ? from.y : from.x;
  const std::int64_t sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t aSize = xMajor ? picture.width : picture.height;
  const std::int64_t bSize = xMajor ? picture.height : picture.width;
  // Only the steps whose pixel lies inside the picture along the longer
  // axis: a segment from far outside costs no more than one across it.
  std::int64_t first = 0;
  std::int64_t last = da;  // one past
  if (sa > 0) {
    first = std::max(first, -a0);
    last = std::min(last, aSize - a0);
  } else {
    first = std::max(first, a0 - (aSize - 1));
    last = std::min(last, a0 + 1);
  }
  if (first >= last) return;
  const std::int64_t twoDa = 2 * da;
  std::int64_t numerator = 2 * first * db + da;
  std::int64_t b = b0 + sb * (numerator / twoDa);
  numerator %= twoDa;
  // Positions as indexes into the pixels, stepped without branches: the
  // steps across come in a pattern a predictor would guess wrong.
  const std::int64_t a = a0 + sa * first;
  const std::ptrdiff_t stride = picture.pixelsPerRow;
  // Every position lies inside the picture, so the picture's own index type
  // holds it also where that is 32 bits wide (the web build).
  const auto aStep = static_cast<std::ptrdiff_t>(xMajor ? sa : sa * stride);
  const auto bStep = static_cast<std::ptrdiff_t>(xMajor ? sb * stride : sb);
  auto at = static_cast<std::ptrdiff_t>(xMajor ? b * stride + a : a * stride + b);
  const std::int64_t twoDb = 2 * db;
  for (std::int64_t n = last - first; n > 0; --n) {
    if (static_cast<std::uint64_t>(b) < static_cast<std::uint64_t>(bSize)) {
      picture.pixels[at] = pixel;
    }
    at += aStep;
    numerator += twoDb;
    const bool across = numerator >= twoDa;
    numerator -= across ? twoDa : 0;
    b += across ? sb : 0;
    at += across ? bStep : 0;
  }
}

}  // namespace

bool DrawThinPolyline(const PixelPicture& picture, const POINT* points, int count,
                      std::uint32_t pixel) {
  for (int i = 0; i < count; ++i) {
    if (std::llabs(std::int64_t{points[i].x}) > kThinLineReach ||
        std::llabs(std::int64_t{points[i].y}) > kThinLineReach) {
      return false;
    }
  }
  if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) return true;
  for (int i = 1; i < count; ++i) DrawSegment(picture, points[i - 1], points[i], pixel);
  return true;
}

}  // namespace kestrum::wnd
