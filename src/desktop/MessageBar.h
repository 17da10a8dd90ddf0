// The bar above the listing that says what is wrong with what is shown (app/AppCommands.h's
// ListingTroubles): a warning sign and a sentence a line, hidden when all is well. It sits
// outside the listing, whose document stays as the engine writes it, and asks nothing of
// the user, unlike a message box.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace listorama {

class MessageBar : public QFrame {
  Q_OBJECT

 public:
  explicit MessageBar(QWidget* parent);

  // Shows `text`, a sentence a line; hides the bar for none.
  void Show(const QString& text);
  // What the bar says, its lines joined by line ends; empty while hidden.
  QString Text() const;

 private:
  QLabel* icon_;
  QLabel* text_;
};

}  // namespace listorama
