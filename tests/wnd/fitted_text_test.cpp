// The rule every host draws a one-line text by: whole at full size, whole
// in a smaller size, or, when no legible size holds it, elided in the
// middle (a label) or scrolled (an edit); the tooltip gives a text not
// shown whole at full size.
#include "wnd/fitted_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "wnd/pointer_messages.h"
#include "wnd/window.h"

namespace kestrum::wnd {
namespace {

// A face whose every character (of UTF-8) is half its pixel size across,
// rounded down, and whose ellipsis is as wide as its size.
class CHalfWidthMeasure final : public CTextMeasure {
 public:
  int TextWidth(std::string_view text, int pixels) override {
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return static_cast<int>(characters) * (pixels / 2);
  }
  int EllipsisWidth(int pixels) override { return pixels; }
};

struct FitCase {
  const char* name;
  std::string text;
  int width;
  FitKind kind;
  TextFit expected;
  int basePixels = 12;
  int dpi = kLogicalDpi;
};

const std::string k10 = "$123456789";
const std::string k40(40, '9');
// 9 characters, 13 bytes.
const std::string kName = "M\u00fcller\u2013\u00d6l";
// 13 characters, 17 bytes: "é" is two bytes of UTF-8, "–" three.
const std::string kYears = "\u00e9t\u00e9 1871\u20132026";

const FitCase kFitCases[] = {
    // 10 characters of 6 pixels at size 12.
    {"fits at full size", k10, 60, FitKind::Label, {TextShown::Whole, 12, 10, 0}},
    {"an empty text fits anywhere", "", 0, FitKind::Label, {TextShown::Whole, 12, 0, 0}},
    // 50 pixels hold 10 characters of 5 pixels: sizes 11 and 10 do.
    {"the largest smaller size that holds it",
     k10,
     50,
     FitKind::Label,
     {TextShown::Smaller, 11, 10, 0}},
    // An edit's caret needs a pixel after the text.
    {"an edit leaves room for its caret", k10, 60, FitKind::Edit, {TextShown::Smaller, 11, 10, 0}},
    // 30 pixels hold the 10 characters at size 7 (3 pixels each), the
    // smallest legible size at 96 dpi; 25 pixels only below it, at 5.
    {"the smallest legible size", k10, 30, FitKind::Label, {TextShown::Smaller, 7, 10, 0}},
    // At full size (25 - 12 - 1) / 6 = 2 characters stand around the
    // ellipsis, a pixel kept for the kerning between the pieces.
    {"below the smallest legible size: elided",
     k10,
     25,
     FitKind::Label,
     {TextShown::Elided, 12, 1, 1}},
    {"below the smallest legible size: an edit scrolls",
     k10,
     25,
     FitKind::Edit,
     {TextShown::Scrolled, 12, 10, 0}},
    // A font of 24 pixels holds the text in 60 pixels at sizes 13 and 12,
    // below the 14 pixels legible at 192 dpi: at full size (60 - 24 - 1)
    // / 12 = 2 characters stand around the ellipsis. At 96 dpi 13 is
    // legible.
    {"the smallest legible size grows with the dpi",
     k10,
     60,
     FitKind::Label,
     {TextShown::Elided, 24, 1, 1},
     24,
     192},
    {"the same font at 96 dpi", k10, 60, FitKind::Label, {TextShown::Smaller, 13, 10, 0}, 24},
    // 40 characters need 120 pixels even at size 7: (50 - 12 - 1) / 6 = 6
    // characters around the ellipsis, taken from the front and the back
    // in turn.
    {"no legible size: the middle elided", k40, 50, FitKind::Label, {TextShown::Elided, 12, 3, 3}},
    {"no legible size: an edit scrolls", k40, 50, FitKind::Edit, {TextShown::Scrolled, 12, 40, 0}},
    {"not even the ellipsis fits", k40, 5, FitKind::Label, {TextShown::Elided, 12, 0, 0}},
    // A name that fits stays whole; one that would fit smaller is elided
    // at once, whole characters around the ellipsis: (50 - 12 - 1) / 6 = 6,
    // "Mül" (4 bytes) and "–Öl" (6 bytes). The fit counts characters.
    {"a name that fits", kName, 60, FitKind::Name, {TextShown::Whole, 12, 9, 0}},
    {"a name is elided, never smaller", kName, 50, FitKind::Name, {TextShown::Elided, 12, 3, 3}},
    // (73 - 12 - 1) / 6 = 10 characters: "été 1" (7 bytes) and "–2026"
    // (7 bytes).
    {"a cut beside the dash", kYears, 73, FitKind::Name, {TextShown::Elided, 12, 5, 5}},
    // 13 characters need 39 pixels at size 7: (38 - 12 - 1) / 6 = 4,
    // "ét" (3 bytes) and "26".
    {"a label's cut after the accent", kYears, 38, FitKind::Label, {TextShown::Elided, 12, 2, 2}},
    {"a smaller size counts characters too",
     kYears,
     60,
     FitKind::Label,
     {TextShown::Smaller, 9, 13, 0}},
};

TEST(FittedText, EachTextTakesTheLargestLegibleSizeThatHoldsItOrIsCutWhereTheCutShows) {
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.name);
    CHalfWidthMeasure measure;
    const TextFit fit = FitText(c.text, c.width, c.basePixels, measure, c.kind, c.dpi);
    EXPECT_EQ(fit.shown, c.expected.shown);
    EXPECT_EQ(fit.pixels, c.expected.pixels);
    EXPECT_EQ(fit.head, c.expected.head);
    EXPECT_EQ(fit.tail, c.expected.tail);
  }
}

// About 7 pixels at 96 dpi, in proportion at every scaling, to the
// nearest pixel.
TEST(FittedText, TheSmallestLegibleSizeScalesWithTheDpi) {
  const std::pair<int, int> kSizes[] = {{96, 7}, {120, 9}, {144, 11}, {168, 12}, {192, 14}};
  for (const auto& [dpi, pixels] : kSizes) EXPECT_EQ(SmallestTextPixels(dpi), pixels) << dpi;
}

TEST(FittedText, AnElidedTextShowsItsTwoEndsAroundAnEllipsis) {
  EXPECT_EQ(ShownText(kName, {TextShown::Elided, 12, 3, 3}), "M\u00fcl\u2026\u2013\u00d6l");
  EXPECT_EQ(ShownText(kYears, {TextShown::Elided, 12, 5, 5}), "\u00e9t\u00e9 1\u2026\u20132026");
  EXPECT_EQ(ShownText(kYears, {TextShown::Elided, 12, 1, 6}), "\u00e9\u20261\u20132026");
  EXPECT_EQ(ShownText(kName, {TextShown::Smaller, 9, 9, 0}), kName);
  EXPECT_EQ(ShownText(kName, {TextShown::Whole, 12, 9, 0}), kName);
  EXPECT_EQ(CharacterCount(kYears), 13u);
}

TEST(FittedText, TheTooltipGivesACutTextWholeAboveTheControlsOwnTip) {
  const TextFit whole{TextShown::Whole, 12, 3, 0};
  const TextFit smaller{TextShown::Smaller, 9, 3, 0};
  const TextFit elided{TextShown::Elided, 12, 1, 1};
  EXPECT_EQ(FittedToolTip("$12", whole, "Own tip."), "Own tip.");
  EXPECT_EQ(FittedToolTip("$12", whole, ""), "");
  EXPECT_EQ(FittedToolTip("$12", smaller, ""), "$12");
  EXPECT_EQ(FittedToolTip("$12", elided, "Own tip."), "$12\n\nOwn tip.");
  // A file's path holds its name: the name is not said twice.
  EXPECT_EQ(FittedToolTip("my.csv", elided, "C:\\data\\my.csv\n\nOwn tip."),
            "C:\\data\\my.csv\n\nOwn tip.");
}

struct Control {
  const char* name;
  WindowKind kind;
  DWORD style;
  int height;
  bool fitted;
  bool nameText = false;
};

// A line of the font is 13 pixels high.
const Control kControls[] = {
    {"an edit", WindowKind::Edit, WS_BORDER, 40, true},
    {"a list", WindowKind::Edit, ES_MULTILINE, 40, false},
    {"a cell of one line", WindowKind::Static, SS_RIGHT, 25, true},
    {"a label of two lines", WindowKind::Static, SS_LEFT, 26, false},
    {"a button", WindowKind::Button, BS_AUTOCHECKBOX, 12, false},
    {"a button whose text is a name", WindowKind::Button, BS_AUTORADIOBUTTON, 12, true, true},
};

TEST(FittedText, OneLineControlsAreFittedTallLabelsWrap) {
  for (const Control& c : kControls) {
    Window w;
    w.kind = c.kind;
    w.style = c.style;
    w.rect = {0, 0, 50, c.height};
    w.nameText = c.nameText;
    EXPECT_EQ(IsFittedText(&w, 13), c.fitted) << c.name;
  }
}

}  // namespace
}  // namespace kestrum::wnd
