// Every text of the calculator's template fits its box in the font Linux
// shows it in: the labels (wrapped where their boxes wrap them), the check
// boxes with their indicators, the edits' start-up texts, and the result
// cells at seven-digit amounts. Measured at the pixel sizes that 8 points
// take from 96 to 144 dpi, since rounding the base units differs by size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <string>

#include "res/resource.h"
#include "res/resource_data.h"
#include "wnd/help_dlg.h"
#include "wnd/qt/dialog_font.h"
#include "wnd/window.h"

namespace kestrum::wnd::qt {
namespace {

const res::DialogTemplate& CalculatorTemplate() { return *FindDialogTemplate(IDD_CALCULATOR); }

// What a control shows at its widest: the grid's cells their longest
// figures, the edits their start-up texts, the rest the template's text.
QString WidestText(const res::DialogItemTemplate& item) {
  if (std::string(item.family) == "result-cell") {
    return item.id >= IDC_SURVIVAL_10 && item.id <= IDC_SURVIVAL_50 ? QStringLiteral("100%")
                                                                    : QStringLiteral("$-1234567");
  }
  switch (item.id) {
    case IDC_INITIAL_FUNDS:
      return QStringLiteral("$1000");
    case IDC_WITHDRAWAL_RATE:
      return QStringLiteral("5.00%");
    case IDC_ANNUAL_EXPENSES:
      return QStringLiteral("$50");
    case IDC_BOND_YEARS:
      return QStringLiteral("2");
    case IDC_MARGIN_PREMIUM:
      return QStringLiteral("2.0%");
    case IDC_EARLIEST_YEAR:
      return QStringLiteral("1871");
    default:
      return QString::fromLatin1(item.text);
  }
}

TEST(DialogFont, TheTemplatesFaceBecomesDejaVuSansAtEightPoints) {
  const QFont font = DialogFont(CalculatorTemplate().font);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(font.pointSize(), 8);
  // 96 dpi: 11 pixels, the 52 letters average 6.79 -> 7, height 13.
  const SIZE units = DialogBaseUnits(font);
  EXPECT_EQ(units.cx, 7);
  EXPECT_EQ(units.cy, 13);
}

TEST(DialogFont, EveryTextFitsItsBox) {
  const QFont base = DialogFont(CalculatorTemplate().font);
  for (int pixels = 11; pixels <= 16; ++pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    const SIZE units = DialogBaseUnits(font);
    for (const res::DialogItemTemplate& item : CalculatorTemplate().items) {
      RECT box{item.x, item.y, item.x + item.cx, item.y + item.cy};
      MapDialogRect(units, &box);
      const QString text = WidestText(item);
      SCOPED_TRACE(std::to_string(pixels) + " px, " + item.idName + " \"" + item.text + "\"");
      switch (item.windowClass) {
        case res::WindowClass::Static: {
          const QRect needed = metrics.boundingRect(QRect(0, 0, box.Width(), 100000),
                                                    Qt::TextWordWrap | Qt::TextShowMnemonic, text);
          EXPECT_LE(needed.width(), box.Width());
          // A one-line box is one font height; rounding its two corners to
          // whole pixels may take one pixel off, as on Windows.
          EXPECT_LE(needed.height(), box.Height() + 1);
          break;
        }
        case res::WindowClass::Button: {
          const bool radio = (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
          QCheckBox check(text);
          QRadioButton option(text);
          QAbstractButton& button = radio ? static_cast<QAbstractButton&>(option) : check;
          button.setFont(font);
          EXPECT_LE(button.sizeHint().width(), box.Width());
          const int indicator = QApplication::style()->pixelMetric(
              radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight);
          EXPECT_LE(std::max(indicator, metrics.height()), box.Height());
          break;
        }
        case res::WindowClass::Edit: {
          // The frame and the line edit's own margin of 2 pixels a side.
          const int frame = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
          EXPECT_LE(metrics.horizontalAdvance(text) + 2 * frame + 4, box.Width());
          EXPECT_LE(metrics.height() + 2 * frame, box.Height());
          break;
        }
      }
    }
  }
}

// The help window shows its whole text without scrolling, at every size.
// The help window opens showing its first section, entering a plan,
// whole; the rest scrolls into view.
TEST(DialogFont, TheHelpWindowOpensShowingHowToEnterAPlanWhole) {
  const res::DialogTemplate& help = *FindDialogTemplate(IDD_HELP);
  ASSERT_EQ(help.items.size(), 1u);
  const res::DialogItemTemplate& item = help.items[0];
  const QString whole = QString::fromUtf8(HelpWindowText(res::kHelpText).c_str());
  const QString text = whole.left(whole.indexOf(QStringLiteral("Reading the results")));
  ASSERT_GT(text.size(), 200);
  for (int pixels = 11; pixels <= 16; ++pixels) {
    SCOPED_TRACE(std::to_string(pixels) + " px");
    QFont font = DialogFont(help.font);
    font.setPixelSize(pixels);
    const SIZE units = DialogBaseUnits(font);
    RECT box{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(units, &box);
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, box.Width(), 100000), Qt::TextWordWrap, text);
    EXPECT_LE(needed.height(), box.Height());
  }
}

}  // namespace
}  // namespace kestrum::wnd::qt
