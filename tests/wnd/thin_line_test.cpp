// Thin lines written into pixels: which pixels a one-pixel pen sets, that
// nothing outside the picture (or in a row's padding) is touched, and that
// points too far out are left to the host's own drawing.
#include "wnd/thin_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace kestrum::wnd {
namespace {

// Draws polylines into a small block of pixels and turns the result into text, so that an expected
// picture can be read in the source. The block is wider in memory than the picture, and the spare
// words at the end of each row reveal a write past the right edge. One group of cases compares
// whole pictures, including lines that begin or end far outside. A separate test looks at the
// limit on coordinates, where the function must refuse and leave the pixels as they were.
constexpr int kWidth = 8;
constexpr int kHeight = 6;
constexpr int kRow = 10;  // two words of padding after each row
// Differs from 0, the value the pixels start with, so a drawn pixel can be told from an untouched
// one.
constexpr std::uint32_t kInk = 0xFF102030u;

// The picture as rows of '#' for set pixels and '.' for others.
std::string Drawn(const std::vector<POINT>& points) {
  // 10 words for each of 6 rows, 60 in all, padding included.
  std::vector<std::uint32_t> pixels(kRow * kHeight, 0);
  EXPECT_TRUE(DrawThinPolyline({pixels.data(), kWidth, kHeight, kRow}, points.data(),
                               static_cast<int>(points.size()), kInk));
  std::string text;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kRow; ++x) {
      // Rows are kRow words apart, not kWidth: pixel (2, 3) is word 3 * 10 + 2 = 32.
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * kRow + x)];
      // Columns 8 and 9 are padding: they must still be 0, and they do not appear in the text.
      if (x >= kWidth) {
        EXPECT_EQ(p, 0u) << "padding at " << x << "," << y;
        continue;
      }
      // A '?' stands for a value that is neither ink nor background, so a blended or wrong colour
      // fails the comparison instead of passing as set.
      text += p == kInk ? '#' : p == 0 ? '.' : '?';
    }
    text += '\n';
  }
  return text;
}

// The picture needs kHeight rows of kWidth characters, each ended by a newline, since it is
// compared as a whole. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct LineCase {
  const char* name;
  std::vector<POINT> points;
  const char* picture;
};

class ThinLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ThinLineTest, SetsThePixelsOfAOnePixelPen) {
  EXPECT_EQ(Drawn(GetParam().points), GetParam().picture);
}

// A segment sets its first point but not its last: from (1,1) to (5,1) the pixels are x = 1 to 4.
// Halves explain why direction matters. From (0,0) to (4,1) the exact row at x = 2 is 0.5 and goes
// to row 1; from (4,1) to (0,0) it goes to row 0, so the two pictures differ. In the steep case x
// is 1.33 at y = 1 and 1.67 at y = 2, which gives columns 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Lines, ThinLineTest,
    ::testing::Values(LineCase{"HorizontalWithoutItsEnd",
                               {{1, 1}, {5, 1}},
                               "........\n"
                               ".####...\n"
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"},
                      LineCase{"UpwardsWithoutItsEnd",
                               {{2, 4}, {2, 0}},
                               "........\n"
                               "..#.....\n"
                               "..#.....\n"
                               "..#.....\n"
                               "..#.....\n"
                               "........\n"},
                      LineCase{"Diagonal",
                               {{0, 0}, {4, 4}},
                               "#.......\n"
                               ".#......\n"
                               "..#.....\n"
                               "...#....\n"
                               "........\n"
                               "........\n"},
                      // Half way across, the pixel steps over: each step of a shallow line
                      // at the nearest row, halves away from the first point.
                      LineCase{"ShallowRightwards",
                               {{0, 0}, {4, 1}},
                               "##......\n"
                               "..##....\n"
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"},
                      LineCase{"ShallowLeftwards",
                               {{4, 1}, {0, 0}},
                               ".##.....\n"
                               "...##...\n"
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"},
                      LineCase{"SteepSlopeOneThird",
                               {{1, 0}, {2, 3}},
                               ".#......\n"
                               ".#......\n"
                               "..#.....\n"
                               "........\n"
                               "........\n"
                               "........\n"},
                      // Each corner is drawn once, by the segment that starts there; the
                      // polyline's last point is not drawn.
                      LineCase{"CornerOnceAndNoLastPoint",
                               {{1, 1}, {4, 1}, {4, 4}},
                               "........\n"
                               ".####...\n"
                               "....#...\n"
                               "....#...\n"
                               "........\n"
                               "........\n"},
                      LineCase{"AcrossThePictureFromOutside",
                               {{-30, 2}, {40, 2}},
                               "........\n"
                               "........\n"
                               "########\n"
                               "........\n"
                               "........\n"
                               "........\n"},
                      LineCase{"DiagonalFromFarOutsideEndingOutside",
                               {{-100000, -100000}, {100000, 100000}},
                               "#.......\n"
                               ".#......\n"
                               "..#.....\n"
                               "...#....\n"
                               "....#...\n"
                               ".....#..\n"},
                      LineCase{"AboveThePictureNothing",
                               {{-5, -1}, {20, -3}},
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"},
                      LineCase{"OnePointOrNoLengthNothing",
                               {{3, 3}, {3, 3}},
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n"}),
    [](const ::testing::TestParamInfo<LineCase>& line) { return std::string(line.param.name); });

TEST(ThinLine, PointsTooFarOutAreLeftToTheHostAndDrawNothing) {
  std::vector<std::uint32_t> pixels(kRow * kHeight, 0);
  const PixelPicture picture{pixels.data(), kWidth, kHeight, kRow};
  // The first value beyond the limit on either side, then the ends of int, where a careless
  // difference or absolute value would overflow.
  for (const int far : {kThinLineReach + 1, -kThinLineReach - 1, INT_MIN, INT_MAX}) {
    // The first segment could be drawn and only the last point is too far out. As the pixels must
    // stay 0, the points have to be checked before the first pixel is set.
    const POINT points[] = {{1, 1}, {5, 1}, {far, 2}};
    EXPECT_FALSE(DrawThinPolyline(picture, points, 3, kInk)) << far;
    // The same limit holds for y, here in a polyline of one segment.
    const POINT across[] = {{1, 1}, {1, far}};
    EXPECT_FALSE(DrawThinPolyline(picture, across, 2, kInk)) << far;
  }
  // Compares the whole block once for all the refused calls, padding included.
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(kRow * kHeight, 0));
  // Exactly at the limit is still accepted, on both sides.
  const POINT edge[] = {{-kThinLineReach, 2}, {kThinLineReach, 2}};
  EXPECT_TRUE(DrawThinPolyline(picture, edge, 2, kInk));
  // Word 2 * 10 + 8 - 1 = 27 is the last picture pixel of row 2. It is set because the line's
  // undrawn end lies far to the right of it.
  EXPECT_EQ(pixels[2 * kRow + kWidth - 1], kInk);
}

}  // namespace
}  // namespace kestrum::wnd
