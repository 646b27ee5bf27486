// The kestrum program with one addition for the start-up benchmark: at its
// window's first paint it prints the steady clock (nanoseconds) and closes
// the window. Kept out of kestrum itself, which has no such hook.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

#include "dialog/calculator_app.h"
#include "wnd/qt/qt_main.h"

kestrum::CCalculatorApp theApp;

namespace {

class CFirstPaint final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      m_seen = true;
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      std::printf("%lld\n", static_cast<long long>(now.count()));
      std::fflush(stdout);
      auto* window = static_cast<QWidget*>(watched);
      QTimer::singleShot(0, window, [window] { window->close(); });
    }
    return false;
  }

 private:
  bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
  CFirstPaint firstPaint;
  return kestrum::wnd::qt::AfxQtMain(
      argc, argv, [&](QApplication& app) { app.installEventFilter(&firstPaint); });
}
