// kestrum in a web page: the same application object and dialog as the
// desktop's, on the window layer's browser host. The page's script passes
// in its address's query before it starts the program; the dialog opens
// on the plan the query asks for, says what it left out, and tells the
// script each plan it shows, so that the address follows.
#include <string>
#include <string_view>
#include <vector>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "dialog/chart_pane.h"
#include "engine/market_history.h"
#include "model/plan_request.h"
#include "res/resource.h"
#include "web_exports.h"
#include "wnd/web/web_window_host.h"

#define KESTRUM_PAGE_IMPORT(name) __attribute__((import_module("kestrum_page"), import_name(name)))

extern "C" {
// The query that gives the plan shown, for the address.
KESTRUM_PAGE_IMPORT("plan_changed") void PagePlanChanged(const char* query, int length);
// One line for a value of the address that was left out.
KESTRUM_PAGE_IMPORT("address_ignored") void PageAddressIgnored(const char* line, int length);
// What the address cannot hold of the plan shown, or nothing.
KESTRUM_PAGE_IMPORT("address_note") void PageAddressNote(const char* line, int length);
}

namespace kestrum::web {
namespace {

// What the address holds of the view beside the plan: the Lock boxes (as
// they differ from the opening's, the funds' ticked), the charted horizon
// and start-year dollars: "no-lock-funds&lock-expenses&years=40&real".
struct AddressView {
  bool lockFunds = true;
  bool lockExpenses = false;
  bool lockRate = false;
  int years = 30;
  bool real = false;
  std::vector<std::string> ignored;  // lines for what was left out
};

constexpr int kLockIds[] = {IDC_LOCK_FUNDS, IDC_LOCK_EXPENSES, IDC_LOCK_RATE};

// Takes the view's names out of the query; the rest is the plan's.
AddressView TakeView(std::string& query) {
  AddressView view;
  std::string rest;
  std::string_view q = query;
  if (!q.empty() && q.front() == '?') q.remove_prefix(1);
  while (!q.empty()) {
    const std::size_t end = q.find('&');
    const std::string_view pair = q.substr(0, end);
    q = end == std::string_view::npos ? std::string_view() : q.substr(end + 1);
    const std::size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    if (name == "no-lock-funds") {
      view.lockFunds = false;
    } else if (name == "lock-expenses") {
      view.lockExpenses = true;
    } else if (name == "lock-rate") {
      view.lockRate = true;
    } else if (name == "real") {
      view.real = true;
    } else if (name == "years") {
      if (value == "10" || value == "20" || value == "30" || value == "40" || value == "50") {
        view.years = std::stoi(std::string(value));
      } else {
        view.ignored.push_back("Left out of the address: years: \"" + std::string(value) +
                               "\" is not 10, 20, 30, 40 or 50");
      }
    } else {
      if (!rest.empty()) rest += '&';
      rest += pair;
    }
  }
  query = rest;
  return view;
}

class CPageCalculatorDlg final : public CCalculatorDlg {
 public:
  CPageCalculatorDlg(const AddressPlan& address, AddressView view)
      : m_address(address), m_view(std::move(view)) {}

  wnd::BOOL OnInitDialog() override {
    CCalculatorDlg::OnInitDialog();
    LoadPlan(m_address.plan);
    ShowView();
    for (const Refusal& r : m_address.ignored) {
      // The address names the options without kestrum-cli's "--".
      std::string line = "Left out of the address: ";
      for (std::size_t i = 0; i < r.message.size(); ++i) {
        if (r.message.compare(i, 2, "--") == 0) {
          ++i;
        } else {
          line += r.message[i];
        }
      }
      PageAddressIgnored(line.data(), static_cast<int>(line.size()));
    }
    for (const std::string& line : m_view.ignored) {
      PageAddressIgnored(line.data(), static_cast<int>(line.size()));
    }
    m_opened = true;
    OnResultsRecalculated();
    return wnd::TRUE;
  }

 protected:
  // A Lock box, a horizon or start-year dollars changes no result, but the
  // view the address holds.
  wnd::LRESULT WindowProc(wnd::UINT message, wnd::WPARAM wParam, wnd::LPARAM lParam) override {
    const wnd::LRESULT result = CCalculatorDlg::WindowProc(message, wParam, lParam);
    if (message == wnd::WM_COMMAND && wnd::HIWORD(wParam) == wnd::BN_CLICKED && m_opened) {
      const int id = static_cast<int>(wnd::LOWORD(wParam));
      if (id == IDC_LOCK_FUNDS || id == IDC_LOCK_EXPENSES || id == IDC_LOCK_RATE ||
          id == IDC_REAL_DOLLARS || (id >= IDC_CHART_HORIZON_10 && id < IDC_CHART_HORIZON_10 + 5)) {
        WriteAddress();
      }
    }
    return result;
  }

  void OnResultsRecalculated() override {
    if (!m_opened) return;
    const Plan plan = GetPlan();
    WriteAddress();
    // A file of the person's own has no name a link could give.
    const bool builtIn =
        &*plan.history == &History1871To1998() || &*plan.history == &History1871To2026();
    const std::string note = builtIn ? std::string()
                                     : "The address cannot hold a history file: a link to this "
                                       "page opens on the 1871\u20132026 history.";
    PageAddressNote(note.data(), static_cast<int>(note.size()));
  }

 private:
  bool Checked(int id) const {
    return wnd::SendMessage(wnd::GetDlgItem(m_hWnd, id), wnd::BM_GETCHECK) == wnd::BST_CHECKED;
  }

  // The address's view on the dialog: the boxes set as a person's clicks
  // set them, the horizon clicked.
  void ShowView() {
    const bool locks[] = {m_view.lockFunds, m_view.lockExpenses, m_view.lockRate};
    for (int k = 0; k < 3; ++k) {
      if (Checked(kLockIds[k]) != locks[k]) {
        wnd::SendMessage(wnd::GetDlgItem(m_hWnd, kLockIds[k]), wnd::BM_CLICK);
      }
    }
    if (Checked(IDC_REAL_DOLLARS) != m_view.real) {
      wnd::SendMessage(wnd::GetDlgItem(m_hWnd, IDC_REAL_DOLLARS), wnd::BM_CLICK);
    }
    const int horizon = IDC_CHART_HORIZON_10 + m_view.years / 10 - 1;
    if (!Checked(horizon)) wnd::SendMessage(wnd::GetDlgItem(m_hWnd, horizon), wnd::BM_CLICK);
  }

  // The plan's query, then the view as it differs from the opening's.
  void WriteAddress() {
    std::string query = QueryOf(GetPlan());
    const auto add = [&](const std::string& part) {
      if (!query.empty()) query += '&';
      query += part;
    };
    if (!Checked(IDC_LOCK_FUNDS)) add("no-lock-funds");
    if (Checked(IDC_LOCK_EXPENSES)) add("lock-expenses");
    if (Checked(IDC_LOCK_RATE)) add("lock-rate");
    for (int k = 0; k < 5; ++k) {
      if (Checked(IDC_CHART_HORIZON_10 + k) && k != 2) add("years=" + std::to_string(10 * (k + 1)));
    }
    if (Checked(IDC_REAL_DOLLARS)) add("real");
    PagePlanChanged(query.data(), static_cast<int>(query.size()));
  }

  AddressPlan m_address;
  AddressView m_view;
  bool m_opened = false;
};

class CPageCalculatorApp final : public CCalculatorApp {
 public:
  wnd::BOOL InitInstance() override {
    std::string query = m_query;
    AddressView view = TakeView(query);
    CPageCalculatorDlg dlg(PlanFromQuery(query), std::move(view));
    m_pMainWnd = &dlg;
    m_dialog = &dlg;
    dlg.DoModal();
    m_dialog = nullptr;
    return wnd::FALSE;
  }

  std::string m_query;
  CPageCalculatorDlg* m_dialog = nullptr;
};

CPageCalculatorApp theApp;

}  // namespace

// The address's query ("funds=2000&rate=4"), before the program starts.
extern "C" KESTRUM_WEB_EXPORT("kestrum_set_address") void KestrumSetAddress(const char* query,
                                                                            int length) {
  theApp.m_query.assign(query, static_cast<std::size_t>(length));
}

// The calculator dialog while it is open, for the figures the page shows.
CCalculatorDlg* OpenCalculator() { return theApp.m_dialog; }

}  // namespace kestrum::web
