#include "desktop/MessageBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace listorama {

MessageBar::MessageBar(QWidget* parent)
    : QFrame(parent), icon_(new QLabel(this)), text_(new QLabel(this)) {
  setObjectName(QStringLiteral("MessageBar1"));
  setFrameShape(QFrame::StyledPanel);
  // The tool tip's colours: a note apart from the window, readable under any palette.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  icon_->setPixmap(
      style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
  icon_->setAlignment(Qt::AlignTop);
  row->addWidget(icon_);
  // A file's names may be long: the text wraps at the window's edge and can be copied.
  text_->setObjectName(QStringLiteral("MessageText1"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setForegroundRole(QPalette::ToolTipText);
  row->addWidget(text_, 1);
  hide();
}

void MessageBar::Show(const QString& text) {
  text_->setText(text);
  setVisible(!text.isEmpty());
}

QString MessageBar::Text() const {
  return isHidden() ? QString() : text_->text();
}

}  // namespace listorama
