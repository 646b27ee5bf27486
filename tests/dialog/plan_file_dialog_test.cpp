// "Open plan…" in the windowless calculator: a plan file replaces every
// field, box, Lock and the history choice at once and recomputes once; a
// refused one is shown in a message box and changes nothing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#if !defined(__wasi__)
#include <filesystem>
#include <fstream>
#endif

#include "dialog/calculator_dlg.h"
#include "model/plan_file.h"
#include "tests/dialog/dialog_fixture.h"

namespace kestrum::testing {
namespace {

// The page's WebAssembly build opens its files through the browser: these
// run on Linux and Windows.
#if !defined(__wasi__)

namespace fs = std::filesystem;

constexpr int kBoxIds[] = {IDC_LOCK_FUNDS,      IDC_LOCK_EXPENSES, IDC_LOCK_RATE,  IDC_USE_MARGIN,
                           IDC_REPLENISH_BONDS, IDC_REPAY_MARGIN,  IDC_PRICE_HIGH, IDC_KEEP_PACE,
                           IDC_HISTORY_1998,    IDC_HISTORY_2026};

class PlanFileDialogTest : public CalculatorDialogTest {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() /
               ("kestrum-dialog-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // What the window shows: every field's text, then every box's state and
  // the grid. A field a person typed in shows the text typed; fields
  // stands for the calculator's own texts instead.
  static std::vector<std::string> Shown(wnd::HWND hDlg,
                                        const CalculatorSettings* fields = nullptr) {
    std::vector<std::string> shown;
    for (const auto& [id, field] : kFieldControls) {
      shown.push_back(fields ? FieldText(*fields, field) : Text(hDlg, id));
    }
    for (const int id : kBoxIds) shown.push_back(std::to_string(Check(hDlg, id)));
    for (const std::string& cell : ShownGrid(hDlg)) shown.push_back(cell);
    return shown;
  }

  fs::path m_folder;
};

TEST_F(PlanFileDialogTest, OpeningReplacesEverythingAtOnceAndRecomputesOnce) {
  const std::string path = (m_folder / "kept.json").string();
  std::vector<std::string> kept;
  PlanFile keptPlan;
  WhileOpen([&](wnd::HWND hDlg) {
    if (Check(hDlg, IDC_LOCK_FUNDS) != wnd::BST_CHECKED) Click(hDlg, IDC_LOCK_FUNDS);
    Type(hDlg, IDC_ANNUAL_EXPENSES, "61");  // the rate gives way
    Type(hDlg, IDC_MARGIN_PREMIUM, "1.5");
    Click(hDlg, IDC_REPLENISH_BONDS);
    Click(hDlg, IDC_PRICE_HIGH);
    Click(hDlg, IDC_HISTORY_2026);
    Type(hDlg, IDC_EARLIEST_YEAR, "1900");
    kept = Shown(hDlg, &dlg.GetSettings());
    keptPlan = dlg.GetPlanFile();
    EXPECT_TRUE(keptPlan.locks.initialFunds);
    std::string reason;
    ASSERT_TRUE(dlg.SavePlanFile(path, &reason)) << reason;
  });
  // Another calculator, moved off the starting plan, opens the file.
  CCalculatorDlg other;
  host.SetOpenFileAnswer(path);
  host.SetModalScript([&](wnd::HWND hDlg) {
    wnd::user::Click(wnd::GetDlgItem(hDlg, IDC_LOCK_RATE));
    wnd::user::Click(wnd::GetDlgItem(hDlg, IDC_LOCK_FUNDS));
    wnd::user::EditText(wnd::GetDlgItem(hDlg, IDC_BOND_YEARS), "7");
    host.Clear();
    wnd::user::Click(wnd::GetDlgItem(hDlg, IDC_OPEN_PLAN));
    EXPECT_TRUE(host.MessageBoxTexts().empty());
    EXPECT_EQ(host.recalculations.size(), 1u) << "one recalculation for the whole plan";
    EXPECT_EQ(Shown(hDlg), kept);
    const PlanFile opened = other.GetPlanFile();
    EXPECT_EQ(opened.locks, keptPlan.locks);
    EXPECT_EQ(PlanFileText(opened), PlanFileText(keptPlan));
    wnd::user::Close(hDlg);
  });
  ASSERT_EQ(other.DoModal(), wnd::IDCANCEL);
}

// The command line's plan file (kestrum --plan) opens with its Locks.
TEST_F(PlanFileDialogTest, AStartPlanComesWithItsLocks) {
  PlanFile start = StartingPlanFile();
  start.plan.settings.m_bondYears = 4;
  start.locks = {false, true, true};
  dlg.SetStartPlan(start);
  WhileOpen([&](wnd::HWND hDlg) {
    EXPECT_EQ(Check(hDlg, IDC_LOCK_FUNDS), wnd::BST_UNCHECKED);
    EXPECT_EQ(Check(hDlg, IDC_LOCK_RATE), wnd::BST_CHECKED);
    EXPECT_EQ(Check(hDlg, IDC_LOCK_EXPENSES), wnd::BST_CHECKED);
    EXPECT_EQ(Text(hDlg, IDC_BOND_YEARS), "4");
    EXPECT_EQ(dlg.GetPlanFile().locks, start.locks);
  });
}

TEST_F(PlanFileDialogTest, ARefusedFileIsShownAndChangesNothing) {
  const std::string path = (m_folder / "bad.json").string();
  std::ofstream(path, std::ios::binary) << "{\"plan\": {\"bondYears\": 4, \"useMargin\": 0}}";
  host.SetOpenFileAnswer(path);
  WhileOpen([&](wnd::HWND hDlg) {
    Type(hDlg, IDC_BOND_YEARS, "3");
    const std::vector<std::string> before = Shown(hDlg);
    host.Clear();
    Click(hDlg, IDC_OPEN_PLAN);
    ASSERT_EQ(host.MessageBoxTexts().size(), 1u);
    EXPECT_EQ(host.MessageBoxTexts().front(), path + ":1:40: useMargin: not true or false");
    EXPECT_TRUE(host.recalculations.empty());
    EXPECT_EQ(Shown(hDlg), before);
  });
}

TEST_F(PlanFileDialogTest, ASaveThatFailsSaysWhy) {
  WhileOpen([&](wnd::HWND) {
    std::string reason;
    EXPECT_FALSE(dlg.SavePlanFile((m_folder / "no" / "such" / "plan.json").string(), &reason));
    EXPECT_FALSE(reason.empty());
  });
}

#endif  // !defined(__wasi__)

}  // namespace
}  // namespace kestrum::testing
