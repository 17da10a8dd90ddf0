// The Programs panel: a dockable list of what the open file holds, the Program menu's
// contents where they can stay open and be searched. Each program with its name, LINE,
// size, machine, BASIC dialect, source and damage; for a tape its other blocks among them (CODE
// with its address, a SCREEN$ with its picture, arrays). Choosing a program lists it.
#pragma once

#include <QDockWidget>
#include <QModelIndex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/Dialect.h"

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

namespace listorama {

class ProgramChoice;

// `text` (UTF-8) with the Control Pictures that program names use for control codes made
// the listing font's glyphs of those codes, which no common font lacks drawing as boxes;
// `changed` (when given) tells whether there were any. Text with them is for that font.
QString WithControlGlyphs(const std::string& text, bool* changed = nullptr);

class ProgramsPanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit ProgramsPanel(QWidget* parent);

  // The rows of `programs`, the program shown current. The rows are made again only for
  // a newly opened file: a choice made in the list must not rebuild it under itself.
  // The Dialect column says what `dialects` (ProgramChoice::Dialects) say of each program.
  void Show(const ProgramChoice& programs,
            std::span<const std::optional<DialectChoice>> dialects = {});
  // Shows the panel with the cursor in its search field.
  void Search();
  // The rows that the search lets through.
  int ShownRows() const;
  // The program (from 1) of shown row `row`; 0 for a block that is none.
  std::size_t ProgramOfRow(int row) const;

  QLineEdit* Search1;
  QTreeView* List1;

 signals:
  void programChosen(std::size_t number);

 private:
  void Choose(const QModelIndex& index);

  QStandardItemModel* model_;
  QSortFilterProxyModel* shown_;
  bool filling_ = false;         // the current row set by Show is no choice of the user's
  std::uint64_t shownFile_ = 0;  // ProgramChoice::Opened of the rows shown
  std::size_t listed_ = 0;       // the program listed
  QModelIndex RowOfProgram(std::size_t number) const;
};

}  // namespace listorama
