// The find bar under the listing viewer (Edit > Find, Ctrl+F): finds text in the listing,
// next and previous, wrapping round at either end, with every match marked; case is
// ignored, a non-breaking space is found as a space. Each BASIC line is searched whole,
// across the rows that the wrapping or a split statement makes of it, but a match never
// spans two lines. Enter finds the next match, Shift+Enter the previous one, Escape closes
// the bar.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace listorama {

class ListingView;

// The matches of `pattern` in `text` (the viewer's text), at most `limit`, as (start,
// length), left to right and not overlapping; case ignored. A position marked in
// `rowBreaks` is a break between two rows of one line: it is passed over, and stands for a
// space of the pattern where the next row does not go on with it (a word wrap takes the
// space it breaks at).
std::vector<std::pair<int, int>> FindInListing(const QString& text,
                                               const std::vector<bool>& rowBreaks,
                                               const QString& pattern, std::size_t limit);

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
  // The matches of `text` in the listing, at most `limit`, as (start, length) in the
  // viewer's text.
  std::vector<std::pair<int, int>> Matches(const QString& text, std::size_t limit) const;
  // Highlights every match of the text (up to a bound that keeps typing quick).
  void Highlight();

  ListingView& viewer_;
  int matches_ = 0;
};

}  // namespace listorama
