// A text that is wider than its control is drawn in a smaller size of the
// same font until it fits, so that a number is never shown cut; the
// control's tooltip then gives the whole text at full size, above any tip
// of its own. A text that no legible size holds is drawn at full size with
// its middle elided, so that the cut shows, and its sign and last digits
// stay; an edit scrolls it as edits do.
#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;

namespace kestrum::wnd::qt {

// Below this a figure can no longer be read.
inline constexpr int kSmallestTextPixels = 4;

// Draws the widget's current text in the fitting size of base, and sets or
// clears the tooltip that gives the text whole.
void FitText(QLabel& label, const QFont& base);
void FitText(QLineEdit& edit, const QFont& base);

// What a fitted label draws: its text, or that text elided in the middle.
QString ShownText(const QLabel& label);

}  // namespace kestrum::wnd::qt
