// The SVG writer behind CDC: each shape one element, texts and attribute
// values escaped, a tag on the next shape only.
#include "wnd/svg_dc.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum::wnd {
namespace {

// The search resumes one character past each hit, so overlapping occurrences count as well, and a
// part that is absent gives 0.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SvgDC, ShapesBecomeElementsWithThePensColourAndWidth) {
  CSvgDC dc(200, 100);
  CPen red(PS_SOLID, 3, RGB(0xD7, 0x19, 0x1C));
  CPen* old = dc.SelectObject(&red);
  const POINT points[] = {{1, 2}, {3, 4}, {5, 6}};
  dc.Polyline(points, 3);
  // Selecting the old pen again gives the line below the DC's starting pen, which the test expects
  // to be black and one wide.
  dc.SelectObject(old);
  // MoveTo only sets the current position; LineTo writes a polyline of two points from there, so
  // the count of two below is this line and the red one.
  dc.MoveTo(0, 50);
  dc.LineTo(200, 50);
  // The rectangle is left, top, right, bottom: 30 - 10 gives the width of 20 and 60 - 20 the
  // height of 40.
  dc.FillSolidRect({10, 20, 30, 60}, RGB(0, 0, 0xFF));
  EXPECT_FALSE(dc.Polyline(points, 1)) << "a single point is no line";
  const std::string svg = dc.GetSvgText();
  // Searching backwards from position 0 can match only at the very start, so this is a test of the
  // prefix.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("width=\"200\" height=\"100\""), std::string::npos);
  EXPECT_NE(svg.find("<polyline points=\"1,2 3,4 5,6\" fill=\"none\" stroke=\"#d7191c\" "
                     "stroke-width=\"3\""),
            std::string::npos);
  EXPECT_NE(svg.find("<polyline points=\"0,50 200,50\" fill=\"none\" stroke=\"#000000\" "
                     "stroke-width=\"1\""),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"10\" y=\"20\" width=\"20\" height=\"40\" fill=\"#0000ff\"/>"),
            std::string::npos);
  EXPECT_EQ(Count(svg, "<polyline"), 2);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgDC, TextsAndTagsAreEscapedAndATagMarksOneShape) {
  CSvgDC dc(100, 100);
  // A space cannot stand in an XML attribute name, so that pair is expected to be left out while
  // the valid one becomes data-start-year.
  dc.TagNextShape({"path \"failed\"", {{"start-year", "1966"}, {"bad name", "x"}}});
  dc.MoveTo(0, 0);
  dc.LineTo(1, 1);
  dc.LineTo(2, 2);
  dc.SetTextAlign(TA_RIGHT | TA_TOP);
  // XML 1.0 has no place for the control character \x01, which must vanish; a lone \xE9 is not
  // valid UTF-8 and must come out as the two bytes of "é".
  dc.TextOut(50, 10, "<a & b>\x01 caf\xE9");
  dc.TextOut(50, 30,
             "1871\xE2\x80\x93"
             "1998");  // UTF-8 stays as it is
  const std::string svg = dc.GetSvgText();
  EXPECT_NE(svg.find("<polyline class=\"path &quot;failed&quot;\" data-start-year=\"1966\" "
                     "points=\"0,0 1,1\""),
            std::string::npos);
  EXPECT_EQ(Count(svg, "class="), 1) << "the tag belongs to the next shape only";
  EXPECT_EQ(svg.find("bad name"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"end\""), std::string::npos);
  EXPECT_NE(svg.find(">&lt;a &amp; b&gt; caf\xC3\xA9</text>"), std::string::npos);
  EXPECT_NE(svg.find(">1871\xE2\x80\x93"
                     "1998</text>"),
            std::string::npos);
}

TEST(SvgDC, TextExtentGrowsWithTheText) {
  CSvgDC dc(100, 100, 12);
  const SIZE one = dc.GetTextExtent("0");
  const SIZE ten = dc.GetTextExtent("0123456789");
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(ten.cx, 10 * one.cx);
  EXPECT_GE(one.cy, 12);
  // By characters, not bytes: "é" is two bytes of UTF-8, "–" three.
  EXPECT_EQ(dc.GetTextExtent("\u00e9t\u00e9 1871\u20132026").cx, 13 * one.cx);
}

}  // namespace
}  // namespace kestrum::wnd
