// The window layer shown with Qt Widgets. Each dialog becomes a top-level
// QWidget with one child widget per control, built in a loop over the
// dialog's controls in template order: QLineEdit for edits, QCheckBox and
// QRadioButton for buttons, QLabel for statics. The widgets show the
// layer's state and turn the user's acts into the layer's: an edit the
// user makes arrives through textEdited (user edits only) and raises one
// EN_CHANGE; a click raises BN_CLICKED. The layer's own text writes update
// the widgets without raising anything a second time.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

#include "wnd/window.h"
#include "wnd/window_host.h"

class QEventLoop;
class QPainter;

namespace kestrum::wnd::qt {

class CDialogWidget;
class CQtDrawTarget;

class CQtWindowHost final : public CWindowHost {
 public:
  // Becomes the current host for its lifetime. Needs a QApplication.
  CQtWindowHost();
  CQtWindowHost(const CQtWindowHost&) = delete;
  CQtWindowHost& operator=(const CQtWindowHost&) = delete;
  ~CQtWindowHost();

  // The widget that shows a window, or null.
  QWidget* WidgetOf(HWND hWnd) const;
  // The window a widget shows, or null.
  HWND WindowOf(const QWidget* widget) const;
  // The most recently created modal dialog still open (the one whose modal
  // loop runs; a modeless one beside it is not it), or null.
  HWND ActiveDialog() const;

  SIZE GetDialogBaseUnits(const res::DialogFontTemplate& font) override;
  int GetSystemMetrics(int nIndex) override;
  void OnDialogCreated(HWND hDlg) override;
  void OnWindowChanged(HWND hWnd, WindowChange change) override;
  void OnDialogDestroyed(HWND hDlg) override;
  void RunModalLoop(HWND hDlg) override;
  void EndModalLoop(HWND hDlg) override;
  void BeginPaint(HWND hWnd, HDC hDC) override;
  void EndPaint(HWND hWnd, HDC hDC) override;
  void EraseIconBackground(HWND hWnd, HDC hDC) override;
  void DrawIcon(HDC hDC, int x, int y, HICON hIcon) override;
  CDrawTarget* GetDrawTarget(HDC hDC) override;
  void OnChildCreated(HWND hWnd) override;
  void InvalidateWindow(HWND hWnd) override;
  void OnMessageSent(const MSG&) override {}

  // The desktop's services (qt_shell_services.cpp).
  int TrackPopupMenu(HWND hWnd, const std::vector<MenuItem>& items, int x, int y) override;
  bool SetClipboardText(std::string_view text) override;
  bool CopyWindowImage(HWND hWnd) override;
  CDrawTarget* BeginImage(HDC hDC, int width, int height, int scale) override;
  bool CopyImage(HDC hDC) override;
  bool GetImagePng(HDC hDC, std::string& png) override;
  void EndImage(HDC hDC) override;
  bool GetWindowImage(HWND hWnd, std::string& png) override;
  bool GetSaveFileName(HWND hOwner, const std::string& title, const std::string& defaultName,
                       const std::vector<std::string>& filters, SaveFileChoice& choice) override;
  bool GetOpenFileName(HWND hOwner, const std::string& title,
                       const std::vector<std::string>& filters, std::string& path) override;
  int MessageBox(HWND hOwner, const std::string& text, const std::string& caption,
                 UINT type) override;

 private:
  friend class CDialogWidget;
  // A dialog's size as the layer has it: fixed, or one the person may change.
  static void SizeDialog(HWND hDlg, QWidget* widget);
  friend class CCustomControlWidget;
  QWidget* MakeControlWidget(HWND hWnd, QWidget* parent);
  QWidget* AddControlWidget(HWND hWnd, CDialogWidget* dialog);
  // A label with an access key and the control it reaches, once both have
  // widgets: the label is the control's buddy, which underlines its letter.
  void LinkAccessKey(HWND hWnd);
  void ShowText(HWND hWnd, QWidget* widget);
  void ShowCheck(HWND hWnd, QWidget* widget);
  void ShowSelection(HWND hWnd, QWidget* widget);
  // A one-line text wider than its control drawn smaller, whole.
  void FitToBox(HWND hWnd, QWidget* widget);
  void ShowFocusCue(HWND hDlg, QWidget* widget);
  void ShowRefusal(HWND hWnd, QWidget* widget);
  void ShowState(HWND hDlg, CDialogWidget* widget);
  // A dialog with an owner, modeless or modal, by it on its screen (PlaceBeside).
  void PlaceBesideOwner(HWND hDlg, QWidget* widget);
  // A window of its own the person may resize, the first time it shows:
  // inside its screen's available geometry, made smaller where that holds
  // less (PlaceOnWorkArea).
  static void PlaceOnScreen(HWND hDlg, CDialogWidget* widget);

  CWindowHost* m_previous;
  std::unordered_map<HWND, QPointer<QWidget>> m_widgets;
  std::unordered_map<const QWidget*, HWND> m_windows;
  std::vector<HWND> m_dialogs;
  std::unordered_map<HWND, QEventLoop*> m_loops;
  std::unordered_map<HDC, QPainter*> m_painters;
  std::unordered_map<HDC, QImage*> m_buffers;  // the painters' own pictures
  std::unordered_map<HDC, std::unique_ptr<CQtDrawTarget>> m_targets;
  struct Picture {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CQtDrawTarget> target;
  };
  // The painted picture, its painter ended once it is used.
  const QImage* FinishedPicture(HDC hDC);
  std::unordered_map<HDC, std::unique_ptr<Picture>> m_pictures;
  QWidget* m_painting = nullptr;  // inside its paintEvent
  // The picture m_painting is drawn into instead of itself, if any, and
  // whether a paint has begun on it.
  QImage* m_paintBuffer = nullptr;
  bool m_bufferPainted = false;
};

}  // namespace kestrum::wnd::qt
