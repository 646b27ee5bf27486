// The layer's rule for a text wider than its control (wnd/fitted_text.h)
// on Qt's widgets: the label or edit takes the fitting size of the font,
// its tooltip the whole text, and an elided label is painted here, since
// QLabel draws only its own text.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace kestrum::wnd::qt {

// Draws the widget's current text in the fitting size of base, and sets or
// clears the tooltip that gives the text whole.
void FitText(QLabel& label, const QFont& base);
void FitText(QLineEdit& edit, const QFont& base);
// A button whose text is a name (SetNameText) shows the name, UTF-8,
// elided in the middle where it does not fit.
void FitName(QAbstractButton& button, std::string_view name, const QFont& base);

// What a fitted label draws: its text, or that text elided in the middle.
QString ShownText(const QLabel& label);

// Sets the widget's own tooltip: while its text is drawn smaller, the one
// the whole text leads; call FitText again afterwards.
void SetOwnToolTip(QWidget& widget, const QString& tip);

}  // namespace kestrum::wnd::qt
