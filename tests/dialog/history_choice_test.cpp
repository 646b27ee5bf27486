// The history choice above the chart: each choice recomputes the grid, the
// chart and the path list over its history at once; a history file becomes
// a third choice, and a refused one changes nothing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#if !defined(__wasi__)
#include <filesystem>
#include <fstream>
#endif

#include "chart/chart_paths.h"
#include "dialog/calculator_dlg.h"
#include "tests/dialog/dialog_fixture.h"
#include "wnd/accessibility.h"

namespace kestrum::testing {
namespace {

using Grid = std::array<std::string, kCellCount>;

// The grid the model computes over the history for the dialog's settings
// and both rebalancing boxes checked, as they are at start-up.
Grid ModelGrid(const MarketHistory& history, const CalculatorSettings& settings) {
  Grid grid;
  for (int k = 0; k < kHorizonCount; ++k) {
    const ResultColumn column = FormatResultColumn(
        history, settings, kFirstHorizon + kHorizonStep * k, true, true, MoneyStyle::Grouped);
    for (int row = 0; row < kResultRowCount; ++row) {
      grid[static_cast<std::size_t>(k * kResultRowCount + row)] =
          column[static_cast<std::size_t>(row)];
    }
  }
  return grid;
}

class HistoryChoiceTest : public CalculatorDialogTest {};

TEST_F(HistoryChoiceTest, EachBuiltInChoiceRecomputesTheGridOverItsHistory) {
  WhileOpen([&](wnd::HWND hDlg) {
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_1998), wnd::BST_CHECKED);
    EXPECT_EQ(Text(hDlg, IDC_HISTORY_1998), "1871\u20131998");
    EXPECT_EQ(Text(hDlg, IDC_HISTORY_2026), "1871\u20132026");
    EXPECT_FALSE(wnd::GetDlgItem(hDlg, IDC_HISTORY_FILE)->IsVisible());
    const Grid grid1998 = ShownGrid(hDlg);
    EXPECT_EQ(grid1998, ModelGrid(History1871To1998(), dlg.GetSettings()));

    Click(hDlg, IDC_HISTORY_2026);
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_2026), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_1998), wnd::BST_UNCHECKED);
    EXPECT_EQ(host.recalculations.size(), 1u);
    const Grid grid2026 = ShownGrid(hDlg);
    EXPECT_EQ(grid2026, ModelGrid(History1871To2026(), dlg.GetSettings()));
    EXPECT_NE(grid2026, grid1998);
    EXPECT_EQ(grid2026[4 * kResultRowCount], "76%");
    // The chart follows: 125 start years at 30 years.
    const auto* pane = static_cast<const CChartPane*>(wnd::GetDlgItem(hDlg, IDC_CHART)->attached);
    EXPECT_EQ(pane->GetPaths().PathCount(), 125);

    Click(hDlg, IDC_HISTORY_1998);
    EXPECT_EQ(ShownGrid(hDlg), grid1998);
    EXPECT_EQ(pane->GetPaths().PathCount(), 97);
    EXPECT_TRUE(host.fieldWrites.empty());
  });
}

// The page's WebAssembly build has no files: the choice of a history file
// runs on Linux and Windows.
#if !defined(__wasi__)

namespace fs = std::filesystem;

class HistoryFileChoiceTest : public CalculatorDialogTest {
 protected:
  void SetUp() override {
    // Named after the test and a number of this run's own, so that two
    // builds' suites running at once never share one.
    m_folder = fs::temp_directory_path() /
               ("kestrum-dialog-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // A history of `years` rows from firstYear.
  std::string WriteHistory(const std::string& name, int firstYear, int years) const {
    std::string text = "year,price,dividend,cpi,rate\n";
    for (int i = 0; i < years; ++i) {
      text += std::to_string(firstYear + i) + "," + std::to_string(20 + (i * 7) % 11) + ",0.6," +
              std::to_string(100 + i) + ",3.5\n";
    }
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path m_folder;
};

// The earliest year a person typed stays; one that stood at the history's
// first year follows the new history's first year, written into its field.
TEST_F(HistoryFileChoiceTest, AHistoryFileIsTheThirdChoiceAndMovesTheEarliestYear) {
  const std::string file = WriteHistory("mine.csv", 1950, 40);
  host.SetOpenFileAnswer(file);
  WhileOpen([&](wnd::HWND hDlg) {
    Click(hDlg, IDC_OPEN_HISTORY);
    EXPECT_TRUE(host.MessageBoxTexts().empty());
    const wnd::HWND choice = wnd::GetDlgItem(hDlg, IDC_HISTORY_FILE);
    EXPECT_TRUE(choice->IsVisible());
    EXPECT_EQ(Text(hDlg, IDC_HISTORY_FILE), "mine.csv");
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_FILE), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_1998), wnd::BST_UNCHECKED);
    // A name, which the host elides in its middle where it does not fit;
    // the tooltip gives the file's whole path first.
    EXPECT_TRUE(choice->nameText);
    EXPECT_EQ(wnd::GetToolTipText(choice).rfind(file + "\n\n", 0), 0u)
        << wnd::GetToolTipText(choice);
    EXPECT_EQ(Text(hDlg, IDC_EARLIEST_YEAR), "1950");
    EXPECT_EQ(dlg.GetSettings().m_earliestYear, 1950);
    EXPECT_EQ(dlg.GetHistory().name, "mine.csv");
    const Grid mine = ShownGrid(hDlg);
    EXPECT_EQ(mine, ModelGrid(*dlg.GetHistory(), dlg.GetSettings()));
    // 40 rows from 1950: 29 ten-year start years, none of 40 or 50.
    EXPECT_EQ(mine[0].empty(), false);
    EXPECT_TRUE(mine[3 * kResultRowCount].empty());
    EXPECT_TRUE(mine[4 * kResultRowCount].empty());

    // Before its first year the earliest year is refused, as before 1871.
    host.Clear();
    Type(hDlg, IDC_EARLIEST_YEAR, "1949");
    EXPECT_EQ(dlg.GetSettings().m_earliestYear, 1950);
    EXPECT_TRUE(host.recalculations.empty());
    Type(hDlg, IDC_EARLIEST_YEAR, "1955");
    EXPECT_EQ(dlg.GetSettings().m_earliestYear, 1955);

    // Back to a built-in history: 1955 is a year the person chose, and stays.
    Click(hDlg, IDC_HISTORY_2026);
    EXPECT_EQ(Text(hDlg, IDC_EARLIEST_YEAR), "1955");
    EXPECT_EQ(ShownGrid(hDlg), ModelGrid(History1871To2026(), dlg.GetSettings()));
    Click(hDlg, IDC_HISTORY_FILE);
    EXPECT_EQ(ShownGrid(hDlg), ModelGrid(*dlg.GetHistory(), dlg.GetSettings()));
    EXPECT_EQ(dlg.GetHistory().name, "mine.csv");
  });
}

TEST_F(HistoryFileChoiceTest, ARefusedFileIsShownAndChangesNothing) {
  const fs::path broken = m_folder / "broken.csv";
  std::ofstream(broken) << "year,price,dividend,cpi,rate\n1950,10,0,100,3\n";
  host.SetOpenFileAnswer(broken.string());
  WhileOpen([&](wnd::HWND hDlg) {
    Click(hDlg, IDC_HISTORY_2026);
    const Grid before = ShownGrid(hDlg);
    host.Clear();
    Click(hDlg, IDC_OPEN_HISTORY);
    ASSERT_EQ(host.MessageBoxTexts().size(), 1u);
    EXPECT_EQ(host.MessageBoxTexts().front(),
              broken.string() + ": 1 row; a history needs at least 12");
    EXPECT_TRUE(host.recalculations.empty());
    EXPECT_EQ(ShownGrid(hDlg), before);
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_2026), wnd::BST_CHECKED);
    EXPECT_FALSE(wnd::GetDlgItem(hDlg, IDC_HISTORY_FILE)->IsVisible());
  });
}

TEST_F(HistoryChoiceTest, ACancelledOpenChangesNothing) {
  WhileOpen([&](wnd::HWND hDlg) {
    Click(hDlg, IDC_OPEN_HISTORY);
    EXPECT_TRUE(host.recalculations.empty());
    EXPECT_TRUE(host.MessageBoxTexts().empty());
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_1998), wnd::BST_CHECKED);
  });
}

TEST_F(HistoryChoiceTest, StartsWithTheHistoryItIsGiven) {
  dlg.SetStartHistory(BuiltIn(BuiltInHistory::To2026));
  WhileOpen([&](wnd::HWND hDlg) {
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_2026), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_1998), wnd::BST_UNCHECKED);
    EXPECT_EQ(ShownGrid(hDlg), ModelGrid(History1871To2026(), dlg.GetSettings()));
  });
}

TEST_F(HistoryFileChoiceTest, StartsWithAFilesHistoryAsItsThirdChoice) {
  ASSERT_TRUE(dlg.OpenHistoryFile(WriteHistory("start.csv", 1900, 60)));
  WhileOpen([&](wnd::HWND hDlg) {
    EXPECT_EQ(Check(hDlg, IDC_HISTORY_FILE), wnd::BST_CHECKED);
    EXPECT_EQ(Text(hDlg, IDC_HISTORY_FILE), "start.csv");
    EXPECT_EQ(Text(hDlg, IDC_EARLIEST_YEAR), "1900");
    EXPECT_EQ(ShownGrid(hDlg), ModelGrid(*dlg.GetHistory(), dlg.GetSettings()));
  });
}

#endif  // !defined(__wasi__)

}  // namespace
}  // namespace kestrum::testing
