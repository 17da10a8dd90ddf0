#include "desktop/ProgramsPanel.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ProgramChoice.h"
#include "app/ScreenPicture.h"
#include "engine/ListingFont.h"
#include "platform/qt/Fonts.h"

namespace listorama {
namespace {

constexpr int kProgramRole = Qt::UserRole + 1;
constexpr int kDialectColumn = 6;
constexpr QSize kThumbnail(128, 96);

// A SCREEN$ at half size: enough to tell a loading screen by.
QPixmap Thumbnail(std::span<const std::uint8_t> screen) {
  const std::vector<std::uint32_t> pixels = ScreenPixels(screen);
  if (pixels.empty()) return {};
  QImage image(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kScreenWidth; ++x)
      line[x] = 0xFF000000u | pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  return QPixmap::fromImage(
      image.scaled(kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

QString WithControlGlyphs(const std::string& text, bool* changed) {
  QString shown = QString::fromStdString(text);
  bool any = false;
  for (QChar& c : shown) {
    const char16_t code = c.unicode();
    if (code >= 0x2400 && code < 0x2420) {
      c = QChar(static_cast<char16_t>(kFirstControlGlyph + (code - 0x2400)));
      any = true;
    }
  }
  if (changed) *changed = any;
  return shown;
}

ProgramsPanel::ProgramsPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("Programs"), parent),
      Search1(new QLineEdit),
      List1(new QTreeView),
      model_(new QStandardItemModel(this)),
      shown_(new QSortFilterProxyModel(this)) {
  setObjectName(QStringLiteral("ProgramsPanel1"));
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
  model_->setHorizontalHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("LINE"),
       QStringLiteral("Address"), QStringLiteral("Length"), QStringLiteral("Machine"),
       QStringLiteral("Dialect"), QStringLiteral("Source"), QStringLiteral("Damage")});
  // Any column matches, the source too: a member's path finds its programs.
  shown_->setSourceModel(model_);
  shown_->setFilterKeyColumn(-1);
  shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  Search1->setObjectName(QStringLiteral("Search1"));
  Search1->setPlaceholderText(QStringLiteral("Search names, sources, kinds..."));
  Search1->setClearButtonEnabled(true);
  connect(Search1, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Rows the search hides move the current row; that is no choice of the user's.
    filling_ = true;
    shown_->setFilterFixedString(text);
    // The current row stays the program listed, or none while the search hides it.
    List1->setCurrentIndex(shown_->mapFromSource(RowOfProgram(listed_)));
    filling_ = false;
  });
  List1->setObjectName(QStringLiteral("List1"));
  List1->setModel(shown_);
  List1->setRootIsDecorated(false);
  List1->setUniformRowHeights(false);  // a SCREEN$ row is as tall as its picture
  List1->setIconSize(kThumbnail);
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(List1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { Choose(current); });
  connect(List1, &QTreeView::activated, this, [this](const QModelIndex& index) { Choose(index); });
  auto* inside = new QWidget(this);
  auto* column = new QVBoxLayout(inside);
  column->setContentsMargins(2, 2, 2, 2);
  column->addWidget(Search1);
  column->addWidget(List1, 1);
  setWidget(inside);
}

void ProgramsPanel::Show(const ProgramChoice& programs,
                         std::span<const std::optional<DialectChoice>> dialects) {
  filling_ = true;
  if (programs.Opened() != shownFile_) {
    shownFile_ = programs.Opened();
    model_->removeRows(0, model_->rowCount());
    for (const CatalogueRow& row : programs.Rows()) {
      QList<QStandardItem*> items;
      const std::string none;  // the dialect, filled in below
      for (const std::string* text : {&row.name, &row.kind, &row.line, &row.address, &row.length,
                                      &row.machine, &none, &row.source, &row.damage})
        items << new QStandardItem(QString::fromStdString(*text));
      // Names as the machine shows them, control codes included.
      items[0]->setText(WithControlGlyphs(row.name));
      items[0]->setFont(ListingScreenFont(std::max(6, List1->font().pointSize() - 2)));
      items[0]->setData(static_cast<qulonglong>(row.program), kProgramRole);
      if (!row.screen.empty()) items[0]->setIcon(QIcon(Thumbnail(row.screen)));
      for (int column : {2, 3, 4})
        items[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      model_->appendRow(items);
    }
  }
  for (int row = 0; row < model_->rowCount(); ++row) {
    const std::size_t number = model_->index(row, 0).data(kProgramRole).toULongLong();
    const std::optional<DialectChoice> dialect =
        number != 0 && number <= dialects.size() ? dialects[number - 1] : std::nullopt;
    const QString text = dialect ? QString::fromStdString(DialectChoiceText(*dialect)) : QString();
    if (model_->item(row, kDialectColumn)->text() != text)
      model_->item(row, kDialectColumn)->setText(text);
  }
  listed_ = programs.Current();
  const QModelIndex current = shown_->mapFromSource(RowOfProgram(listed_));
  if (current.isValid() && current.row() != List1->currentIndex().row()) {
    List1->setCurrentIndex(current);
    List1->scrollTo(current);
  }
  filling_ = false;
}

QModelIndex ProgramsPanel::RowOfProgram(std::size_t number) const {
  if (number == 0) return {};
  for (int row = 0; row < model_->rowCount(); ++row)
    if (model_->index(row, 0).data(kProgramRole).toULongLong() == number)
      return model_->index(row, 0);
  return {};
}

void ProgramsPanel::Search() {
  show();
  raise();
  Search1->setFocus(Qt::ShortcutFocusReason);
  Search1->selectAll();
}

int ProgramsPanel::ShownRows() const {
  return shown_->rowCount();
}

std::size_t ProgramsPanel::ProgramOfRow(int row) const {
  return static_cast<std::size_t>(shown_->index(row, 0).data(kProgramRole).toULongLong());
}

void ProgramsPanel::Choose(const QModelIndex& index) {
  if (filling_ || !index.isValid()) return;
  const std::size_t number = ProgramOfRow(index.row());
  if (number != 0) emit programChosen(number);
}

}  // namespace listorama
