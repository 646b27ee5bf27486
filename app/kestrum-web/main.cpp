// kestrum in a web page: the same application object and dialog as the
// desktop's, on the window layer's browser host. The page's script passes
// in its address's query before it starts the program; the dialog opens
// on the plan the query asks for, says what it left out, and tells the
// script each plan it shows, so that the address follows.
#include <string>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "dialog/chart_pane.h"
#include "engine/market_history.h"
#include "model/plan_request.h"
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

class CPageCalculatorDlg final : public CCalculatorDlg {
 public:
  explicit CPageCalculatorDlg(const AddressPlan& address) : m_address(address) {}

  wnd::BOOL OnInitDialog() override {
    CCalculatorDlg::OnInitDialog();
    LoadPlan(m_address.plan);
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
    m_opened = true;
    OnResultsRecalculated();
    return wnd::TRUE;
  }

 protected:
  void OnResultsRecalculated() override {
    if (!m_opened) return;
    const Plan plan = GetPlan();
    const std::string query = QueryOf(plan);
    PagePlanChanged(query.data(), static_cast<int>(query.size()));
    // A file of the person's own has no name a link could give.
    const bool builtIn =
        &*plan.history == &History1871To1998() || &*plan.history == &History1871To2026();
    const std::string note = builtIn ? std::string()
                                     : "The address cannot hold a history file: a link to this "
                                       "page opens on the 1871\u20132026 history.";
    PageAddressNote(note.data(), static_cast<int>(note.size()));
  }

 private:
  AddressPlan m_address;
  bool m_opened = false;
};

class CPageCalculatorApp final : public CCalculatorApp {
 public:
  wnd::BOOL InitInstance() override {
    CPageCalculatorDlg dlg(PlanFromQuery(m_query));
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
