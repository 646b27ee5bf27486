#include "wnd/qt/fitted_text.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>
#include <optional>

namespace kestrum::wnd::qt {
namespace {

// The tooltip the widget had before its text was cut, kept while the
// tooltip gives the whole text.
constexpr char kOwnTip[] = "kestrumOwnTip";
// Set on a label whose text no legible size holds.
constexpr char kElided[] = "kestrumElided";

// What the text needs across: its advance, and in an edit the caret after
// it, which QLineEdit scrolls the text to keep in view.
int NeededWidth(const QFontMetrics& metrics, const QString& text, bool edit) {
  return metrics.horizontalAdvance(text) + (edit ? 1 : 0);
}

// The font itself when the text fits the width in it, otherwise the same
// font at the largest smaller pixel size in which it fits; none when even
// the smallest legible size is too wide.
std::optional<QFont> Fitting(const QFont& font, const QString& text, int width, bool edit) {
  if (NeededWidth(QFontMetrics(font), text, edit) <= width) return font;
  QFont smaller = font;
  for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= kSmallestTextPixels; --pixels) {
    smaller.setPixelSize(pixels);
    if (NeededWidth(QFontMetrics(smaller), text, edit) <= width) return smaller;
  }
  return std::nullopt;
}

void Show(QWidget& widget, const QFont& font, bool whole, const QString& text) {
  if (widget.font() != font) widget.setFont(font);
  const QVariant own = widget.property(kOwnTip);
  if (!whole) {
    // The whole text first, then any tip of the widget's own.
    const QString tip = own.isValid() ? own.toString() : widget.toolTip();
    if (!own.isValid()) widget.setProperty(kOwnTip, tip);
    widget.setToolTip(tip.isEmpty() ? text : text + QStringLiteral("\n\n") + tip);
  } else if (own.isValid()) {
    widget.setToolTip(own.toString());
    widget.setProperty(kOwnTip, QVariant());
  }
}

int TextWidthOf(const QLabel& label) { return label.contentsRect().width(); }

int TextWidthOf(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  const QRect contents = edit.style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                             .marginsRemoved(edit.textMargins());
  constexpr int kLineEditMargin = 2;  // QLineEdit's own, on either side
  return contents.width() - 2 * kLineEditMargin;
}

// Paints an elided label in QLabel's place: QLabel draws only its own text.
class CElidedPainter final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* label = qobject_cast<QLabel*>(watched);
    if (event->type() != QEvent::Paint || !label) return false;
    QPainter painter(label);
    label->style()->drawItemText(&painter, label->contentsRect(),
                                 static_cast<int>(label->alignment()), label->palette(),
                                 label->isEnabled(), ShownText(*label), label->foregroundRole());
    return true;
  }
};

CElidedPainter& ElidedPainter() {
  static CElidedPainter painter;
  return painter;
}

}  // namespace

void FitText(QLabel& label, const QFont& base) {
  const std::optional<QFont> fitted = Fitting(base, label.text(), TextWidthOf(label), false);
  const bool elided = !fitted;
  Show(label, fitted.value_or(base), fitted == base, label.text());
  if (elided != label.property(kElided).toBool()) {
    label.setProperty(kElided, elided);
    if (elided) {
      label.installEventFilter(&ElidedPainter());
    } else {
      label.removeEventFilter(&ElidedPainter());
    }
  }
  label.update();
}

void FitText(QLineEdit& edit, const QFont& base) {
  // Too wide for any legible size, the text scrolls at full size.
  const std::optional<QFont> fitted = Fitting(base, edit.text(), TextWidthOf(edit), true);
  Show(edit, fitted.value_or(base), fitted == base, edit.text());
}

QString ShownText(const QLabel& label) {
  if (!label.property(kElided).toBool()) return label.text();
  return QFontMetrics(label.font()).elidedText(label.text(), Qt::ElideMiddle, TextWidthOf(label));
}

}  // namespace kestrum::wnd::qt
