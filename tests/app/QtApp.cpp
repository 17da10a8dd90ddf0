#include "QtApp.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "platform/Fonts.h"

namespace listorama::test {

QApplication& TestApp() {
  static QApplication* app = [] {
    static int argc = 1;
    static char name[] = "app_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down during static destruction is not worth the risk.
    auto* a = new QApplication(argc, argv);
    LoadListingFont();
    std::string dir = QDir::tempPath().toStdString() + "/listorama-app-test-XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0)
      throw std::runtime_error("cannot make a working folder for the test");
    return a;
  }();
  return *app;
}

QImage SaveSnapshot(QWidget& widget, const QString& name) {
  const QImage image = widget.grab().toImage();
  const QString dir = QStringLiteral(LISTORAMA_BINARY_DIR) + QStringLiteral("/snapshots");
  QDir().mkpath(dir);
  image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  return image;
}

}  // namespace listorama::test
