// The calculator's resources as the program reads them: the dialog
// template's 90 controls, their families, tab stops and radio group, the
// cells the grid writes, and the icon's two 16-colour images.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/named_history.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "res/resource_data.h"
#include "wnd/window.h"

namespace kestrum::testing {
namespace {

// Looks the template up afresh by its ID, so the tests check the same data that the program opens
// its window from. The result is dereferenced at once, which makes a registered IDD_CALCULATOR a
// precondition of the tests that walk the controls.
const res::DialogTemplate& Calculator() { return *wnd::FindDialogTemplate(IDD_CALCULATOR); }

TEST(Template, HoldsTheCalculatorsWindow) {
  const res::DialogTemplate& t = Calculator();
  EXPECT_EQ(t.id, 102);
  EXPECT_STREQ(t.caption, "kestrum");
  EXPECT_EQ(t.cx, 320);
  EXPECT_EQ(t.cy, 245);
  EXPECT_EQ(t.style, 0x90CC00C0u);  // with WS_THICKFRAME: it can be made larger
  EXPECT_EQ(t.style & (wnd::WS_MINIMIZEBOX | wnd::WS_MAXIMIZEBOX), 0u);
  EXPECT_STREQ(t.font.typeface, "MS Sans Serif");
  EXPECT_EQ(t.font.pointSize, 8);
  ASSERT_EQ(t.items.size(), 90u);
}

TEST(Template, FamiliesCarryTheirStylesAndOneButtonOpensTheFlows) {
  const std::map<std::string, std::pair<res::WindowClass, std::uint32_t>> families = {
      {"label", {res::WindowClass::Static, 0x50020000}},
      {"centred-label", {res::WindowClass::Static, 0x50020200}},
      {"edit", {res::WindowClass::Edit, 0x50810080}},
      {"check-box", {res::WindowClass::Button, 0x50010003}},
      {"first-radio", {res::WindowClass::Button, 0x50030009}},
      {"second-radio", {res::WindowClass::Button, 0x50000009}},
      {"result-cell", {res::WindowClass::Static, 0x50020002}},
      {"push-button", {res::WindowClass::Button, 0x50010000}},
      {"summary-line", {res::WindowClass::Static, 0x50020000}},
  };
  std::map<std::string, int> counts;
  for (const res::DialogItemTemplate& item : Calculator().items) {
    SCOPED_TRACE(item.idName);
    const auto it = families.find(item.family);
    ASSERT_NE(it, families.end()) << item.family;
    EXPECT_EQ(item.windowClass, it->second.first);
    EXPECT_EQ(item.style, it->second.second);
    if (std::string(item.family) == "label" || std::string(item.family) == "centred-label") {
      EXPECT_EQ(item.id, wnd::IDC_STATIC);
    }
    ++counts[item.family];
  }
  EXPECT_EQ(counts["edit"], 6);
  EXPECT_EQ(counts["check-box"], 6);
  EXPECT_EQ(counts["first-radio"] + counts["second-radio"], 2);
  EXPECT_EQ(counts["result-cell"], 50);
  EXPECT_EQ(counts["push-button"], 1);
  EXPECT_EQ(counts["summary-line"], 1);
}

// The tab stops stand in the order the screen reads: the left column top
// to bottom (each field, then its Lock), then the right, the sell signal's
// two choices one group with one stop.
TEST(Template, TabStopsFollowTheScreenAndTheRadiosFormOneGroup) {
  std::vector<int> tabStops;
  const auto& items = Calculator().items;
  for (const res::DialogItemTemplate& item : items) {
    if (item.style & wnd::WS_TABSTOP) tabStops.push_back(item.id);
  }
  EXPECT_EQ(tabStops,
            (std::vector<int>{IDC_INITIAL_FUNDS, IDC_LOCK_FUNDS, IDC_ANNUAL_EXPENSES,
                              IDC_LOCK_EXPENSES, IDC_WITHDRAWAL_RATE, IDC_LOCK_RATE, IDC_BOND_YEARS,
                              IDC_EARLIEST_YEAR, IDC_USE_MARGIN, IDC_MARGIN_PREMIUM,
                              IDC_REPLENISH_BONDS, IDC_REPAY_MARGIN, IDC_PRICE_HIGH, IDC_FLOWS}));
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].id != IDC_PRICE_HIGH) continue;
    ASSERT_LT(i + 2, items.size());
    EXPECT_TRUE(items[i].style & wnd::WS_GROUP);
    EXPECT_EQ(items[i + 1].id, IDC_KEEP_PACE);
    EXPECT_FALSE(items[i + 1].style & wnd::WS_GROUP);
    EXPECT_TRUE(items[i + 2].style & wnd::WS_GROUP);  // the label closes the group
  }
}

TEST(Template, EveryGridCellIsARightAlignedStaticWithAPlaceholder) {
  const char* const rowWords[] = {"", "max", "95", "90", "75", "50", "25", "10", "5", "min"};
  std::set<int> seen;
  for (const res::DialogItemTemplate& item : Calculator().items) {
    if (std::string(item.family) == "result-cell") seen.insert(item.id);
  }
  for (int k = 0; k < kHorizonCount; ++k) {
    for (int row = 0; row < kResultRowCount; ++row) {
      const int id = kResultCellIds[k * kResultRowCount + row];
      SCOPED_TRACE(id);
      EXPECT_EQ(seen.count(id), 1u);
      const res::DialogItemTemplate* item = nullptr;
      for (const res::DialogItemTemplate& i : Calculator().items) {
        if (i.id == id) item = &i;
      }
      ASSERT_NE(item, nullptr);
      // Cells of one column share their right edge, 104 + 48 per column.
      EXPECT_EQ(item->x + item->cx, 104 + 48 * k);
      EXPECT_EQ(item->y, 140 + 10 * row);
      if (row > 0) {
        std::ostringstream placeholder;
        placeholder << 10 * (k + 1) << " year " << rowWords[row];
        EXPECT_EQ(item->text, placeholder.str());
      }
    }
  }
  EXPECT_EQ(seen.size(), 50u);
}

// The help text's counts of start years are the engine's: from 1871 each
// column holds the start years whose horizon ends within the history the
// calculator starts on.
TEST(HelpText, ItsStartYearsPerHorizonAreTheSweeps) {
  const CalculatorSettings plan;  // earliest year 1871
  std::string counts;
  int lastStart[kHorizonCount] = {};
  for (int k = 0; k < kHorizonCount; ++k) {
    const int horizon = kFirstHorizon + kHorizonStep * k;
    const int startYears =
        SweepResultFigures(*BuiltIn(kStartingHistory), plan, horizon, true, true).startYears;
    lastStart[k] = plan.m_earliestYear + startYears - 1;
    counts += (k == 0 ? "" : k + 1 == kHorizonCount ? " and " : ", ") + std::to_string(startYears);
  }
  const std::string text = res::kHelpText;
  const auto says = [&](const std::string& phrase) {
    // The text wraps its lines anywhere a space stands.
    std::string flat = text;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    return flat.find(phrase) != std::string::npos;
  };
  EXPECT_TRUE(says("from 1871 the columns hold " + counts + " start years")) << counts;
  EXPECT_TRUE(says("the 50-year column only those from 1871 to " + std::to_string(lastStart[4])));
  EXPECT_TRUE(says("it leaves out, " + std::to_string(lastStart[4] + 1) + " to " +
                   std::to_string(lastStart[2])));
}

// The 16 colours of the classic palette; transparency is the mask.
const std::set<std::string> kPalette = {
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#C0C0C0",
    "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};

TEST(Icon, HasA32And16PixelImageOf16Colours) {
  const wnd::HICON icon = wnd::LoadIcon(IDR_MAINFRAME);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(icon->images.size(), 2u);
  EXPECT_EQ(icon->images[0].width, 32);
  EXPECT_EQ(icon->images[1].width, 16);
  for (const res::IconImage& image : icon->images) {
    SCOPED_TRACE(image.width);
    EXPECT_EQ(image.height, image.width);
    int width = 0, height = 0, colours = 0, perPixel = 0;
    // An XPM starts with a line of four numbers, then has one line per colour and one per pixel
    // row. The loops below take their bounds from this header, so the line count is asserted
    // before them.
    std::istringstream(image.xpm[0]) >> width >> height >> colours >> perPixel;
    EXPECT_EQ(width, image.width);
    EXPECT_EQ(perPixel, 1);
    ASSERT_EQ(image.xpm.size(), static_cast<std::size_t>(1 + colours + height));
    std::set<char> keys;
    for (int c = 1; c <= colours; ++c) {
      const std::string line = image.xpm[c];
      // The first character alone is the key, which holds because each pixel takes one character.
      keys.insert(line[0]);
      // The colour is the last word of the line; it must match the palette's upper-case spelling
      // exactly.
      const std::string value = line.substr(line.rfind(' ') + 1);
      if (value != "None") {
        EXPECT_EQ(kPalette.count(value), 1u) << line;
      }
    }
    EXPECT_LE(colours, 17);  // 16 colours and the transparent mask
    for (int y = 0; y < height; ++y) {
      const std::string row = image.xpm[1 + colours + y];
      ASSERT_EQ(row.size(), static_cast<std::size_t>(width));
      // A pixel whose character has no colour line would have no defined colour.
      for (char p : row) EXPECT_EQ(keys.count(p), 1u) << "row " << y;
    }
  }
}

}  // namespace
}  // namespace kestrum::testing
