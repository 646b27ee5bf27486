#include "wnd/qt/qt_window_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

#include "wnd/access_keys.h"
#include "wnd/fitted_text.h"
#include "wnd/pointer_messages.h"
#include "wnd/qt/custom_control_widget.h"
#include "wnd/qt/dialog_font.h"
#include "wnd/qt/dialog_widget.h"
#include "wnd/qt/fitted_text.h"
#include "wnd/qt/list_view_widget.h"
#include "wnd/qt/qt_accessibility.h"
#include "wnd/qt/qt_draw_target.h"
#include "wnd/qt/qt_text.h"

namespace kestrum::wnd::qt {
namespace {

// Buttons whose check state only the layer changes: Qt's own toggle on a
// click is switched off, the click goes to the layer, which toggles (or
// selects in the radio group) and shows the new state.
class CLayerCheckBox final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {}
};

class CLayerRadioButton final : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override {}
};

void KeepSelection(HWND hWnd, const QLineEdit* edit) {
  if (edit->hasSelectedText()) {
    hWnd->selStart = static_cast<int>(edit->selectionStart());
    hWnd->selEnd = static_cast<int>(edit->selectionEnd());
  } else {
    hWnd->selStart = hWnd->selEnd = static_cast<int>(edit->cursorPosition());
  }
}

const QColor kRefusedTextColor(0xC0, 0x00, 0x00);

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

Qt::Alignment StaticAlignment(DWORD style) {
  Qt::Alignment alignment = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
  switch (style & SS_TYPEMASK) {
    case SS_RIGHT:
      return alignment | Qt::AlignRight;
    case SS_CENTER:
      return alignment | Qt::AlignHCenter;
    default:
      return alignment | Qt::AlignLeft;
  }
}

Qt::WindowFlags DialogFlags(DWORD style) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The dialog a control belongs to shows the focus cue.
bool FocusCueShown(HWND hWnd) {
  const HWND hDlg = hWnd->kind == WindowKind::Dialog ? hWnd : hWnd->parent;
  return hDlg && (SendMessage(hDlg, WM_QUERYUISTATE) & UISF_HIDEFOCUS) == 0;
}

QIcon MakeIcon(const HICON (&icons)[2]) {
  QIcon icon;
  for (HICON group : {icons[ICON_BIG], icons[ICON_SMALL]}) {
    if (!group) continue;
    for (const res::IconImage& image : group->images) icon.addPixmap(QPixmap(image.xpm.data()));
  }
  return icon;
}

}  // namespace

CQtWindowHost::CQtWindowHost() : m_previous(AfxSetWindowHost(this)) { InstallAccessibleFactory(); }

CQtWindowHost::~CQtWindowHost() { AfxSetWindowHost(m_previous); }

QWidget* CQtWindowHost::WidgetOf(HWND hWnd) const {
  const auto it = m_widgets.find(hWnd);
  return it == m_widgets.end() ? nullptr : it->second.data();
}

HWND CQtWindowHost::WindowOf(const QWidget* widget) const {
  const auto it = m_windows.find(widget);
  return it == m_windows.end() ? nullptr : it->second;
}

HWND CQtWindowHost::ActiveDialog() const {
  for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
    if ((*it)->modal) return *it;
  }
  return m_dialogs.empty() ? nullptr : m_dialogs.back();
}

SIZE CQtWindowHost::GetDialogBaseUnits(const res::DialogFontTemplate& font) {
  return DialogBaseUnits(DialogFont(font));
}

int CQtWindowHost::GetSystemMetrics(int nIndex) {
  if (nIndex == SM_CXICON || nIndex == SM_CYICON) {
    return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
  }
  return 0;
}

void CQtWindowHost::OnDialogCreated(HWND hDlg) {
  auto* dialog = new CDialogWidget(hDlg, *this);
  dialog->setWindowFlags(DialogFlags(hDlg->style));
  // A modal dialog with an owner keeps the person's acts to itself; one
  // without (the calculator) has nothing to block, and blocking would stop
  // its modeless dialogs (the help) too.
  dialog->setWindowModality(hDlg->modal && hDlg->parent ? Qt::ApplicationModal : Qt::NonModal);
  dialog->setWindowTitle(ToQString(hDlg->text));
  dialog->setFont(DialogFont(hDlg->dialogTemplate->font));
  SizeDialog(hDlg, dialog);
  m_widgets[hDlg] = dialog;
  m_windows[dialog] = hDlg;
  m_dialogs.push_back(hDlg);

  std::vector<QWidget*> created;
  created.reserve(hDlg->children.size());
  for (const auto& child : hDlg->children) created.push_back(AddControlWidget(child.get(), dialog));
  // The first control in the template is on top of the z-order.
  std::for_each(created.rbegin(), created.rend(), [](QWidget* w) { w->raise(); });
}

QWidget* CQtWindowHost::AddControlWidget(HWND hWnd, CDialogWidget* dialog) {
  QWidget* widget = MakeControlWidget(hWnd, dialog);
  widget->setGeometry(ToQRect(hWnd->rect));
  widget->setEnabled(hWnd->IsEnabled());
  widget->setVisible(hWnd->IsVisible());
  widget->installEventFilter(dialog);
  ShowAccessibility(hWnd, widget);
  m_widgets[hWnd] = widget;
  m_windows[widget] = hWnd;
  LinkAccessKey(hWnd);
  FitToBox(hWnd, widget);
  return widget;
}

void CQtWindowHost::LinkAccessKey(HWND hWnd) {
  if (!hWnd->parent) return;
  for (const auto& sibling : hWnd->parent->children) {
    const HWND hLabel = sibling.get();
    if (hLabel->kind != WindowKind::Static || AccessKeyOf(hLabel->text) == 0) continue;
    const HWND target = GetAccessKeyTarget(hLabel);
    if (!target || (hLabel != hWnd && target != hWnd)) continue;
    auto* label = qobject_cast<QLabel*>(WidgetOf(hLabel));
    QWidget* buddy = WidgetOf(target);
    if (label && buddy && label->buddy() != buddy) {
      label->setBuddy(buddy);
      // Its access key's mark is now an underline, which takes no room.
      FitToBox(hLabel, label);
    }
  }
}

void CQtWindowHost::OnChildCreated(HWND hWnd) {
  auto* dialog = static_cast<CDialogWidget*>(WidgetOf(hWnd->parent));
  if (!dialog) return;
  // Created last, so at the bottom of the z-order.
  AddControlWidget(hWnd, dialog)->lower();
}

void CQtWindowHost::InvalidateWindow(HWND hWnd) {
  if (QWidget* widget = WidgetOf(hWnd)) widget->update();
}

QWidget* CQtWindowHost::MakeControlWidget(HWND hWnd, QWidget* parent) {
  const bool tabStop = (hWnd->style & WS_TABSTOP) != 0;
  const Qt::FocusPolicy focus = tabStop ? Qt::StrongFocus : Qt::ClickFocus;
  switch (hWnd->kind) {
    case WindowKind::ListView: {
      auto* list = new CListViewWidget(hWnd, parent);
      list->setFocusPolicy(focus);
      return list;
    }
    case WindowKind::Custom: {
      auto* control = new CCustomControlWidget(hWnd, *this, parent);
      control->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
      return control;
    }
    case WindowKind::Edit: {
      if (hWnd->style & ES_MULTILINE) {
        // A text to read and scroll (the help): its lines wrap at its
        // width unless it scrolls sideways, as a Windows edit's do.
        auto* text = new QPlainTextEdit(ToQString(hWnd->text), parent);
        text->setReadOnly((hWnd->style & ES_READONLY) != 0);
        text->setFrameShape((hWnd->style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
        text->setLineWrapMode((hWnd->style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                             : QPlainTextEdit::WidgetWidth);
        text->setVerticalScrollBarPolicy((hWnd->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
        text->setFocusPolicy(focus);
        return text;
      }
      auto* edit = new QLineEdit(ToQString(hWnd->text), parent);
      edit->setFrame((hWnd->style & WS_BORDER) != 0);
      edit->setFocusPolicy(focus);
      // Every change but the layer's own writes, which ShowText makes with
      // the signals blocked: keystrokes, and a screen reader's or voice
      // control's edit through the accessibility interface, which sets the
      // text without textEdited.
      QObject::connect(edit, &QLineEdit::textChanged, edit,
                       [hWnd](const QString& text) { user::EditText(hWnd, FromQString(text)); });
      // The user's caret and selection are the edit's.
      const auto keepSelection = [hWnd, edit] { KeepSelection(hWnd, edit); };
      QObject::connect(edit, &QLineEdit::textChanged, edit,
                       [this, hWnd, edit] { FitToBox(hWnd, edit); });
      QObject::connect(edit, &QLineEdit::selectionChanged, edit, keepSelection);
      QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, keepSelection);
      return edit;
    }
    case WindowKind::Button: {
      if (hWnd->ButtonType() == BS_PUSHBUTTON || hWnd->ButtonType() == BS_DEFPUSHBUTTON) {
        auto* push = new QPushButton(ToQString(hWnd->text), parent);
        push->setFocusPolicy(focus);
        push->setAutoDefault(false);
        QObject::connect(push, &QAbstractButton::clicked, push, [hWnd] { user::Click(hWnd); });
        return push;
      }
      QAbstractButton* button = nullptr;
      if (hWnd->ButtonType() == BS_AUTORADIOBUTTON || hWnd->ButtonType() == BS_RADIOBUTTON) {
        auto* radio = new CLayerRadioButton(ToQString(hWnd->text), parent);
        radio->setAutoExclusive(false);  // the layer keeps the group
        button = radio;
      } else {
        button = new CLayerCheckBox(ToQString(hWnd->text), parent);
      }
      button->setCheckable(true);
      button->setFocusPolicy(focus);
      ShowCheck(hWnd, button);
      QObject::connect(button, &QAbstractButton::clicked, button, [hWnd] { user::Click(hWnd); });
      return button;
    }
    case WindowKind::Static:
    case WindowKind::Dialog:
      break;
  }
  auto* label = new CLayerLabel(ToQString(hWnd->text), parent, GetAccessibleRole(hWnd));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(StaticAlignment(hWnd->style));
  // Static texts wrap at word boundaries within their box, as on Windows.
  label->setWordWrap(true);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

void CQtWindowHost::ShowText(HWND hWnd, QWidget* widget) {
  const QString text = ToQString(hWnd->text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // The user's own edit is already shown; rewriting it would move the caret.
    if (edit->text() == text) return;
    {
      const QSignalBlocker blocker(edit);
      edit->setText(text);
    }
    KeepSelection(hWnd, edit);
  } else if (auto* list = qobject_cast<QPlainTextEdit*>(widget)) {
    if (list->toPlainText() != text) list->setPlainText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text() == text) return;
    label->setText(text);
    // A label's text is the name of the control it names.
    if (hWnd->id == IDC_STATIC && hWnd->parent) {
      for (const auto& sibling : hWnd->parent->children) {
        if (GetNamingLabel(sibling.get()) != hWnd) continue;
        if (QWidget* named = WidgetOf(sibling.get())) ShowAccessibility(sibling.get(), named);
      }
    }
    FitToBox(hWnd, label);
    AnnounceTextChange(label);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (hWnd->nameText) {
      FitToBox(hWnd, button);
    } else {
      button->setText(text);
    }
  } else {
    widget->setWindowTitle(text);
  }
}

void CQtWindowHost::ShowCheck(HWND hWnd, QWidget* widget) {
  const QSignalBlocker blocker(widget);
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    const int state = hWnd->checkState;
    if (state != BST_UNCHECKED && state != BST_CHECKED) box->setTristate(true);
    box->setCheckState(state == BST_UNCHECKED ? Qt::Unchecked
                       : state == BST_CHECKED ? Qt::Checked
                                              : Qt::PartiallyChecked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    radio->setChecked(hWnd->checkState != BST_UNCHECKED);
  }
}

void CQtWindowHost::FitToBox(HWND hWnd, QWidget* widget) {
  const QFont base = widget->parentWidget() ? widget->parentWidget()->font() : QFont();
  if (!IsFittedText(hWnd, QFontMetrics(base).height())) return;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    FitText(*edit, base);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    FitText(*label, base);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    FitName(*button, hWnd->text, base);
  }
}

void CQtWindowHost::ShowSelection(HWND hWnd, QWidget* widget) {
  if (auto* list = dynamic_cast<CListViewWidget*>(widget)) {
    list->ShowSelection();
    return;
  }
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (!edit) return;
  const int start = hWnd->selStart;
  const int end = hWnd->selEnd;
  // Qt's selection runs from its anchor to the caret, as the layer's does
  // from selStart to selEnd.
  if (start == end) {
    edit->setCursorPosition(end);
  } else {
    edit->setSelection(start, end - start);
  }
}

void CQtWindowHost::ShowRefusal(HWND hWnd, QWidget* widget) {
  // Red text while refused: the field does not show the value in use.
  // A palette that sets no colour of its own inherits them all.
  QPalette palette;
  if (!hWnd->refusalNote.empty()) palette.setColor(QPalette::Text, kRefusedTextColor);
  widget->setPalette(palette);
  ShowAccessibility(hWnd, widget);
  FitToBox(hWnd, widget);
}

void CQtWindowHost::ShowFocusCue(HWND hDlg, QWidget* widget) {
  widget->setAttribute(Qt::WA_KeyboardFocusChange, FocusCueShown(hDlg));
  widget->update();
  for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
}

void CQtWindowHost::ShowState(HWND hDlg, CDialogWidget* widget) {
  if (!hDlg->IsVisible()) {
    widget->hide();
  } else if (hDlg->iconic) {
    if (!widget->isMinimized()) widget->showMinimized();
  } else if (widget->isMinimized()) {
    widget->showNormal();
  } else if (!widget->isVisible()) {
    if (hDlg->parent) PlaceBesideOwner(hDlg, widget);
    if (!hDlg->parent) PlaceOnScreen(hDlg, widget);
    widget->show();
    // A dialog that shows becomes the active window, as a shown dialog
    // does on Windows (Qt activates only modal ones by itself).
    widget->activateWindow();
  } else if (!hDlg->modal) {
    // Shown again while open: to the front.
    widget->raise();
    widget->activateWindow();
  }
}

void CQtWindowHost::SizeDialog(HWND hDlg, QWidget* widget) {
  const QSize size(hDlg->rect.Width(), hDlg->rect.Height());
  if ((hDlg->style & WS_THICKFRAME) == 0) {
    widget->setFixedSize(size);
    return;
  }
  // A frame the person resizes, down to the dialog's smallest size, or else
  // a third of the size it opens at.
  if (hDlg->minimumSize.cx > 0) {
    widget->setMinimumSize(hDlg->minimumSize.cx, hDlg->minimumSize.cy);
  } else if (widget->minimumSize().isNull()) {
    widget->setMinimumSize(size / 3);
  }
  if (widget->size() != size) widget->resize(size);
}

void CQtWindowHost::PlaceOnScreen(HWND hDlg, CDialogWidget* widget) {
  constexpr char kPlaced[] = "kestrumPlaced";
  if ((hDlg->style & WS_THICKFRAME) == 0 || widget->property(kPlaced).toBool()) return;
  widget->setProperty(kPlaced, true);
  const QScreen* screen = widget->screen();
  if (!screen) return;
  // Before it shows its frame is not yet known: the client area is fitted
  // now, the frame once the window manager has put it around.
  widget->KeepFrameOnScreen();
  const QRect area = screen->availableGeometry();
  const QSize minimum = widget->minimumSize();
  const RECT place = PlaceOnWorkArea(
      {widget->width(), widget->height()}, {minimum.width(), minimum.height()},
      {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
  if (place.Width() != widget->width() || place.Height() != widget->height()) {
    widget->resize(place.Width(), place.Height());
    widget->move(place.left, place.top);
  }
}

void CQtWindowHost::PlaceBesideOwner(HWND hDlg, QWidget* widget) {
  const QWidget* owner = WidgetOf(hDlg->parent);
  if (!owner || !owner->isVisible()) return;
  const QRect frame = owner->frameGeometry();
  // Its frame will be as thick as its owner's.
  const QSize decoration = frame.size() - owner->geometry().size();
  const QSize size = widget->size() + decoration;
  const QRect area = owner->screen()->availableGeometry();
  const RECT ownerRect{frame.left(), frame.top(), frame.left() + frame.width(),
                       frame.top() + frame.height()};
  const RECT work{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  // It keeps the owner's template area (the plan and the grid) clear where
  // it can; one the person may resize is made smaller where it must be.
  const bool resizable = (hDlg->style & WS_THICKFRAME) != 0;
  const RECT clear = GetTemplateArea(hDlg->parent);
  const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
  const QSize minimum = resizable ? widget->minimumSize() + decoration : size;
  const RECT place =
      PlaceBeside(ownerRect,
                  {origin.x() + clear.left, origin.y() + clear.top, origin.x() + clear.right,
                   origin.y() + clear.bottom},
                  {size.width(), size.height()}, {minimum.width(), minimum.height()}, work);
  widget->move(place.left, place.top);
  if (resizable) {
    widget->resize(place.right - place.left - decoration.width(),
                   place.bottom - place.top - decoration.height());
  }
}

void CQtWindowHost::OnWindowChanged(HWND hWnd, WindowChange change) {
  QWidget* widget = WidgetOf(hWnd);
  if (!widget) return;
  const bool isDialog = hWnd->kind == WindowKind::Dialog;
  switch (change) {
    case WindowChange::Text:
      ShowText(hWnd, widget);
      break;
    case WindowChange::Check:
      ShowCheck(hWnd, widget);
      break;
    case WindowChange::Enabled:
      widget->setEnabled(hWnd->IsEnabled());
      break;
    case WindowChange::Shown:
      if (isDialog) {
        ShowState(hWnd, static_cast<CDialogWidget*>(widget));
      } else {
        widget->setVisible(hWnd->IsVisible());
      }
      break;
    case WindowChange::Focus:
      // The keyboard's reason is what makes Qt show the focus cue.
      if (!widget->hasFocus())
        widget->setFocus(FocusCueShown(hWnd) ? Qt::TabFocusReason : Qt::OtherFocusReason);
      break;
    case WindowChange::Selection:
      ShowSelection(hWnd, widget);
      break;
    case WindowChange::UiState:
      if (isDialog) ShowFocusCue(hWnd, widget);
      break;
    case WindowChange::Icon:
      widget->setWindowIcon(MakeIcon(hWnd->icons));
      break;
    case WindowChange::Description:
      ShowAccessibility(hWnd, widget);
      FitToBox(hWnd, widget);
      break;
    case WindowChange::Refusal:
      ShowRefusal(hWnd, widget);
      break;
    case WindowChange::TabStop:
      // A radio group's one tab stop moves with its check.
      widget->setFocusPolicy((hWnd->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
      break;
    case WindowChange::Items:
      if (auto* list = dynamic_cast<CListViewWidget*>(widget)) list->ShowItems();
      break;
    case WindowChange::Geometry:
      if (isDialog) {
        SizeDialog(hWnd, widget);
      } else {
        widget->setGeometry(ToQRect(hWnd->rect));
        FitToBox(hWnd, widget);
      }
      break;
  }
}

void CQtWindowHost::OnDialogDestroyed(HWND hDlg) {
  auto* dialog = static_cast<CDialogWidget*>(WidgetOf(hDlg));
  for (const auto& child : hDlg->children) {
    if (QWidget* widget = WidgetOf(child.get())) {
      widget->removeEventFilter(dialog);
      // Only the host's own handlers, whose context is the widget: Qt's
      // accessibility cache also listens for the widget's end, and without
      // it a screen reader's interface would outlive the widget.
      QObject::disconnect(widget, nullptr, widget, nullptr);
      m_windows.erase(widget);
    }
    m_widgets.erase(child.get());
  }
  m_widgets.erase(hDlg);
  m_windows.erase(dialog);
  m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), hDlg), m_dialogs.end());
  // The modal loop has returned, so no handler of these widgets is running.
  delete dialog;
}

void CQtWindowHost::RunModalLoop(HWND hDlg) {
  QEventLoop loop;
  m_loops[hDlg] = &loop;
  loop.exec(QEventLoop::DialogExec);
  m_loops.erase(hDlg);
}

void CQtWindowHost::EndModalLoop(HWND hDlg) {
  const auto it = m_loops.find(hDlg);
  if (it != m_loops.end()) it->second->quit();
}

void CQtWindowHost::BeginPaint(HWND hWnd, HDC hDC) {
  // Qt paints a widget only inside its paintEvent.
  if (!m_painting || WindowOf(m_painting) != hWnd) return;
  if (m_paintBuffer == nullptr) {
    m_painters[hDC] = new QPainter(m_painting);
    return;
  }
  // Set up as a painter on the widget itself is.
  auto* painter = new QPainter(m_paintBuffer);
  painter->setFont(m_painting->font());
  painter->setPen(m_painting->palette().color(m_painting->foregroundRole()));
  painter->setBackground(m_painting->palette().brush(m_painting->backgroundRole()));
  painter->setLayoutDirection(m_painting->layoutDirection());
  m_painters[hDC] = painter;
  m_buffers[hDC] = m_paintBuffer;
  m_bufferPainted = true;
}

void CQtWindowHost::EndPaint(HWND, HDC hDC) {
  m_targets.erase(hDC);
  m_buffers.erase(hDC);
  const auto it = m_painters.find(hDC);
  if (it == m_painters.end()) return;
  delete it->second;
  m_painters.erase(it);
}

CDrawTarget* CQtWindowHost::GetDrawTarget(HDC hDC) {
  const auto it = m_painters.find(hDC);
  if (it == m_painters.end()) return nullptr;
  auto& target = m_targets[hDC];
  if (!target) {
    const auto buffer = m_buffers.find(hDC);
    target = std::make_unique<CQtDrawTarget>(*it->second,
                                             buffer == m_buffers.end() ? nullptr : buffer->second);
  }
  return target.get();
}

void CQtWindowHost::EraseIconBackground(HWND hWnd, HDC hDC) {
  const auto it = m_painters.find(hDC);
  QWidget* widget = WidgetOf(hWnd);
  if (it == m_painters.end() || !widget) return;
  it->second->fillRect(widget->rect(), widget->palette().window());
}

void CQtWindowHost::DrawIcon(HDC hDC, int x, int y, HICON hIcon) {
  const auto it = m_painters.find(hDC);
  if (it == m_painters.end() || hIcon->images.empty()) return;
  it->second->drawPixmap(x, y, QPixmap(hIcon->images.front().xpm.data()));
}

}  // namespace kestrum::wnd::qt
