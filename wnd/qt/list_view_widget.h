// The widget of a list view: a QTreeWidget of one level, its header in
// place as the rows scroll, each column as wide and aligned as the layer's
// column says, and the list's empty text drawn in the middle while it has
// no row. A click on a row selects it in the layer; the layer's selected
// row is the one shown selected.
#pragma once

#include <QTreeWidget>

#include "wnd/window.h"

namespace kestrum::wnd::qt {

class CListViewWidget final : public QTreeWidget {
 public:
  CListViewWidget(HWND hWnd, QWidget* parent);

  // Shows the layer's columns, rows and empty text.
  void ShowItems();
  // Shows the layer's selected row, or none.
  void ShowSelection();
  QString EmptyText() const { return m_emptyText; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HWND m_hWnd;
  QString m_emptyText;
};

}  // namespace kestrum::wnd::qt
