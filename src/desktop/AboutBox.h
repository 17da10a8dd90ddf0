// The About box (form AboutBox): program name, version and a line about the program on a
// panel, and an OK button. Centred over the main window when made and at every showing.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace listorama {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // `mainWindow` (may be null) is the parent and the window to centre over.
  explicit TAboutBox(QWidget* mainWindow);

  // Centres the box and shows it modally; returns when OK or the close box is used.
  int ShowModal();
  // Moves the box to CentredOver the main window; negative coordinates are kept.
  void CentreOverMainWindow();

  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Comments;
  QPushButton* OKButton;

 private:
  QWidget* mainWindow_;
};

}  // namespace listorama
