// The layer's windows on real Qt widgets (offscreen and on X): built from the
// control table, showing the layer's state, and turning real key presses
// and clicks into exactly the notifications a Windows control raises.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <ostream>

#include "tests/wnd/test_dialog.h"
#include "tests/wnd_qt/qt_modal.h"
#include "wnd/accessibility.h"
#include "wnd/child_window.h"
#include "wnd/qt/dialog_font.h"
#include "wnd/qt/fitted_text.h"
#include "wnd/qt/qt_draw_target.h"

namespace kestrum::wnd::testing {

// The map defines members of CTestDlg, so it has to stand in the class's own namespace and not in
// the unnamed one below.
BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_EN_CHANGE(kIdEditA, &CTestDlg::OnChangeA)
ON_EN_CHANGE(kIdEditB, &CTestDlg::OnChangeB)
ON_BN_CLICKED(kIdCheck, &CTestDlg::OnCheck)
ON_BN_CLICKED(kIdRadio1, &CTestDlg::OnRadio1)
ON_BN_CLICKED(kIdRadio2, &CTestDlg::OnRadio2)
END_MESSAGE_MAP()

namespace {

using qt::CQtWindowHost;
using qt::testing::RunModal;
using Log = std::vector<std::string>;

// The cast gives null when the control's widget is of another class, and most callers use the
// result unchecked, so W must be the class the host builds for that control.
template <class W>
W* Widget(CQtWindowHost& host, HWND hDlg, int id) {
  return qobject_cast<W*>(host.WidgetOf(GetDlgItem(hDlg, id)));
}

TEST(QtHost, BuildsOneWidgetPerControlInTemplateOrder) {
  CQtWindowHost host;
  CTestDlg dlg;
  const INT_PTR result = RunModal(dlg, host, [&](HWND hDlg, QWidget* window) {
    // A failed ASSERT leaves only this lambda. The Escape at its end is then never sent, and the
    // dialog stays open until RunModal's guard closes it.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Test"));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Not resizable: the window manager is told one size only.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->size(), window->minimumSize());
    const QObjectList& children = window->children();
    std::vector<QWidget*> widgets;
    // children() lists every child object, not only widgets, so anything else is filtered out
    // before counting.
    for (QObject* o : children) {
      if (auto* w = qobject_cast<QWidget*>(o)) widgets.push_back(w);
    }
    // The loop below indexes kTestItems and the dialog's children by widget, so the counts must
    // agree before it starts.
    ASSERT_EQ(widgets.size(), std::size(kTestItems));
    // children() runs from the bottom of the stack to the top, and the
    // first control of the template is on top.
    std::reverse(widgets.begin(), widgets.end());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
      const Window& control = *hDlg->children[i];
      SCOPED_TRACE(kTestItems[i].idName);
      EXPECT_EQ(host.WindowOf(widgets[i]), &control);
      // QRect is built from a corner, a width and a height, whereas the layer's rectangle holds
      // right and bottom edges, hence Width() and Height().
      const QRect g = widgets[i]->geometry();
      EXPECT_EQ(g, QRect(control.rect.left, control.rect.top, control.rect.Width(),
                         control.rect.Height()));
      switch (control.kind) {
        case WindowKind::Edit:
          EXPECT_NE(qobject_cast<QLineEdit*>(widgets[i]), nullptr);
          break;
        case WindowKind::Static:
          EXPECT_NE(qobject_cast<QLabel*>(widgets[i]), nullptr);
          break;
        case WindowKind::Button:
          if (control.ButtonType() == BS_AUTORADIOBUTTON) {
            auto* radio = qobject_cast<QRadioButton*>(widgets[i]);
            ASSERT_NE(radio, nullptr);
            // With autoExclusive on, Qt would itself uncheck the other radio buttons of the same
            // parent. Off, the exclusion is left to the layer, and the widgets only show its
            // result.
            EXPECT_FALSE(radio->autoExclusive());
            EXPECT_EQ(radio->focusPolicy(), Qt::ClickFocus);  // never a tab stop
          } else {
            EXPECT_NE(qobject_cast<QCheckBox*>(widgets[i]), nullptr);
          }
          break;
        // The test template has none of these kinds. Naming them instead of using a default lets
        // the compiler warn here when a new kind is added.
        case WindowKind::Dialog:
        case WindowKind::Custom:
        case WindowKind::ListView:
          ADD_FAILURE();
      }
    }
    auto* cell = Widget<QLabel>(host, hDlg, kIdCell);
    EXPECT_TRUE(cell->alignment() & Qt::AlignRight);
    EXPECT_FALSE(Widget<QLineEdit>(host, hDlg, kIdDisabledEdit)->isEnabled());
    user::PressKey(hDlg, VK_ESCAPE);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST(QtHost, TypingRaisesOneChangePerKeyAndTheLayersWriteNoSecond) {
  CQtWindowHost host;
  CTestDlg dlg;
  // Allows the change handler of edit A a single write into edit B, so the log can show one nested
  // notification and no more.
  dlg.nestedWritesLeft = 1;
  RunModal(dlg, host, [&](HWND hDlg, QWidget*) {
    auto* a = Widget<QLineEdit>(host, hDlg, kIdEditA);
    auto* b = Widget<QLineEdit>(host, hDlg, kIdEditB);
    a->setFocus();
    // With the whole text selected, the first key replaces it, so A holds "1" and then "12"
    // whatever it showed before.
    a->selectAll();
    // Cleared only after the focus and selection are set, so that the log holds nothing but what
    // the keys and the later write raise.
    dlg.log.clear();
    QTest::keyClicks(a, "12");
    // The first key's handler wrote into B once, through the layer: B's
    // widget shows it, and B's handler ran once, not again for the widget.
    EXPECT_EQ(b->text(), QStringLiteral("from 1"));
    EXPECT_EQ(GetWindowText(GetDlgItem(hDlg, kIdEditA)), "12");
    dlg.m_editA.SetWindowText("layer");
    EXPECT_EQ(a->text(), QStringLiteral("layer"));
    user::PressKey(hDlg, VK_ESCAPE);
  });
  // Key "1" logs A(1), then B(from 1) from inside that handler, then A end. Key "2" finds no
  // nested write left and logs A(12) and A end. The layer's own SetWindowText notifies once too,
  // but its copy into the widget must not add a second A(layer).
  EXPECT_EQ(dlg.log, (Log{"A(1)", "B(from 1)", "A end", "A(12)", "A end", "A(layer)", "A end"}));
}

TEST(QtHost, ClicksToggleOnceAndRadiosExcludeInTheWidgets) {
  CQtWindowHost host;
  CTestDlg dlg;
  RunModal(dlg, host, [&](HWND hDlg, QWidget*) {
    dlg.log.clear();
    auto* check = Widget<QCheckBox>(host, hDlg, kIdCheck);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());
    // The widget and the layer each hold a check state; after the click both must say checked, or
    // one of them toggled twice or not at all.
    EXPECT_EQ(SendMessage(GetDlgItem(hDlg, kIdCheck), BM_GETCHECK), BST_CHECKED);
    auto* r1 = Widget<QRadioButton>(host, hDlg, kIdRadio1);
    auto* r2 = Widget<QRadioButton>(host, hDlg, kIdRadio2);
    QTest::mouseClick(r1, Qt::LeftButton);
    QTest::mouseClick(r2, Qt::LeftButton);
    // A click on the radio button already chosen changes no state but still notifies, which is why
    // radio2 stands twice in the log.
    QTest::mouseClick(r2, Qt::LeftButton);
    EXPECT_FALSE(r1->isChecked());
    EXPECT_TRUE(r2->isChecked());
    // A state the layer sets shows without a click.
    dlg.m_check.SetCheck(BST_UNCHECKED);
    EXPECT_FALSE(check->isChecked());
    user::PressKey(hDlg, VK_ESCAPE);
  });
  // Only clicks appear: neither the first radio button's loss of its mark nor the SetCheck call
  // adds an entry.
  EXPECT_EQ(dlg.log, (Log{"check 1", "radio1", "radio2", "radio2"}));
}

TEST(QtHost, TabMovesBetweenTheLayersTabStops) {
  CQtWindowHost host;
  CTestDlg dlg;
  RunModal(dlg, host, [&](HWND hDlg, QWidget* window) {
    // activateWindow() only asks the window system. Without an active window focusWidget() may be
    // null, and the key clicks below need a widget to go to, so the application is told directly
    // as well.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    auto* a = Widget<QLineEdit>(host, hDlg, kIdEditA);
    a->setFocus();
    std::vector<int> visited;
    // From edit A, three tabs reach the other stops and the fourth wraps round to A. The radio
    // buttons and the disabled edit are passed over.
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited.push_back(GetDlgCtrlID(host.WindowOf(QApplication::focusWidget())));
    }
    EXPECT_EQ(visited, (std::vector<int>{kIdEditB, kIdCheck, kIdCheckUnmapped, kIdEditA}));
    // Shift+Tab from the first stop wraps the other way, to the last one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(GetDlgCtrlID(host.WindowOf(QApplication::focusWidget())), kIdCheckUnmapped);
    user::PressKey(hDlg, VK_ESCAPE);
  });
}

// One way a user can end the dialog and the value DoModal must then return. The action gets the
// dialog's window and the widget of edit A; being a plain function pointer, it accepts only
// lambdas that capture nothing.
struct QtEndCase {
  const char* name;
  void (*end)(QWidget* window, QWidget* edit);
  INT_PTR result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QtEndCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const QtEndCase& c, std::ostream* os) { *os << c.name; }

// The keys are sent to the edit and not to the window, so the cases also show that a focused edit
// does not keep them from the dialog. Qt has separate codes for the main Enter key and the
// keypad's, so each has its own case.
const QtEndCase kQtEndCases[] = {
    {"EnterInAnEdit", [](QWidget*, QWidget* e) { QTest::keyClick(e, Qt::Key_Return); }, IDOK},
    {"KeypadEnter", [](QWidget*, QWidget* e) { QTest::keyClick(e, Qt::Key_Enter); }, IDOK},
    {"Escape", [](QWidget*, QWidget* e) { QTest::keyClick(e, Qt::Key_Escape); }, IDCANCEL},
    {"CloseBox", [](QWidget* w, QWidget*) { w->close(); }, IDCANCEL},
};

class QtEndTest : public ::testing::TestWithParam<QtEndCase> {};

TEST_P(QtEndTest, EndsTheDialogAndRemovesTheWindow) {
  CQtWindowHost host;
  CTestDlg dlg;
  // A QPointer turns null when its object is destroyed, so the check after the run tells a deleted
  // window from one merely hidden.
  QPointer<QWidget> window;
  const INT_PTR result = RunModal(dlg, host, [&](HWND hDlg, QWidget* w) {
    window = w;
    GetParam().end(w, host.WidgetOf(GetDlgItem(hDlg, kIdEditA)));
  });
  EXPECT_EQ(result, GetParam().result);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(host.ActiveDialog(), nullptr);
}

// The case names become part of the test names, so they must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, QtEndTest, ::testing::ValuesIn(kQtEndCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(QtHost, ScreenReadersMeetADialogAndAPictureThatItsDescriptionTells) {
  CQtWindowHost host;
  CTestDlg dlg;
  RunModal(dlg, host, [&](HWND hDlg, QWidget* window) {
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(window);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Test"));
    // The control is created while the dialog is already running, so the host has to make its
    // widget at once and not only when the dialog is built.
    const HWND picture = CreateChildWindow(hDlg, WindowKind::Custom, "KestrumTestControl",
                                           WS_VISIBLE, {10, 100, 60, 140}, 300, "");
    ASSERT_NE(picture, nullptr);
    QAccessibleInterface* drawn = QAccessible::queryAccessibleInterface(host.WidgetOf(picture));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->role(), QAccessible::Graphic);
    SetAccessibleDescription(picture, "30 years: 81 of 97 start years lasted.");
    EXPECT_EQ(drawn->text(QAccessible::Description),
              QStringLiteral("30 years: 81 of 97 start years lasted."));
    // The interface fetched before is asked again, so it must report the current description and
    // not one remembered from the first reading.
    SetAccessibleDescription(picture, "40 years: 77 of 87 start years lasted.");
    EXPECT_EQ(drawn->text(QAccessible::Description),
              QStringLiteral("40 years: 77 of 87 start years lasted."));
    user::PressKey(hDlg, VK_ESCAPE);
  });
}

// A control's screen-reader interface ends with its widget: Qt keeps one per
// object until the object is destroyed, and a stale one would be handed to
// a later widget at the same address, its object gone.
TEST(QtHost, AControlsScreenReaderInterfaceEndsWithItsWidget) {
  CQtWindowHost host;
  CTestDlg dlg;
  // Ids are kept instead of interface pointers, which would dangle once the widgets are gone;
  // looking up an id that is no longer registered gives null.
  std::vector<QAccessible::Id> ids;
  RunModal(dlg, host, [&](HWND hDlg, QWidget* window) {
    for (QWidget* widget :
         {window, host.WidgetOf(GetDlgItem(hDlg, kIdCell)),
          host.WidgetOf(GetDlgItem(hDlg, kIdEditA)), host.WidgetOf(GetDlgItem(hDlg, kIdRadio1))}) {
      QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
      ASSERT_NE(reader, nullptr);
      ids.push_back(QAccessible::uniqueId(reader));
    }
    user::PressKey(hDlg, VK_ESCAPE);
  });
  // An ASSERT failing inside the lambda would leave the list short, and the loop below would then
  // pass having checked too little.
  ASSERT_EQ(ids.size(), 4u);
  for (const QAccessible::Id id : ids) EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

TEST(QtHost, TheDialogsIconShowsOnItsWindow) {
  CQtWindowHost host;
  CTestDlg dlg;
  RunModal(dlg, host, [&](HWND hDlg, QWidget* window) {
    EXPECT_TRUE(window->windowIcon().isNull());
    dlg.SetIcon(LoadIcon(128), TRUE);
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // One SetIcon call must bring both sizes of the icon to the window, although its TRUE names
    // the big one.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    user::PressKey(hDlg, VK_ESCAPE);
  });
}

// The target keeps widths it has measured from paint to paint; a text is
// still measured in the painter's font of the moment, on its device.
TEST(QtDrawTarget, TextsAreMeasuredInThePaintersFontAndDevice) {
  const std::string_view text = "$123456";
  // Each call makes a new painter and target, so a width kept from an earlier call could be reused
  // wrongly if the font or the device were not told apart.
  const auto widthOn = [&](QImage& image, const QFont& font) {
    QPainter painter(&image);
    painter.setFont(font);
    qt::CQtDrawTarget target(painter);
    const int width = target.GetTextExtent(text).cx;
    EXPECT_EQ(width, painter.fontMetrics().horizontalAdvance(QString::fromLatin1(text)));
    return width;
  };
  QImage screen(200, 60, QImage::Format_RGB32);
  screen.setDotsPerMeterX(3780);  // 96 dpi
  screen.setDotsPerMeterY(3780);
  // QImage copies share their data until one is changed, so setting the resolution of this copy
  // leaves the first image at 96 dpi.
  QImage sharp = screen;
  sharp.setDotsPerMeterX(2 * 3780);
  sharp.setDotsPerMeterY(2 * 3780);
  QFont font;
  font.setPointSize(10);
  const int plain = widthOn(screen, font);
  // Hinting and rounding to whole pixels can keep the ratio from being exactly 2, so half as wide
  // again is enough to prove a fresh measurement.
  EXPECT_GT(widthOn(sharp, font), plain * 3 / 2) << "twice the dots per inch";
  font.setPointSize(20);
  EXPECT_GT(widthOn(screen, font), plain * 3 / 2) << "twice the size";
  font.setPointSize(10);
  // Back to the first font and image: the width must be the first one again, not the one just
  // measured at 20 points.
  EXPECT_EQ(widthOn(screen, font), plain);
}

// A label too narrow for any legible size of its text is cut between
// whole characters, the widget's own (UTF-16), though the layer's texts are
// UTF-8, where "é" takes two bytes and "–" three.
TEST(QtFittedText, AnElidedLabelKeepsWholeCharactersOfItsTwoEndsAndFits) {
  const QString text = QString::fromUtf8(
      "\u00c9t\u00e9 \u2013 1871\u20132026, une longue p\u00e9riode \u2013 \u00e9t\u00e9");
  QFont font = qt::DialogFont(res::DialogFontTemplate{8, 400, false, 1, "MS Sans Serif"});
  for (const int width : {60, 90, 120}) {
    SCOPED_TRACE(width);
    QLabel label(text);
    label.setFont(font);
    label.resize(width, 20);
    qt::FitText(label, font);
    const QString shown = qt::ShownText(label);
    SCOPED_TRACE(shown.toStdString());
    // The source text has no ellipsis of its own, so exactly two pieces show that one cut was
    // made.
    const QStringList ends = shown.split(QChar(0x2026));
    ASSERT_EQ(ends.size(), 2);
    // Any text starts and ends with an empty string, so the minimum of two characters keeps an
    // empty piece from passing.
    EXPECT_TRUE(text.startsWith(ends[0]) && ends[0].size() >= 2);
    EXPECT_TRUE(text.endsWith(ends[1]) && ends[1].size() >= 2);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), label.contentsRect().width());
    // As many characters as fit: one more at the front would not (the
    // pieces measured apart, as the rule measures them).
    const QFontMetrics metrics(font);
    // In whole pixels, greater than width - 1 means at least the width: in a contents width of 60,
    // a longer front summing to 60 passes, while 59 fails because that character should have been
    // kept.
    EXPECT_GT(metrics.horizontalAdvance(text.left(ends[0].size() + 1)) +
                  metrics.horizontalAdvance(QChar(0x2026)) + metrics.horizontalAdvance(ends[1]),
              label.contentsRect().width() - 1);
    // The tooltip holds the uncut text, so what the label leaves out can still be read.
    EXPECT_EQ(label.toolTip(), text);
  }
}

}  // namespace
}  // namespace kestrum::wnd::testing
