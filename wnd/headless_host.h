// A host that shows nothing: the layer's windows live only as state. It
// runs a dialog's modal loop as a script given beforehand and records what
// the tests need to see: messages sent, painting and focus.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "wnd/window_host.h"

namespace kestrum::wnd {

class CHeadlessHost : public CWindowHost {
 public:
  // Base units of a common 8-point dialog font: 6 across, 13 down.
  static constexpr SIZE kBaseUnits = {6, 13};
  static constexpr int kIconSize = 32;

  struct DrawnIcon {
    int x;
    int y;
    HICON hIcon;
  };

  // Becomes the current host for its lifetime.
  CHeadlessHost();
  CHeadlessHost(const CHeadlessHost&) = delete;
  CHeadlessHost& operator=(const CHeadlessHost&) = delete;
  ~CHeadlessHost();

  // The modal loop runs this once; a dialog it leaves open is ended with
  // -1 (there is nobody to end it later).
  void SetModalScript(std::function<void(HWND hDlg)> script) { m_script = std::move(script); }

  // Every message sent while recording, in order.
  void StartRecording() {
    m_messages.clear();
    m_recording = true;
  }
  void StopRecording() { m_recording = false; }
  const std::vector<MSG>& Messages() const { return m_messages; }

  // The file the open dialog answers with from now on; empty: it is
  // cancelled, as it is until this is called.
  void SetOpenFileAnswer(std::string path) { m_openFileAnswer = std::move(path); }
  // The texts of the message boxes shown, in order.
  const std::vector<std::string>& MessageBoxTexts() const { return m_messageBoxTexts; }

  int IconBackgroundErasures() const { return m_erasures; }
  const std::vector<DrawnIcon>& DrawnIcons() const { return m_drawnIcons; }
  int ModalLoopsRun() const { return m_loops; }
  // Whether the last modal loop has been asked to end.
  bool ModalLoopEnded() const { return m_loopEnded; }

  SIZE GetDialogBaseUnits(const res::DialogFontTemplate& font) override;
  // At other dots per inch, the font as much larger (at 96, kBaseUnits).
  SIZE GetDialogBaseUnitsAt(const res::DialogFontTemplate& font, int dpi) override;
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
  void OnMessageSent(const MSG& msg) override;
  bool GetOpenFileName(HWND hOwner, const std::string& title,
                       const std::vector<std::string>& filters, std::string& path) override;
  int MessageBox(HWND hOwner, const std::string& text, const std::string& caption,
                 UINT type) override;

 private:
  CWindowHost* m_previous;
  std::function<void(HWND)> m_script;
  bool m_recording = false;
  bool m_loopEnded = false;
  std::vector<MSG> m_messages;
  std::vector<DrawnIcon> m_drawnIcons;
  int m_erasures = 0;
  int m_loops = 0;
  std::string m_openFileAnswer;
  std::vector<std::string> m_messageBoxTexts;
};

}  // namespace kestrum::wnd
