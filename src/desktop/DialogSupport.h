// What the two option dialogs share: the form font, centring over the main window, placing
// controls, and buttons that are not bound to Enter or Escape.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>

class QKeyEvent;
class QPushButton;

namespace listorama {

// "MS Sans Serif" 8 pt, asked for by name; the desktop's font stands in where it is missing.
QFont FormFont();

// Where `dialog` sits over the centre of `mainWindow`: left = main left + main width / 2 -
// own width / 2, likewise top, each half truncated toward zero. Frame geometry on both
// sides (the outer window rectangle).
QPoint CentredOver(const QWidget& dialog, const QWidget& mainWindow);

// Moves `dialog` to CentredOver, a negative coordinate raised to 0. Nothing happens without
// a main window.
void CentreOverMainWindow(QWidget& dialog, const QWidget* mainWindow);

// Gives `widget` its natural size and puts it at `left`, `top` of its parent; returns it.
template <typename W>
W* Place(W* widget, int left, int top) {
  widget->adjustSize();
  widget->move(left, top);
  return widget;
}

// A dialog form with an OK and a Cancel button: Escape presses Cancel; Enter presses the
// button that has the focus, and OK when no button has it.
class FormDialog : public QDialog {
  Q_OBJECT

 public:
  // `mainWindow` (may be null) becomes the parent and the window to centre over.
  explicit FormDialog(QWidget* mainWindow);

 protected:
  // The buttons that Enter and Escape press; set once the form has made them.
  void SetKeyButtons(QPushButton* ok, QPushButton* cancel);
  void keyPressEvent(QKeyEvent* event) override;
  QWidget* MainWindow() const { return mainWindow_; }

 private:
  QWidget* mainWindow_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace listorama
