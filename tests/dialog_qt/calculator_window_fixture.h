// The calculator open on the Qt host, for tests that drive its real
// widgets: its controls by ID, and a body run inside its modal loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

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

// Whether the widget draws anything red, read from its pixels.
inline bool DrawsRedText(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 80 && c.blue() < 80) return true;
    }
  }
  return false;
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

  // Clicks the button and types the name into the file dialog it opens;
  // the text of the message box that follows, if one does. The dialog's
  // filters and owner are given back where asked for.
  QString ThroughTheFileDialog(int button, const std::string& name, QString* filters = nullptr,
                               QWidget** owner = nullptr) {
    QString message;
    bool typed = false;
    // Shared with a Return still queued when the dialog has closed.
    const auto returnPending = std::make_shared<bool>(false);
    int ticksInFileDialog = 0;
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) return;
        if (!typed) {
          if (filters) *filters = files->nameFilters().join(QStringLiteral("|"));
          if (owner) *owner = files->parentWidget();
        }
        if (++ticksInFileDialog > 1500) {
          ADD_FAILURE() << "the file dialog stayed open, its name field holding \""
                        << edit->text().toStdString() << "\"";
          files->reject();
          return;
        }
        // On a slow machine the name's completions pop up while it is typed,
        // and a Return they take can complete it to the folder, which the
        // dialog opens and empties the field for: the name is typed again
        // until the dialog takes it, and the popup closed before each Return.
        const QString wanted = QString::fromStdString(name);
        if (edit->text() != wanted) {
          edit->clear();
          QTest::keyClicks(edit, wanted);
        }
        typed = true;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        // Pressed from the event loop, not from this tick: a message box the
        // file dialog raises itself (a completion took the name somewhere it
        // cannot open) runs a loop of its own under the Return, and this
        // timer does not fire again while its tick is still running.
        if (!*returnPending) {
          *returnPending = true;
          QMetaObject::invokeMethod(
              edit,
              [returnPending, edit, files = QPointer<QFileDialog>(files)] {
                *returnPending = false;
                if (files && QApplication::activeModalWidget() == files) {
                  QTest::keyClick(edit, Qt::Key_Return);
                }
              },
              Qt::QueuedConnection);
        }
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The file dialog's own box is no message of the program's.
        if (!qobject_cast<QFileDialog*>(box->parentWidget())) message = box->text();
        box->accept();
      }
    });
    dialogs.start(20);
    QTest::mouseClick(Widget<QPushButton>(button), Qt::LeftButton);
    dialogs.stop();
    EXPECT_TRUE(typed);
    return message;
  }

  wnd::qt::CQtWindowHost host;
  CCalculatorApp app;
  CCalculatorDlg dlg;
};

}  // namespace kestrum::testing
