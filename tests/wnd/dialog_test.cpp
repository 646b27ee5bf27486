// The modal dialog's life: creation from the template, the opening
// exchange, Tab between tab stops, how Enter, Esc and the close box end it,
// and the geometry arithmetic of dialog units.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "res/resource.h"
#include "res/resource_data.h"
#include "tests/wnd/test_dialog.h"
#include "wnd/headless_host.h"
#include "wnd/help_dlg.h"
#include "wnd/paint_dc.h"
#include "wnd/win_app.h"

namespace kestrum::wnd::testing {
namespace {

TEST(DoModal, CreatesEveryControlInTemplateOrderBeforeOnInitDialog) {
  CHeadlessHost host;
  CTestDlg dlg;
  host.SetModalScript([&](HWND hDlg) {
    ASSERT_EQ(hDlg->children.size(), std::size(kTestItems));
    for (std::size_t i = 0; i < std::size(kTestItems); ++i) {
      const res::DialogItemTemplate& item = kTestItems[i];
      const Window& w = *hDlg->children[i];
      SCOPED_TRACE(item.idName + std::string(" #") + std::to_string(i));
      EXPECT_EQ(w.id, item.id);
      EXPECT_EQ(w.text, item.text);
      EXPECT_EQ(w.style, item.style);
      EXPECT_EQ(w.dialogUnits, (RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}));
      // 6 x 13 base units: x * 6 / 4 and y * 13 / 8, rounded.
      EXPECT_EQ(w.rect.left, MulDiv(item.x, 6, 4));
      EXPECT_EQ(w.rect.bottom, MulDiv(item.y + item.cy, 13, 8));
    }
    EXPECT_TRUE(hDlg->IsVisible());
    EXPECT_EQ(hDlg->text, "Test");
    RECT client;
    GetClientRect(hDlg, &client);
    EXPECT_EQ(client, (RECT{0, 0, 240, 146}));  // 160 x 90 units
    user::PressKey(hDlg, VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_FALSE(dlg.log.empty());
  EXPECT_EQ(dlg.log.front(), "init 1");  // members bound when OnInitDialog ran
  EXPECT_EQ(host.ModalLoopsRun(), 1);
}

TEST(DoModal, FocusStartsOnTheFirstTabStop) {
  CHeadlessHost host;
  CTestDlg dlg;
  host.SetModalScript([&](HWND hDlg) {
    EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, kIdEditA));
    user::PressKey(hDlg, VK_ESCAPE);
  });
  dlg.DoModal();
}

struct EndCase {
  const char* name;
  void (*end)(HWND hDlg);
  INT_PTR result;
  int exchanges;  // the opening exchange, plus OnOK's
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

const EndCase kEndCases[] = {
    {"Enter", [](HWND h) { user::PressKey(h, VK_RETURN); }, IDOK, 2},
    {"EnterInACheckBox",
     [](HWND h) {
       user::Focus(GetDlgItem(h, kIdCheck));
       user::PressKey(h, VK_RETURN);
     },
     IDOK, 2},
    {"Escape", [](HWND h) { user::PressKey(h, VK_ESCAPE); }, IDCANCEL, 1},
    {"CloseBox", [](HWND h) { user::Close(h); }, IDCANCEL, 1},
    {"NobodyEndsIt", [](HWND) {}, -1, 1},
};

class EndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndTest, EndsWithItsCode) {
  CHeadlessHost host;
  CTestDlg dlg;
  HWND bound = nullptr;
  host.SetModalScript([&](HWND hDlg) {
    bound = dlg.m_editA.m_hWnd;
    GetParam().end(hDlg);
    // The second exchange found every member bound and changed nothing.
    EXPECT_EQ(dlg.m_editA.m_hWnd, bound);
  });
  EXPECT_EQ(dlg.DoModal(), GetParam().result);
  EXPECT_EQ(dlg.exchanges, GetParam().exchanges);
  // The window is gone and the members are free for another run.
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_editA.m_hWnd, nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The program's main window: Enter and Esc end it in no control, as a person
// presses them after typing a number or to close what is not open; the
// close box and the quit key do.
struct MainWindowKey {
  const char* name;
  void (*press)(HWND hDlg);
  bool ends;
};

const MainWindowKey kMainWindowKeys[] = {
    {"EnterInAnEdit", [](HWND h) { user::PressKey(h, VK_RETURN); }, false},
    {"EnterInACheckBox",
     [](HWND h) {
       user::Focus(GetDlgItem(h, kIdCheck));
       user::PressKey(h, VK_RETURN);
     },
     false},
    {"EscapeInAnEdit", [](HWND h) { user::PressKey(h, VK_ESCAPE); }, false},
    {"EscapeOnARadio",
     [](HWND h) {
       user::Focus(GetDlgItem(h, kIdRadio1));
       user::PressKey(h, VK_ESCAPE);
     },
     false},
    {"CloseBox", [](HWND h) { user::Close(h); }, true},
    {"QuitKey", [](HWND) { EXPECT_TRUE(user::Quit()); }, true},
};

TEST(MainWindow, OnlyTheCloseBoxAndTheQuitKeyEndIt) {
  for (const MainWindowKey& key : kMainWindowKeys) {
    SCOPED_TRACE(key.name);
    CHeadlessHost host;
    CWinApp app;
    CTestDlg dlg;
    app.m_pMainWnd = &dlg;
    bool ended = false;
    host.SetModalScript([&](HWND hDlg) {
      key.press(hDlg);
      ended = host.ModalLoopEnded();
      if (!ended) user::Close(hDlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ended, key.ends);
    EXPECT_EQ(dlg.exchanges, 1) << "no OnOK";
  }
  // Without a main window the quit key has nothing to close.
  EXPECT_FALSE(user::Quit());
}

TEST(DoModal, RunsAgainAfterEnding) {
  CHeadlessHost host;
  CTestDlg dlg;
  host.SetModalScript([](HWND h) { user::PressKey(h, VK_RETURN); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.exchanges, 4);
}

TEST(DoModal, AMissingControlEndsTheDialogBeforeItShows) {
  CHeadlessHost host;
  CTestDlg dlg;
  dlg.bindMissingControl = true;
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_EQ(host.ModalLoopsRun(), 0);
}

TEST(DoModal, AnUnknownTemplateMakesNoWindow) {
  CHeadlessHost host;
  CDialog dlg(12345);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_EQ(host.ModalLoopsRun(), 0);
}

TEST(TabOrder, VisitsEnabledTabStopsInTemplateOrderAndNeverRadiosOrStatics) {
  CHeadlessHost host;
  CTestDlg dlg;
  std::vector<int> forward, backward;
  host.SetModalScript([&](HWND hDlg) {
    for (int i = 0; i < 5; ++i) {
      user::PressKey(hDlg, VK_TAB);
      forward.push_back(GetDlgCtrlID(GetFocus()));
    }
    for (int i = 0; i < 5; ++i) {
      user::PressKey(hDlg, VK_TAB, true);
      backward.push_back(GetDlgCtrlID(GetFocus()));
    }
    // From a radio that the user clicked, Tab goes to the next tab stop.
    user::Click(GetDlgItem(hDlg, kIdRadio2));
    user::PressKey(hDlg, VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kIdCheck);
    user::PressKey(hDlg, VK_ESCAPE);
  });
  dlg.DoModal();
  // From A: B, the two boxes, round to A; the disabled edit is skipped.
  EXPECT_EQ(forward, (std::vector<int>{kIdEditB, kIdCheck, kIdCheckUnmapped, kIdEditA, kIdEditB}));
  EXPECT_EQ(backward, (std::vector<int>{kIdEditA, kIdCheckUnmapped, kIdCheck, kIdEditB, kIdEditA}));
}

TEST(Geometry, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {69, 7, 4, 121},  // 120.75
      {6, 7, 4, 11},    // 10.5
      {-6, 7, 4, -11},  // -10.5
      {5, 7, 4, 9},     // 8.75
      {27, 13, 8, 44},  // 43.875
      {1, 1, 0, -1},    // no quotient
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + "*" + std::to_string(c.numerator) + "/" +
                 std::to_string(c.denominator));
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
  }
}

TEST(Geometry, MapDialogRectScalesCornersNotSizes) {
  // 7 x 13 base units: a box at x 1, 1 wide, rounds each corner on its own.
  RECT r{1, 1, 2, 9};
  MapDialogRect({7, 13}, &r);
  EXPECT_EQ(r, (RECT{2, 2, 4, 15}));
}

// Minimized painting with the calculator's arithmetic on a bare dialog.
class CIconDlg : public CTestDlg {
 public:
  HICON m_hIcon = LoadIcon(128);

 protected:
  void OnPaint() {
    if (!IsIconic()) {
      CDialog::OnPaint();
      return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    dc.DrawIcon((rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIconDlg, CTestDlg)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Painting, OnlyTheMinimizedWindowPaintsItsIcon) {
  CHeadlessHost host;
  CIconDlg dlg;
  ASSERT_NE(dlg.m_hIcon, nullptr);
  host.SetModalScript([&](HWND hDlg) {
    SendMessage(hDlg, WM_PAINT);
    EXPECT_TRUE(host.DrawnIcons().empty());
    ShowWindow(hDlg, SW_MINIMIZE);
    MoveWindow(hDlg, 0, 0, 36, 36);
    SendMessage(hDlg, WM_PAINT);
    ShowWindow(hDlg, SW_RESTORE);
    SendMessage(hDlg, WM_PAINT);
    user::PressKey(hDlg, VK_ESCAPE);
  });
  // The base class's map still ends the dialog: Esc reached CDialog's entry.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(host.DrawnIcons().size(), 1u);
  EXPECT_EQ(host.DrawnIcons()[0].x, 2);
  EXPECT_EQ(host.DrawnIcons()[0].y, 2);
  EXPECT_EQ(host.DrawnIcons()[0].hIcon, dlg.m_hIcon);
  EXPECT_EQ(host.IconBackgroundErasures(), 1);
}

TEST(Icons, LoadIconFindsTheProgramsIconAndNothingElse) {
  EXPECT_NE(LoadIcon(128), nullptr);
  EXPECT_EQ(LoadIcon(129), nullptr);
}

class CTestApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    ++initCalls;
    return result;
  }
  int ExitInstance() override { return 7; }
  BOOL result = FALSE;
  int initCalls = 0;
};

TEST(App, WinMainRunsInitInstanceOnceAndTakesTheExitCode) {
  CTestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxWinMain(), 7);
  EXPECT_EQ(app.initCalls, 1);
  EXPECT_STREQ(app.m_pszAppName, "kestrum");
}

TEST(App, TheMainWindowPointerIsClearedWhenTheDialogEnds) {
  CHeadlessHost host;
  CTestApp app;
  CTestDlg dlg;
  app.m_pMainWnd = &dlg;
  host.SetModalScript([&](HWND h) {
    EXPECT_EQ(app.m_pMainWnd, &dlg);
    user::PressKey(h, VK_ESCAPE);
  });
  dlg.DoModal();
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// An application whose map sends the help command to the framework's
// handler, as the calculator's does.
class CHelpApp : public CWinApp {
 public:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

// F1 in the dialog opens the help window beside it, modeless: the dialog
// goes on taking the person's acts while it is open. A second F1 shows the
// same window; each way of closing it hides it alone, and it goes with the
// dialog that owns it.
class HelpTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpTest, F1OpensTheHelpWindowBesideTheDialogAndItClosesAlone) {
  const std::string way = GetParam();
  CHeadlessHost host;
  CHelpApp app;
  CTestDlg dlg;
  app.m_pMainWnd = &dlg;
  host.SetModalScript([&](HWND h) {
    user::Focus(GetDlgItem(h, kIdEditB));
    EXPECT_TRUE(user::PressKey(h, VK_F1));
    ASSERT_NE(app.GetHelpWindow(), nullptr);
    const HWND hHelp = app.GetHelpWindow()->m_hWnd;
    ASSERT_NE(hHelp, nullptr);
    EXPECT_EQ(host.ModalLoopsRun(), 1) << "no modal loop of its own";
    EXPECT_FALSE(hHelp->modal);
    EXPECT_EQ(hHelp->text, "kestrum: how to enter a plan and read the results");
    EXPECT_EQ(hHelp->parent, h);
    EXPECT_TRUE(hHelp->IsVisible());
    EXPECT_EQ(GetWindowText(GetDlgItem(hHelp, IDC_HELP_TEXT)), HelpWindowText(res::kHelpText));
    // The program's icon, big and small.
    EXPECT_EQ(hHelp->icons[ICON_BIG], LoadIcon(IDR_MAINFRAME));
    EXPECT_EQ(hHelp->icons[ICON_SMALL], LoadIcon(IDR_MAINFRAME));
    EXPECT_NE(hHelp->icons[ICON_BIG], nullptr);
    // The dialog works on while the help is open.
    dlg.log.clear();
    user::EditText(GetDlgItem(h, kIdEditA), "typed");
    EXPECT_FALSE(dlg.log.empty());
    // F1 again, in either window, shows the same one.
    user::PressKey(hHelp, VK_F1);
    user::PressKey(h, VK_F1);
    EXPECT_EQ(app.GetHelpWindow()->m_hWnd, hHelp);
    if (way == "Escape") user::PressKey(hHelp, VK_ESCAPE);
    if (way == "CloseBox") user::Close(hHelp);
    if (way == "Enter") user::PressKey(hHelp, VK_RETURN);
    EXPECT_FALSE(hHelp->IsVisible());
    EXPECT_TRUE(h->IsVisible());
    user::PressKey(h, VK_F1);
    EXPECT_TRUE(hHelp->IsVisible()) << "shown again";
    user::Close(h);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_NE(app.GetHelpWindow(), nullptr);
  EXPECT_EQ(app.GetHelpWindow()->m_hWnd, nullptr) << "gone with its owner";
}

// The rule hosts place a modeless dialog by: beside its owner on the right,
// else on the left, else below, else above, whole on the work area.
TEST(PlaceBeside, TheFirstSideWhereItFitsWhole) {
  const RECT screen{0, 0, 1920, 1080};
  const RECT owner{100, 100, 1100, 700};
  EXPECT_EQ(PlaceBeside(owner, {500, 600}, screen), (RECT{1108, 100, 1608, 700}));
  const RECT rightEdge{900, 100, 1900, 700};
  EXPECT_EQ(PlaceBeside(rightEdge, {500, 600}, screen), (RECT{392, 100, 892, 700}));
  const RECT wide{0, 0, 1800, 400};
  EXPECT_EQ(PlaceBeside(wide, {500, 600}, screen), (RECT{0, 408, 500, 1008}));
  // No side holds it whole: the roomier side, kept on the screen, as low as
  // the owner's top allows.
  const RECT big{10, 0, 1500, 1000};
  const RECT placed = PlaceBeside(big, {500, 600}, screen);
  EXPECT_EQ(placed, (RECT{1420, 0, 1920, 600}));
  EXPECT_GE(placed.left, screen.left);
  EXPECT_LE(placed.right, screen.right);
}

// The calculator opens at its own size where the work area holds it, else
// as large as the work area, never below its smallest size, and never with
// its caption off the work area's top or left.
TEST(PlaceOnWorkArea, ItsOwnSizeWhereItFitsElseTheWorkAreasDownToItsSmallest) {
  const RECT work{100, 50, 1466, 778};  // 1366 x 728 beside a task bar
  struct Case {
    SIZE size, minimum;
    RECT placed;
  };
  const Case cases[] = {
      {{1000, 600}, {800, 500}, {283, 114, 1283, 714}},   // fits: centred
      {{1445, 891}, {1200, 700}, {100, 50, 1466, 778}},   // the work area's size
      {{1445, 600}, {1200, 500}, {100, 114, 1466, 714}},  // too wide alone
      {{1600, 900}, {1400, 800}, {100, 50, 1500, 850}},   // not even its smallest fits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceOnWorkArea(c.size, c.minimum, work), c.placed)
        << c.size.cx << "x" << c.size.cy << " at least " << c.minimum.cx << "x" << c.minimum.cy;
  }
}

// A window the person may resize never covers the part of its owner kept
// clear: where no side holds it whole it stands right of that part, made
// narrower to fit, or else below it; where one does, as before.
TEST(PlaceBeside, AResizableWindowKeepsThePlanAndTheGridClear) {
  const RECT screen{0, 0, 1280, 800};
  const RECT owner{0, 0, 1040, 620};
  const RECT planAndGrid{0, 0, 540, 380};
  const SIZE help{900, 650};
  const SIZE minimum{240, 200};
  const RECT right = PlaceBeside(owner, planAndGrid, help, minimum, screen);
  EXPECT_EQ(right, (RECT{548, 0, 1280, 650}));
  // A narrow screen leaves too little room right of it: below it.
  const RECT narrow{0, 0, 700, 800};
  const RECT narrowOwner{0, 0, 700, 620};
  EXPECT_EQ(PlaceBeside(narrowOwner, planAndGrid, help, minimum, narrow), (RECT{0, 388, 700, 800}));
  // Room beside the owner: the same place as the rule above.
  const RECT wide{0, 0, 1920, 1080};
  EXPECT_EQ(PlaceBeside(owner, planAndGrid, help, minimum, wide), PlaceBeside(owner, help, wide));
}

// Over a table of screens, the calculator opened where it opens on each: a
// window it opens lies wholly on the work area, beside the calculator
// wherever a side holds it whole, and otherwise covers no more of the plan
// and the grid than any place of its size on the work area would.
TEST(PlaceBeside, OnEveryScreenOnTheWorkAreaCoveringTheLeastOfThePlanAndTheGrid) {
  const auto area = [](const RECT& a, const RECT& b) {
    const long long w = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
    const long long h = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    return w * h;
  };
  const auto within = [](const RECT& r, const RECT& work) {
    return r.left >= work.left && r.top >= work.top && r.right <= work.right &&
           r.bottom <= work.bottom;
  };
  const RECT screens[] = {{0, 0, 1920, 1040}, {0, 0, 1366, 728}, {0, 0, 1280, 800},
                          {0, 0, 1024, 728},  {0, 0, 800, 560},  {100, 40, 740, 480}};
  struct Window {
    const char* name;
    SIZE size, minimum;
  };
  // A modal window of a fixed size, and one the person may resize.
  const Window windows[] = {{"flows", {466, 392}, {466, 392}},
                            {"safe rates", {380, 300}, {380, 300}},
                            {"help", {900, 650}, {240, 200}}};
  for (const RECT& work : screens) {
    const RECT owner = PlaceOnWorkArea({1040, 620}, {620, 440}, work);
    // The plan and the grid: the template's area under the caption.
    const RECT keepClear{owner.left + 8, owner.top + 30,
                         std::min(owner.right, owner.left + 8 + 540),
                         std::min(owner.bottom, owner.top + 30 + 380)};
    for (const Window& w : windows) {
      SCOPED_TRACE(std::string(w.name) + " on " + std::to_string(work.Width()) + "x" +
                   std::to_string(work.Height()));
      const RECT placed = PlaceBeside(owner, keepClear, w.size, w.minimum, work);
      EXPECT_TRUE(within(placed, work));
      EXPECT_GE(placed.Width(), w.minimum.cx);
      EXPECT_GE(placed.Height(), w.minimum.cy);
      EXPECT_LE(placed.Width(), w.size.cx);
      EXPECT_LE(placed.Height(), w.size.cy);
      const bool roomBeside =
          work.right - owner.right - 8 >= w.size.cx || owner.left - work.left - 8 >= w.size.cx ||
          work.bottom - owner.bottom - 8 >= w.size.cy || owner.top - work.top - 8 >= w.size.cy;
      if (roomBeside) {
        EXPECT_EQ(area(placed, owner), 0) << "beside the calculator where a side holds it";
        EXPECT_EQ(placed.Width(), w.size.cx);
      }
      long long least = area(placed, keepClear);
      for (int y = work.top; y + placed.Height() <= work.bottom; y += 4) {
        for (int x = work.left; x + placed.Width() <= work.right; x += 4) {
          least = std::min(least, area({x, y, x + placed.Width(), y + placed.Height()}, keepClear));
        }
      }
      EXPECT_EQ(area(placed, keepClear), least) << "a place of its size covers less";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, HelpTest, ::testing::Values("Escape", "CloseBox", "Enter"),
                         [](const auto& param) { return std::string(param.param); });

TEST(Help, WithoutAHelpEntryF1DoesNothing) {
  CHeadlessHost host;
  CTestApp app;  // its map has no help entry
  CTestDlg dlg;
  host.SetModalScript([&](HWND h) {
    user::PressKey(h, VK_F1);
    EXPECT_EQ(host.ModalLoopsRun(), 1);
    user::PressKey(h, VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(HelpWindowText, JoinsWrappedLinesAndKeepsParagraphsAndItems) {
  const struct {
    const char* name;
    const char* text;
    const char* shown;
  } cases[] = {
      {"wrapped paragraph", "one two\nthree\n", "one two three"},
      {"two paragraphs", "one\n\ntwo\n", "one\n\ntwo"},
      {"blank lines at both ends", "\n\none\n\n\n", "one"},
      {"items after a line", "Options:\n- a: x\n- b: y\n", "Options:\n- a: x\n- b: y"},
      {"an item wrapped", "- a: x\n  y\n- b\n", "- a: x y\n- b"},
      {"a dash inside a line", "one\nx - y\n", "one x - y"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HelpWindowText(c.text), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace kestrum::wnd::testing
