// Runs the calculator dialog with no display and records what it does:
// every recalculation (the two rebalancing boxes as it found them and the
// fifty texts it wrote) and every text written into an input field.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "model/result_column.h"
#include "res/resource.h"
#include "tests/dialog/field_controls.h"
#include "wnd/headless_host.h"

namespace kestrum::testing {

inline constexpr int kCellCount = kHorizonCount * kResultRowCount;

struct Recalculation {
  bool replenishBonds = false;
  bool repayMargin = false;
  std::array<std::string, kCellCount> cells;  // in kResultCellIds order
  std::array<bool, kCellCount> written{};
  int cellsWritten = 0;
  bool AllWritten() const {
    for (bool w : written) {
      if (!w) return false;
    }
    return true;
  }
};

struct FieldWrite {
  int id;
  std::string text;
  friend bool operator==(const FieldWrite&, const FieldWrite&) = default;
};

inline int CellIndex(int id) {
  for (int i = 0; i < kCellCount; ++i) {
    if (kResultCellIds[i] == id) return i;
  }
  return -1;
}

class CRecordingHost : public wnd::CHeadlessHost {
 public:
  std::vector<Recalculation> recalculations;
  std::vector<FieldWrite> fieldWrites;
  std::vector<int> checkReads;  // IDs of the boxes read with BM_GETCHECK

  void Clear() {
    recalculations.clear();
    fieldWrites.clear();
    checkReads.clear();
  }

  void OnMessageSent(const wnd::MSG& msg) override {
    wnd::CHeadlessHost::OnMessageSent(msg);
    const int id = wnd::GetDlgCtrlID(msg.hwnd);
    if (msg.message == wnd::BM_GETCHECK) checkReads.push_back(id);
    if (msg.message != wnd::WM_SETTEXT || !msg.hwnd->parent) return;
    const std::string text = reinterpret_cast<const char*>(msg.lParam);
    const int cell = CellIndex(id);
    if (cell < 0) {
      fieldWrites.push_back({id, text});
      return;
    }
    // A recalculation writes the 10-year survival cell first.
    if (cell == 0) {
      const wnd::HWND hDlg = msg.hwnd->parent;
      Recalculation r;
      r.replenishBonds = SendCheck(hDlg, IDC_REPLENISH_BONDS);
      r.repayMargin = SendCheck(hDlg, IDC_REPAY_MARGIN);
      recalculations.push_back(r);
    }
    if (recalculations.empty()) return;
    recalculations.back().cells[static_cast<std::size_t>(cell)] = text;
    recalculations.back().written[static_cast<std::size_t>(cell)] = true;
    ++recalculations.back().cellsWritten;
  }

 private:
  static bool SendCheck(wnd::HWND hDlg, int id) {
    // Read the state directly, not by a message that would be recorded.
    return wnd::GetDlgItem(hDlg, id)->checkState == wnd::BST_CHECKED;
  }
};

// Opens the calculator, clears the records of its opening, runs the body
// with the dialog open, then presses Esc.
class CalculatorDialogTest : public ::testing::Test {
 protected:
  // The figures these tests check are of 1871-1998, the History choice's
  // first; the calculator starts on the longer history unless told.
  CalculatorDialogTest() { dlg.SetStartHistory(BuiltIn(BuiltInHistory::To1998)); }

  void WhileOpen(const std::function<void(wnd::HWND hDlg)>& body, bool keepOpening = false) {
    host.SetModalScript([&](wnd::HWND hDlg) {
      if (!keepOpening) host.Clear();
      body(hDlg);
      wnd::user::Close(hDlg);
    });
    ASSERT_EQ(dlg.DoModal(), wnd::IDCANCEL);
  }

  static std::string Text(wnd::HWND hDlg, int id) {
    return wnd::GetWindowText(wnd::GetDlgItem(hDlg, id));
  }
  static int Check(wnd::HWND hDlg, int id) {
    return static_cast<int>(wnd::SendMessage(wnd::GetDlgItem(hDlg, id), wnd::BM_GETCHECK));
  }
  // A person's acts, each followed by the check that every field shows the
  // plan in use or is marked as refused.
  void Type(wnd::HWND hDlg, int id, const std::string& text) {
    wnd::user::EditText(wnd::GetDlgItem(hDlg, id), text);
    ExpectFieldsShowThePlan(hDlg);
  }
  void Click(wnd::HWND hDlg, int id) {
    wnd::user::Click(wnd::GetDlgItem(hDlg, id));
    ExpectFieldsShowThePlan(hDlg);
  }
  void ExpectFieldsShowThePlan(wnd::HWND hDlg) const {
    for (const auto& [id, field] : kFieldControls) {
      const wnd::HWND edit = wnd::GetDlgItem(hDlg, id);
      if (!edit->refusalNote.empty()) continue;
      EXPECT_TRUE(ShowsValueInUse(dlg.GetSettings(), field, edit->text))
          << "field " << id << " shows \"" << edit->text << "\" unmarked";
    }
  }
  // The grid as the window shows it now.
  static std::array<std::string, kCellCount> ShownGrid(wnd::HWND hDlg) {
    std::array<std::string, kCellCount> grid;
    for (int i = 0; i < kCellCount; ++i) grid[i] = Text(hDlg, kResultCellIds[i]);
    return grid;
  }

  CRecordingHost host;
  CCalculatorApp app;
  CCalculatorDlg dlg;
};

}  // namespace kestrum::testing
