// One QApplication for the whole test program: made on first use, ended after the last test.
#pragma once

#include <QImage>
#include <QString>

class QApplication;
class QWidget;

namespace listorama::test {

QApplication& TestApp();

// Renders `widget` and writes it as NAME.png into the build folder, for looking at; returns
// the image.
QImage SaveSnapshot(QWidget& widget, const QString& name);

}  // namespace listorama::test
