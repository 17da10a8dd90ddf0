// The find bar under the listing viewer (Edit > Find, Ctrl+F): finds text in the listing,
// next and previous, wrapping round at either end, with every match highlighted; case is
// ignored, a non-breaking space is found as a space, a match never spans a line end. Enter
// finds the next match, Shift+Enter the previous one, Escape closes the bar.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace listorama {

class ListingView;

class FindBar : public QWidget {
  Q_OBJECT

 public:
  // Searches `viewer`'s text; hidden until Open.
  FindBar(ListingView& viewer, QWidget* parent);

  // Shows the bar and puts the cursor into its text field, the text selected.
  void Open();
  // Hides the bar and drops the highlighting.
  void Close();
  // Selects the next (previous when `backward`) match after the current one, wrapping
  // round; false when the text does not occur.
  bool FindNext(bool backward = false);

  // How many matches are highlighted.
  int MatchCount() const { return matches_; }

  QLineEdit* Text;
  QToolButton* Previous;
  QToolButton* Next;
  QToolButton* CloseButton;
  QLabel* Status;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Highlights every match of the text (up to a bound that keeps typing quick).
  void Highlight();

  ListingView& viewer_;
  int matches_ = 0;
};

}  // namespace listorama
