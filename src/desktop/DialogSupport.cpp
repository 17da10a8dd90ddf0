#include "desktop/DialogSupport.h"

#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

namespace listorama {

QFont FormFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  return font;
}

QPoint CentredOver(const QWidget& dialog, const QWidget& mainWindow) {
  const QRect main = mainWindow.frameGeometry();
  const QRect own = dialog.frameGeometry();
  // int division truncates toward zero, as the placement rule wants.
  return {main.x() + main.width() / 2 - own.width() / 2,
          main.y() + main.height() / 2 - own.height() / 2};
}

void CentreOverMainWindow(QWidget& dialog, const QWidget* mainWindow) {
  if (mainWindow == nullptr) return;
  const QPoint place = CentredOver(dialog, *mainWindow);
  dialog.move(std::max(place.x(), 0), std::max(place.y(), 0));
}

FormDialog::FormDialog(QWidget* mainWindow) : QDialog(mainWindow), mainWindow_(mainWindow) {
  setFont(FormFont());
}

void FormDialog::SetKeyButtons(QPushButton* ok, QPushButton* cancel) {
  ok_ = ok;
  cancel_ = cancel;
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
  // The form's own Cancel and OK, so that their handlers run as for a click.
  QPushButton* button = nullptr;
  switch (event->key()) {
    case Qt::Key_Escape:
      button = cancel_;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      button = qobject_cast<QPushButton*>(focusWidget());
      if (!button) button = ok_;
      break;
    default:
      break;
  }
  if (!button) {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
  button->click();
}

}  // namespace listorama
