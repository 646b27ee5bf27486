// The calculator open on the Qt host, for tests that drive its real
// widgets: its controls by ID, and a body run inside its modal loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

#include "dialog/calculator_app.h"
#include "dialog/calculator_dlg.h"
#include "tests/wnd_qt/qt_modal.h"
#include "wnd/accessibility.h"

namespace kestrum::testing {

// A widget's text as the screen shows it: Qt's "&" marks the letter it
// underlines, the access key.
inline QString WithoutAccessKey(const QString& text) {
  return QString::fromStdString(wnd::StripMnemonic(text.toStdString()));
}

class CalculatorWindowFixture : public ::testing::Test {
 protected:
  // The figures these tests check are of 1871-1998, the History choice's
  // first; the calculator starts on the longer history unless told.
  CalculatorWindowFixture() { dlg.SetStartHistory(BuiltIn(BuiltInHistory::To1998)); }

  template <class W>
  W* Widget(int id) const {
    return qobject_cast<W*>(host.WidgetOf(wnd::GetDlgItem(host.ActiveDialog(), id)));
  }

  // Runs body with the window active, then ends the dialog with the close
  // box if the body has not ended it. Returns DoModal's result.
  wnd::INT_PTR Run(const std::function<void()>& body) {
    app.m_pMainWnd = &dlg;  // as the application's InitInstance makes it
    return wnd::qt::testing::RunModal(dlg, host, [&](wnd::HWND, QWidget* window) {
      QApplication::setActiveWindow(window);
      body();
      if (host.ActiveDialog()) window->close();
    });
  }

  wnd::qt::CQtWindowHost host;
  CCalculatorApp app;
  CCalculatorDlg dlg;
};

}  // namespace kestrum::testing
