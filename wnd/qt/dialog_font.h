// The dialog font on Qt, and its base units measured the way Windows
// measures them. The template names 8-point "MS Sans Serif", which Linux
// does not have; Qt substitutes DejaVu Sans, a sans serif that every Debian
// desktop ships. Every text of the calculator's template fits its box in it.
#pragma once

#include <QFont>

#include "res/resource_types.h"
#include "wnd/win_types.h"

namespace kestrum::wnd::qt {

inline constexpr char kTemplateTypeface[] = "MS Sans Serif";
inline constexpr char kSubstituteTypeface[] = "DejaVu Sans";

// The font a template asks for, with the substitute for its face.
QFont DialogFont(const res::DialogFontTemplate& font);

// Across: the average width of the 52 letters A-Z and a-z, rounded to
// whole pixels as Windows does ((width / 26 + 1) / 2). Down: the font's
// height, ascent plus descent. A dialog unit is a quarter of the first and
// an eighth of the second.
SIZE DialogBaseUnits(const QFont& font);

}  // namespace kestrum::wnd::qt
