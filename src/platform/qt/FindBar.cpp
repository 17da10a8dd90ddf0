#include "platform/qt/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/ListingView.h"

namespace listorama {
namespace {

// More than any listing needs to show; beyond it highlighting would slow typing down.
constexpr std::size_t kMaxHighlighted = 5000;

QToolButton* Button(const QString& text, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoRaise(true);
  return button;
}

bool SameLetter(QChar a, QChar b) {
  return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Which positions of the viewer's text are the breaks between the rows of one BASIC line
// (a wrap or a split statement), as against the ends of the lines themselves.
std::vector<bool> RowBreaks(const ListingDocument& listing, qsizetype size) {
  std::vector<bool> breaks(static_cast<std::size_t>(size), false);
  std::size_t position = 0;
  for (const Paragraph& paragraph : listing.paragraphs) {
    for (std::size_t k = 0; k < paragraph.lines.size(); ++k) {
      position += paragraph.lines[k].Length();
      if (k + 1 < paragraph.lines.size() && position < breaks.size()) breaks[position] = true;
      ++position;  // the row break, or the line's end
    }
  }
  return breaks;
}

}  // namespace

std::vector<std::pair<int, int>> FindInListing(const QString& text,
                                               const std::vector<bool>& rowBreaks,
                                               const QString& pattern, std::size_t limit) {
  std::vector<std::pair<int, int>> found;
  const qsizetype n = text.size(), m = pattern.size();
  const auto isBreak = [&rowBreaks](qsizetype i) {
    return static_cast<std::size_t>(i) < rowBreaks.size() && rowBreaks[static_cast<std::size_t>(i)];
  };
  if (m == 0) return found;
  for (qsizetype start = 0; start < n && found.size() < limit;) {
    if (isBreak(start) || !SameLetter(text[start], pattern[0])) {
      ++start;
      continue;
    }
    qsizetype i = start, j = 0;
    while (j < m && i < n) {
      if (isBreak(i)) {
        // The BASIC line goes on in the next row; a word wrap's break took the space it
        // fell on.
        if (i + 1 < n && SameLetter(text[i + 1], pattern[j])) {
          ++i;
        } else if (pattern[j] == QLatin1Char(' ')) {
          ++i;
          ++j;
        } else {
          break;
        }
      } else if (SameLetter(text[i], pattern[j])) {
        ++i;
        ++j;
      } else {
        break;
      }
    }
    if (j == m) {
      found.emplace_back(static_cast<int>(start), static_cast<int>(i - start));
      start = i;
    } else {
      ++start;
    }
  }
  return found;
}

FindBar::FindBar(ListingView& viewer, QWidget* parent) : QWidget(parent), viewer_(viewer) {
  setObjectName(QStringLiteral("FindBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
  Text = new QLineEdit(this);
  Text->setClearButtonEnabled(true);
  layout->addWidget(Text, 1);
  Previous =
      Button(QStringLiteral("Previous"), QStringLiteral("Previous match (Shift+Enter)"), this);
  Next = Button(QStringLiteral("Next"), QStringLiteral("Next match (Enter)"), this);
  layout->addWidget(Previous);
  layout->addWidget(Next);
  Status = new QLabel(this);
  layout->addWidget(Status);
  CloseButton = Button(QStringLiteral("\u00D7"), QStringLiteral("Close (Escape)"), this);
  layout->addWidget(CloseButton);

  connect(Text, &QLineEdit::textChanged, this, [this] {
    Highlight();
    // Typing looks for the text from where the view is, not from the last match.
    viewer_.Select(viewer_.SelectionStart(), viewer_.SelectionStart());
    FindNext();
  });
  connect(Next, &QToolButton::clicked, this, [this] { FindNext(false); });
  connect(Previous, &QToolButton::clicked, this, [this] { FindNext(true); });
  connect(CloseButton, &QToolButton::clicked, this, [this] { Close(); });
  hide();
}

void FindBar::Open() {
  show();
  Text->setFocus(Qt::ShortcutFocusReason);
  Text->selectAll();
  Highlight();
}

void FindBar::Close() {
  hide();
  viewer_.SetMatches({});
  matches_ = 0;
  viewer_.setFocus();
}

bool FindBar::FindNext(bool backward) {
  const QString text = Text->text();
  if (text.isEmpty()) {
    Status->clear();
    return false;
  }
  // Every match, over the rows of a line whatever the wrapping; forward from after the
  // selection, backward from before it, round the end.
  const std::vector<std::pair<int, int>> all = Matches(text, std::size_t(-1));
  int found = -1, length = 0;
  if (!all.empty()) {
    std::size_t pick = 0;
    if (!backward) {
      const auto after = std::find_if(all.begin(), all.end(), [this](const auto& match) {
        return match.first >= viewer_.SelectionEnd();
      });
      pick = after == all.end() ? 0 : static_cast<std::size_t>(after - all.begin());
    } else {
      const auto before = std::find_if(all.rbegin(), all.rend(), [this](const auto& match) {
        return match.first < viewer_.SelectionStart();
      });
      pick =
          before == all.rend() ? all.size() - 1 : static_cast<std::size_t>(all.rend() - before) - 1;
    }
    found = all[pick].first;
    length = all[pick].second;
  }
  if (found < 0) {
    Status->setText(QStringLiteral("Not found"));
    return false;
  }
  Status->setText(matches_ > 0 ? QStringLiteral("%1 found").arg(matches_) : QString());
  const int start = found, end = found + length;
  viewer_.Select(start, end);
  viewer_.EnsureVisible(end);
  viewer_.EnsureVisible(start);
  return true;
}

std::vector<std::pair<int, int>> FindBar::Matches(const QString& text, std::size_t limit) const {
  const QString& shown = viewer_.Text();
  return FindInListing(shown, RowBreaks(viewer_.Listing(), shown.size()), text, limit);
}

void FindBar::Highlight() {
  std::vector<std::pair<int, int>> matches = Matches(Text->text(), kMaxHighlighted);
  matches_ = static_cast<int>(matches.size());
  viewer_.SetMatches(std::move(matches));
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      Close();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      FindNext(event->modifiers() & Qt::ShiftModifier);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

}  // namespace listorama
