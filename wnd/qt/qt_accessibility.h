// The layer's accessible names, roles and tooltips put on the Qt widgets.
// The layer works them out (wnd/accessibility.h); this only applies them:
// every widget gets its name and tooltip, and a static that the layer
// calls a grid cell or heading answers screen readers with that role, a
// cell with its text as its value.
#pragma once

#include <QLabel>

#include "wnd/accessibility.h"
#include "wnd/window.h"

namespace kestrum::wnd::qt {

// The widget of a static control: a QLabel that keeps its layer role.
class CLayerLabel final : public QLabel {
 public:
  // The text is set once the object is a CLayerLabel: setting it raises an
  // accessibility event, and Qt keeps the interface it makes for that.
  CLayerLabel(const QString& text, QWidget* parent, AccessibleRole role)
      : QLabel(parent), m_role(role) {
    setText(text);
  }
  AccessibleRole Role() const { return m_role; }

 protected:
  // A label that is a text-less box's text shows that box's focus cue
  // around itself: the box's own would frame nothing.
  void paintEvent(QPaintEvent* event) override;

 private:
  AccessibleRole m_role;
};

// Makes Qt ask for the cells' and headings' interfaces here; once a process.
void InstallAccessibleFactory();

// The control's accessible name and tooltip, onto its widget.
void ShowAccessibility(HWND hWnd, QWidget* widget);

// A static's widget has a new text: a cell's value has changed.
void AnnounceTextChange(QLabel* label);

}  // namespace kestrum::wnd::qt
