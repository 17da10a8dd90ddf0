#include "QtTestApp.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace listorama::test {
namespace {

int argc = 1;
char programName[] = "settings_dialogs_test";
char* argv[] = {programName, nullptr};
std::unique_ptr<QApplication> app;

// Ends the application after the last test, while the program is still whole, so that Qt
// and the font libraries release what they hold.
class QtEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { app.reset(); }
};
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QApplication& TestApp() {
  if (!app) app = std::make_unique<QApplication>(argc, argv);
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
