// kestrum-screenshot: opens the calculator as kestrum does, and once the
// window has painted, saves a picture of it to the file named on the
// command line and closes it. tools/screenshot runs it under Xvfb to make
// the README's picture.
#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "dialog/calculator_app.h"
#include "wnd/qt/qt_main.h"

kestrum::CCalculatorApp theApp;

namespace {

class CFirstPaint final : public QObject {
 public:
  explicit CFirstPaint(QString path) : m_path(std::move(path)) {}
  bool ok = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      m_seen = true;
      auto* window = static_cast<QWidget*>(watched);
      // Let the first frame reach the screen before taking it.
      QTimer::singleShot(500, window, [this, window] {
        QPixmap shot = window->screen()->grabWindow(window->winId());
        if (shot.isNull()) shot = window->grab();
        ok = shot.save(m_path, "PNG");
        window->close();
      });
    }
    return false;
  }

 private:
  QString m_path;
  bool m_seen = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestrum-screenshot FILE.png\n");
    return 2;
  }
  CFirstPaint firstPaint(QString::fromLocal8Bit(argv[1]));
  int qtArgc = 1;
  kestrum::wnd::qt::AfxQtMain(qtArgc, argv,
                              [&](QApplication& app) { app.installEventFilter(&firstPaint); });
  if (!firstPaint.ok) {
    std::fprintf(stderr, "kestrum-screenshot: could not save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
