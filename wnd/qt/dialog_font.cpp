/*
 * Builds the QFont a dialog template asks for and measures base units in whole pixels from it.
 */
#include "wnd/qt/dialog_font.h"

#include <QFontMetrics>
#include <QString>

#include "wnd/qt/qt_text.h"

namespace kestrum::wnd::qt {

QFont DialogFont(const res::DialogFontTemplate& font) {
  // Qt holds substitutions for the whole application and skips a repeated one.
  QFont::insertSubstitution(ToQString(kTemplateTypeface), ToQString(kSubstituteTypeface));
  QFont result(ToQString(font.typeface));
  result.setStyleHint(QFont::SansSerif);
  result.setPointSize(font.pointSize);
  // Windows weights run 0 (the default) to 1000; 700 and more are bold.
  result.setBold(font.weight >= 700);
  result.setItalic(font.italic);
  return result;
}

SIZE DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // An alphabet 340 pixels wide gives 340 / 26 = 13, then 14 / 2 = 7.
  return {(width / 26 + 1) / 2, metrics.ascent() + metrics.descent()};
}

}  // namespace kestrum::wnd::qt
