/*
 * Copies the window's list data into a one-level tree widget and tells the layer which row the
 * person picks. ShowItems brings the header, rows and empty text up to date and ends in
 * ShowSelection; both block the widget's signals, so a row the layer selects is not reported back
 * to it as a click. The data is read anew from the window at each call, and only the empty text is
 * kept, for paintEvent.
 */
#include "wnd/qt/list_view_widget.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>

#include "wnd/list_ctrl.h"
#include "wnd/qt/qt_text.h"

namespace kestrum::wnd::qt {
namespace {

// Only the right-alignment bit counts; a format without it is drawn from the left.
Qt::Alignment AlignmentOf(int format) {
  return ((format & LVCFMT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

}  // namespace

CListViewWidget::CListViewWidget(HWND hWnd, QWidget* parent) : QTreeWidget(parent), m_hWnd(hWnd) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode((hWnd->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::Fixed);
  header()->setSectionsClickable(false);
  ShowItems();
  // The person's click; the layer's own choices are shown with the
  // signals blocked.
  QObject::connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem*> chosen = selectedItems();
    // A cleared selection is not passed on, so the layer keeps its row; of several chosen rows it
    // hears of one.
    if (!chosen.isEmpty()) user::SelectRow(m_hWnd, indexOfTopLevelItem(chosen.front()));
  });
}

void CListViewWidget::ShowSelection() {
  const QSignalBlocker blocker(this);
  const int row = m_hWnd->list->selected;
  // A negative row and a row past the last item both give null here, and the selection is cleared.
  QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
  if (!item) {
    clearSelection();
    return;
  }
  if (currentItem() != item) setCurrentItem(item);
  if (!item->isSelected()) item->setSelected(true);
  scrollToItem(item);
}

void CListViewWidget::ShowItems() {
  const QSignalBlocker blocker(this);
  const ListViewData& list = *m_hWnd->list;
  const int columns = static_cast<int>(list.columns.size());
  setColumnCount(columns);
  QStringList headings;
  for (const ListViewColumn& c : list.columns) headings << ToQString(c.heading);
  setHeaderLabels(headings);
  for (int c = 0; c < columns; ++c) {
    const ListViewColumn& column = list.columns[static_cast<std::size_t>(c)];
    headerItem()->setTextAlignment(c, AlignmentOf(column.format));
    setColumnWidth(c, column.width);
  }
  // The rows whose texts changed are rewritten; the rest stay, scrolled
  // where the person left them.
  const int rows = static_cast<int>(list.rows.size());
  while (topLevelItemCount() > rows) delete takeTopLevelItem(topLevelItemCount() - 1);
  // Item r stands for row r, as items are trimmed and added only at the end: going from 5 rows to
  // 3 drops items 4 and 3, and items 0 to 2 are compared text by text.
  for (int r = 0; r < rows; ++r) {
    QTreeWidgetItem* item = topLevelItem(r);
    if (!item) {
      item = new QTreeWidgetItem(this);
      for (int c = 0; c < columns; ++c) {
        item->setTextAlignment(c, AlignmentOf(list.columns[static_cast<std::size_t>(c)].format));
      }
    }
    const auto& texts = list.rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < columns; ++c) {
      const QString text = ToQString(texts[static_cast<std::size_t>(c)]);
      if (item->text(c) != text) item->setText(c, text);
    }
  }
  m_emptyText = ToQString(list.emptyText);
  ShowSelection();
  // The empty text may have changed while no item did, so the repaint is asked for here.
  viewport()->update();
}

void CListViewWidget::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (topLevelItemCount() > 0 || m_emptyText.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                   m_emptyText);
}

}  // namespace kestrum::wnd::qt
