// The desktop's file dialogs (QFileDialog) and message box behind the dialog interfaces.
#pragma once

#include <QStringList>
#include <string>
#include <string_view>

#include "platform/Dialogs.h"

class QWidget;

namespace listorama {

// "Desc|*.Z80|All Files (*.*)|*.*" as Qt name filters. Patterns match their upper- and
// lower-case forms (names are case-sensitive here), "*.*" matches every name, and a
// description that already shows its patterns in brackets is not given them twice.
QStringList FileDialogFilters(std::string_view filter);

// The open dialog, modal over `parent`.
class FileOpenDialog final : public OpenDialog {
 public:
  FileOpenDialog(QWidget* parent, std::string_view filter);
  bool Execute() override;
  std::string FileName() const override { return fileName_; }
  void SetFileName(const std::string& name) override { fileName_ = name; }
  int FilterIndex() const override { return filterIndex_; }
  void SetFilterIndex(int index) override { filterIndex_ = index; }

 private:
  QWidget* parent_;
  QStringList filters_;
  std::string fileName_;
  int filterIndex_ = 1;
};

// The save dialog, modal over `parent`.
class FileSaveDialog final : public SaveDialog {
 public:
  FileSaveDialog(QWidget* parent, std::string_view filter);
  void Suggest(const std::string& path) override { suggested_ = path; }
  bool Execute() override;
  std::string FileName() const override { return fileName_; }

 private:
  QWidget* parent_;
  QStringList filters_;
  std::string suggested_;
  std::string fileName_;
};

// A warning box over `parent`, the message also on standard error when that is a
// terminal; texts are in the locale's 8-bit encoding.
class WidgetMessageBox final : public MessageBox {
 public:
  explicit WidgetMessageBox(QWidget* parent) : parent_(parent) {}
  void Warn(const std::string& title, const std::string& message) override;
  bool Ask(const std::string& title, const std::string& question) override;

 private:
  QWidget* parent_;
};

}  // namespace listorama
