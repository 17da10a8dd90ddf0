#include "QtTestApp.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace listorama::test {

QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "settings_dialogs_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down during static destruction is not worth the risk.
  static auto* app = new QApplication(argc, argv);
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
