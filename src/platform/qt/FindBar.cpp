#include "platform/qt/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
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

}  // namespace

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
  // The viewer's text holds its line ends as line feeds, which a line edit cannot take, so
  // no match runs over one. Forward from after the selection, backward from before it.
  const QString& shown = viewer_.Text();
  qsizetype found = -1;
  if (!backward) {
    found = shown.indexOf(text, viewer_.SelectionEnd(), Qt::CaseInsensitive);
    if (found < 0) found = shown.indexOf(text, 0, Qt::CaseInsensitive);  // round from the top
  } else {
    if (viewer_.SelectionStart() > 0)
      found = shown.lastIndexOf(text, viewer_.SelectionStart() - 1, Qt::CaseInsensitive);
    if (found < 0) found = shown.lastIndexOf(text, -1, Qt::CaseInsensitive);
  }
  if (found < 0) {
    Status->setText(QStringLiteral("Not found"));
    return false;
  }
  Status->setText(matches_ > 0 ? QStringLiteral("%1 found").arg(matches_) : QString());
  const int start = static_cast<int>(found), end = static_cast<int>(found + text.size());
  viewer_.Select(start, end);
  viewer_.EnsureVisible(end);
  viewer_.EnsureVisible(start);
  return true;
}

void FindBar::Highlight() {
  std::vector<std::pair<int, int>> matches;
  const QString text = Text->text();
  if (!text.isEmpty()) {
    const QString& shown = viewer_.Text();
    for (qsizetype at = shown.indexOf(text, 0, Qt::CaseInsensitive);
         at >= 0 && matches.size() < kMaxHighlighted;
         at = shown.indexOf(text, at + text.size(), Qt::CaseInsensitive))
      matches.emplace_back(static_cast<int>(at), static_cast<int>(text.size()));
  }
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
