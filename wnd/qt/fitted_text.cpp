#include "wnd/qt/fitted_text.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QVariant>
#include <unordered_map>

#include "wnd/accessibility.h"
#include "wnd/fitted_text.h"
#include "wnd/qt/qt_text.h"

namespace kestrum::wnd::qt {
namespace {

// The tooltip the widget had before its text was cut, kept while the
// tooltip gives the whole text.
constexpr char kOwnTip[] = "kestrumOwnTip";
// On an elided label: its text as the fit shows it, its two ends around
// the ellipsis.
constexpr char kElidedText[] = "kestrumElidedText";

constexpr QChar kEllipsis(0x2026);

// The base font at each pixel size the rule asks about; at its own size
// the font itself. The texts are UTF-8, as every text of the layer is.
class CQtTextMeasure final : public CTextMeasure {
 public:
  explicit CQtTextMeasure(const QFont& base)
      : m_base(base), m_basePixels(QFontInfo(base).pixelSize()) {}
  int BasePixels() const { return m_basePixels; }
  QFont Font(int pixels) const {
    if (pixels == m_basePixels) return m_base;
    QFont smaller = m_base;
    smaller.setPixelSize(pixels);
    return smaller;
  }
  int TextWidth(std::string_view text, int pixels) override {
    return Metrics(pixels).horizontalAdvance(ToQString(text));
  }
  int EllipsisWidth(int pixels) override { return Metrics(pixels).horizontalAdvance(kEllipsis); }

 private:
  // Builds the metrics of a size once and keeps them for this measure's life. The reference
  // returned stays good as sizes are added, since unordered_map does not move its elements.
  const QFontMetrics& Metrics(int pixels) {
    auto it = m_metrics.find(pixels);
    if (it == m_metrics.end()) it = m_metrics.emplace(pixels, QFontMetrics(Font(pixels))).first;
    return it->second;
  }
  QFont m_base;
  int m_basePixels;
  std::unordered_map<int, QFontMetrics> m_metrics;
};

void Show(QWidget& widget, const QFont& font, const TextFit& fit, const QString& text) {
  if (widget.font() != font) widget.setFont(font);
  const QVariant own = widget.property(kOwnTip);
  const QString ownTip = own.isValid() ? own.toString() : widget.toolTip();
  if (fit.Cut()) {
    if (!own.isValid()) widget.setProperty(kOwnTip, ownTip);
    widget.setToolTip(ToQString(FittedToolTip(FromQString(text), fit, FromQString(ownTip))));
  } else if (own.isValid()) {
    widget.setToolTip(ownTip);
    widget.setProperty(kOwnTip, QVariant());
  }
}

// The layer's fit of a widget's text, shown in its font and tooltip; the
// text as the fit shows it.
QString FitAndShow(QWidget& widget, const QString& text, int width, const QFont& base, FitKind kind,
                   TextFit& fit) {
  CQtTextMeasure measure(base);
  const std::string utf8 = FromQString(text);
  fit = FitText(utf8, width, measure.BasePixels(), measure, kind);
  Show(widget, measure.Font(fit.pixels), fit, text);
  return ToQString(ShownText(utf8, fit));
}

int TextWidthOf(const QLabel& label) { return label.contentsRect().width(); }

// Works out the room as the style lays it out: the frame, the text margins and the edit's inner
// margin all come off. A contents rectangle of 100 pixels without text margins leaves 96.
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
    // Stops the event here; otherwise QLabel would draw the full text over the elided one.
    return true;
  }
};

// One painter serves every elided label, as it keeps no state and reads all it needs from the
// label it is painting.
CElidedPainter& ElidedPainter() {
  static CElidedPainter painter;
  return painter;
}

}  // namespace

void FitText(QLabel& label, const QFont& base) {
  // A label with a buddy draws its access key's mark as an underline, no
  // character: it is measured and cut as it shows.
  const QString text =
      label.buddy() ? ToQString(StripMnemonic(FromQString(label.text()))) : label.text();
  TextFit fit;
  const QString shown = FitAndShow(label, text, TextWidthOf(label), base, FitKind::Label, fit);
  const bool elided = fit.shown == TextShown::Elided;
  const bool wasElided = label.property(kElidedText).isValid();
  if (elided) {
    label.setProperty(kElidedText, shown);
  } else if (wasElided) {
    label.setProperty(kElidedText, QVariant());
  }
  if (elided != wasElided) {
    if (elided) {
      label.installEventFilter(&ElidedPainter());
    } else {
      label.removeEventFilter(&ElidedPainter());
    }
  }
  label.update();
}

void FitText(QLineEdit& edit, const QFont& base) {
  TextFit fit;
  FitAndShow(edit, edit.text(), TextWidthOf(edit), base, FitKind::Edit, fit);
}

void FitName(QAbstractButton& button, std::string_view name, const QFont& base) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.rect = button.rect();
  const bool radio = qobject_cast<QRadioButton*>(&button) != nullptr;
  const int width =
      button.style()
          ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                           &option, &button)
          .width();
  CQtTextMeasure measure(base);
  const TextFit fit = FitText(name, width, measure.BasePixels(), measure, FitKind::Name);
  // A name's "&" is no mnemonic.
  const QString shown = ToQString(ShownText(name, fit)).replace('&', "&&");
  if (button.text() != shown) button.setText(shown);
  Show(button, base, fit, ToQString(name));
}

void SetOwnToolTip(QWidget& widget, const QString& tip) {
  if (widget.property(kOwnTip).isValid()) {
    widget.setProperty(kOwnTip, tip);
  } else {
    widget.setToolTip(tip);
  }
}

QString ShownText(const QLabel& label) {
  const QVariant elided = label.property(kElidedText);
  return elided.isValid() ? elided.toString() : label.text();
}

}  // namespace kestrum::wnd::qt
