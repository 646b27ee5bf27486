// "Save plan…" and "Open plan…" on real Qt widgets (offscreen and on X), through the
// desktop's real file dialogs with the names typed in: a plan saved opens
// again whole, and a refused file changes nothing.
#include "model/plan_file.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "dialog/calculator_dlg.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "tests/dialog_qt/calculator_window_fixture.h"

namespace kestrum::testing {
namespace {

constexpr int kCellCount = kHorizonCount * kResultRowCount;
using Grid = std::array<std::string, kCellCount>;

// Every field's text, every box's and radio button's state.
struct Shown {
  std::array<std::string, 6> fields;
  std::array<bool, 10> boxes;
  Grid grid;
  bool operator==(const Shown&) const = default;
};

constexpr int kFieldIds[] = {IDC_INITIAL_FUNDS, IDC_ANNUAL_EXPENSES, IDC_WITHDRAWAL_RATE,
                             IDC_BOND_YEARS,    IDC_MARGIN_PREMIUM,  IDC_EARLIEST_YEAR};
constexpr int kBoxIds[] = {IDC_LOCK_FUNDS, IDC_LOCK_EXPENSES,   IDC_LOCK_RATE,
                           IDC_USE_MARGIN, IDC_REPLENISH_BONDS, IDC_REPAY_MARGIN};
constexpr int kRadioIds[] = {IDC_PRICE_HIGH, IDC_KEEP_PACE, IDC_HISTORY_1998, IDC_HISTORY_2026};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PlanFileWindowTest : public CalculatorWindowFixture {
 protected:
  void SetUp() override {
    m_folder =
        ::testing::TempDir() + "kestrum-plan-" + std::to_string(QCoreApplication::applicationPid());
    QDir().mkpath(QString::fromStdString(m_folder));
  }
  void TearDown() override { QDir(QString::fromStdString(m_folder)).removeRecursively(); }

  Shown ShownNow() const {
    Shown shown;
    for (int i = 0; i < 6; ++i) {
      shown.fields[i] = Widget<QLineEdit>(kFieldIds[i])->text().toStdString();
    }
    for (int i = 0; i < 6; ++i) shown.boxes[i] = Widget<QCheckBox>(kBoxIds[i])->isChecked();
    for (int i = 0; i < 4; ++i)
      shown.boxes[6 + i] = Widget<QRadioButton>(kRadioIds[i])->isChecked();
    for (int i = 0; i < kCellCount; ++i) {
      shown.grid[i] = Widget<QLabel>(kResultCellIds[i])->text().toStdString();
    }
    return shown;
  }

  void Type(int id, const char* text) {
    QLineEdit* edit = Widget<QLineEdit>(id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }

  std::string m_folder;
};

TEST_F(PlanFileWindowTest, APlanSavedOpensAgainWholeAndARefusedFileChangesNothing) {
  Run([&] {
    EXPECT_EQ(WithoutAccessKey(Widget<QPushButton>(IDC_SAVE_PLAN)->text()),
              QStringLiteral("Save plan\u2026"));
    EXPECT_EQ(WithoutAccessKey(Widget<QPushButton>(IDC_OPEN_PLAN)->text()),
              QStringLiteral("Open plan\u2026"));
    // A plan off every default, made by hand.
    QTest::mouseClick(Widget<QCheckBox>(IDC_LOCK_EXPENSES), Qt::LeftButton);
    Type(IDC_INITIAL_FUNDS, "3000");  // the rate gives way: 1.67%, and the funds $2994
    Type(IDC_BOND_YEARS, "3");
    QTest::mouseClick(Widget<QCheckBox>(IDC_USE_MARGIN), Qt::LeftButton);
    QTest::mouseClick(Widget<QCheckBox>(IDC_REPAY_MARGIN), Qt::LeftButton);
    QTest::mouseClick(Widget<QRadioButton>(IDC_PRICE_HIGH), Qt::LeftButton);
    QTest::mouseClick(Widget<QRadioButton>(IDC_HISTORY_2026), Qt::LeftButton);
    Type(IDC_EARLIEST_YEAR, "1929");
    const Shown saved = ShownNow();
    const PlanFile plan = dlg.GetPlanFile();
    ASSERT_EQ(saved.fields[2], "1.67%");
    ASSERT_TRUE(saved.boxes[1]);

    // A name without an ending takes ".json".
    QString filters;
    EXPECT_EQ(ThroughTheFileDialog(IDC_SAVE_PLAN, m_folder + "/mine", &filters), QString());
    EXPECT_TRUE(filters.contains(QStringLiteral("kestrum plan (*.json)"))) << filters.toStdString();
    const std::string path = m_folder + "/mine.json";
    EXPECT_EQ(FileText(path), PlanFileText(plan));

    // Everything moved again, then the plan opened: all of it comes back.
    QTest::mouseClick(Widget<QRadioButton>(IDC_HISTORY_1998), Qt::LeftButton);
    QTest::mouseClick(Widget<QCheckBox>(IDC_LOCK_EXPENSES), Qt::LeftButton);
    QTest::mouseClick(Widget<QCheckBox>(IDC_USE_MARGIN), Qt::LeftButton);
    QTest::mouseClick(Widget<QRadioButton>(IDC_KEEP_PACE), Qt::LeftButton);
    Type(IDC_ANNUAL_EXPENSES, "70");
    Type(IDC_BOND_YEARS, "5");
    ASSERT_NE(ShownNow(), saved);
    EXPECT_EQ(ThroughTheFileDialog(IDC_OPEN_PLAN, path), QString());
    EXPECT_EQ(ShownNow(), saved);
    // The figures are the file's, to the bit, over the file's history.
    const Checked<PlanFile> read = ReadPlanFile(path);
    ASSERT_TRUE(std::holds_alternative<PlanFile>(read));
    const Plan& kept = std::get<PlanFile>(read).plan;
    for (int k = 0; k < kHorizonCount; ++k) {
      const ResultColumn column =
          FormatResultColumn(*kept.history, kept.settings, 10 * (k + 1), kept.replenishBonds,
                             kept.repayMargin, MoneyStyle::Grouped);
      for (int row = 0; row < kResultRowCount; ++row) {
        EXPECT_EQ(saved.grid[k * kResultRowCount + row], column[row]);
      }
    }

    // A refused file shows its line and leaves the window as it was.
    Type(IDC_BOND_YEARS, "4");
    const Shown before = ShownNow();
    const std::string bad = m_folder + "/bad.json";
    std::ofstream(bad, std::ios::binary)
        << "{\"plan\": {\"initialFunds\": 500,\n \"bondYears\": -1}}";
    EXPECT_EQ(ThroughTheFileDialog(IDC_OPEN_PLAN, bad).toStdString(),
              bad + ":2:15: bondYears: below zero");
    EXPECT_EQ(ShownNow(), before);
  });
}

}  // namespace
}  // namespace kestrum::testing
