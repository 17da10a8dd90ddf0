#include "desktop/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "Version.h"
#include "desktop/AppIcons.h"
#include "desktop/DialogSupport.h"

namespace listorama {

TAboutBox::TAboutBox(QWidget* mainWindow) : QDialog(mainWindow), mainWindow_(mainWindow) {
  setWindowTitle(QStringLiteral("About"));
  setFont(FormFont());
  setFixedSize(298, 218);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(8, 8, 282, 161);

  ProgramIcon = new QLabel(panel);
  ProgramIcon->setGeometry(8, 8, 65, 57);
  ProgramIcon->setPixmap(ApplicationIcon().pixmap(48, 48));
  ProgramIcon->setAlignment(Qt::AlignCenter);

  ProductName = new QLabel(QStringLiteral("Listorama"), panel);
  ProductName->setGeometry(88, 16, 180, 16);
  QFont bold = font();
  bold.setBold(true);
  ProductName->setFont(bold);

  Version = new QLabel(QStringLiteral("Version %1").arg(QLatin1String(kVersion)), panel);
  Version->setGeometry(88, 40, 180, 16);

  Comments = new QLabel(
      QStringLiteral("Lists the BASIC programs of ZX Spectrum snapshots and ZX81 and ZX80 program "
                     "files in colour, with the machines' own graphics, ready to print or "
                     "save as RTF."),
      panel);
  Comments->setGeometry(8, 80, 266, 72);
  Comments->setWordWrap(true);
  Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setGeometry(111, 180, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  CentreOverMainWindow();
}

void TAboutBox::CentreOverMainWindow() {
  // Unlike the option dialogs, the box may start above or left of the screen.
  if (mainWindow_) move(CentredOver(*this, *mainWindow_));
}

int TAboutBox::ShowModal() {
  CentreOverMainWindow();
  return exec();
}

}  // namespace listorama
