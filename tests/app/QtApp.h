// One QApplication for a whole test program, with the listing font loaded and the working
// directory moved to a fresh folder, so that settings files of parallel tests never meet.
#pragma once

#include <QImage>
#include <QString>

class QApplication;
class QWidget;

namespace listorama::test {

QApplication& TestApp();

// Renders `widget` into NAME.png in the build folder's "snapshots", for looking at.
QImage SaveSnapshot(QWidget& widget, const QString& name);

}  // namespace listorama::test
