#include "wnd/qt/qt_accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QRadioButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "wnd/qt/custom_control_widget.h"
#include "wnd/qt/dialog_widget.h"
#include "wnd/qt/fitted_text.h"
#include "wnd/qt/qt_text.h"

namespace kestrum::wnd::qt {
namespace {

// A grid cell: named by its headings, its text the value. The text is also
// offered as read-only text, which is how AT-SPI readers read a label, and
// as a number, so that a change reaches AT-SPI as a value change.
class CCellAccessible final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleValueInterface {
 public:
  explicit CCellAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Cell) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Text();
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    switch (t) {
      case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::ValueInterface:
        return static_cast<QAccessibleValueInterface*>(this);
      default:
        return QAccessibleWidget::interface_cast(t);
    }
  }

  // Read-only text with no selection and no caret.
  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    return Text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  // The figure as a number; none for an empty cell.
  QVariant currentValue() const override {
    const std::optional<double> number = NumberShownIn(FromQString(Text()));
    return number ? QVariant(*number) : QVariant();
  }
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return {}; }
  QVariant minimumValue() const override { return {}; }
  QVariant minimumStepSize() const override { return {}; }

 private:
  QString Text() const { return static_cast<QLabel*>(widget())->text(); }
};

// A radio button of the layer. The layer keeps the group, so Qt's own
// exclusivity is off, and Qt would call such a button a check box.
class CRadioAccessible final : public QAccessibleWidget {
 public:
  explicit CRadioAccessible(QRadioButton* radio)
      : QAccessibleWidget(radio, QAccessible::RadioButton) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Radio()->isChecked();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& actionName) override {
    // A press is a click: the layer selects the button and notifies.
    if (actionName == pressAction()) {
      Radio()->click();
    } else {
      QAccessibleWidget::doAction(actionName);
    }
  }

 private:
  QRadioButton* Radio() const { return static_cast<QRadioButton*>(widget()); }
};

// A dialog: its shown controls are its children, so that a hidden one (a
// choice not yet offered) is out of the screen reader's tree until it shows.
class CDialogAccessible final : public QAccessibleWidget {
 public:
  explicit CDialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

  int childCount() const override { return static_cast<int>(Shown().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> shown = Shown();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index])
                                              : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child ? static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
  }

 private:
  QList<QWidget*> Shown() const {
    QList<QWidget*> shown;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && !w->isWindow() && !w->isHidden()) shown.push_back(w);
    }
    return shown;
  }
};

QAccessibleInterface* LayerAccessibleFactory(const QString&, QObject* object) {
  if (auto* radio = qobject_cast<QRadioButton*>(object)) return new CRadioAccessible(radio);
  // A dialog is a dialog to screen readers, which then read it out when it
  // opens; a custom control is a picture that its description tells.
  if (auto* dialog = dynamic_cast<CDialogWidget*>(object)) {
    return new CDialogAccessible(dialog);
  }
  if (auto* custom = dynamic_cast<CCustomControlWidget*>(object)) {
    return new QAccessibleWidget(custom, QAccessible::Graphic);
  }
  auto* label = dynamic_cast<CLayerLabel*>(object);
  if (!label) return nullptr;
  switch (label->Role()) {
    case AccessibleRole::Cell:
      return new CCellAccessible(label);
    case AccessibleRole::RowHeader:
      return new QAccessibleWidget(label, QAccessible::RowHeader);
    case AccessibleRole::ColumnHeader:
      return new QAccessibleWidget(label, QAccessible::ColumnHeader);
    default:
      return nullptr;  // Qt's own label
  }
}

}  // namespace

void CLayerLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  auto* box = qobject_cast<QAbstractButton*>(buddy());
  if (!box || !box->text().isEmpty() || !box->hasFocus() ||
      !window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
    return;
  }
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(QPalette::Window);
  option.rect =
      fontMetrics()
          .boundingRect(contentsRect(),
                        static_cast<int>(alignment()) | Qt::TextWordWrap | Qt::TextShowMnemonic,
                        text())
          .adjusted(-1, 0, 1, 0)
          .intersected(rect());
  QStylePainter(this).drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&LayerAccessibleFactory);
    return true;
  }();
  (void)installed;
}

void ShowAccessibility(HWND hWnd, QWidget* widget) {
  widget->setAccessibleName(ToQString(GetAccessibleName(hWnd)));
  // The layer's description (a radio's group name first); where that is
  // only the tooltip, Qt gives the tooltip itself, and keeps it current.
  if (!GetAccessibleDescription(hWnd).empty() || !GetAccessibleGroupName(hWnd).empty()) {
    widget->setAccessibleDescription(ToQString(GetScreenReaderDescription(hWnd)));
  }
  // Qt also gives the tooltip to screen readers as the description.
  SetOwnToolTip(*widget, ToQString(GetToolTipText(hWnd)));
}

void AnnounceTextChange(QLabel* label) {
  auto* layerLabel = dynamic_cast<CLayerLabel*>(label);
  if (!layerLabel || layerLabel->Role() != AccessibleRole::Cell) return;
  QAccessibleValueChangeEvent event(label, label->text());
  QAccessible::updateAccessibility(&event);
}

}  // namespace kestrum::wnd::qt
