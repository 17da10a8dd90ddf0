#include "platform/qt/FileDialogs.h"

#include <unistd.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>

namespace listorama {
namespace {

QString Patterns(const QString& patterns) {
  QStringList out;
  for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString pattern = p.trimmed();
    if (pattern == QStringLiteral("*.*")) {
      out << QStringLiteral("*");
      continue;
    }
    for (const QString& form : {pattern, pattern.toUpper(), pattern.toLower()})
      if (!out.contains(form)) out << form;
  }
  return out.join(QLatin1Char(' '));
}

}  // namespace

QStringList FileDialogFilters(std::string_view filter) {
  const QStringList parts =
      QString::fromLatin1(filter.data(), static_cast<qsizetype>(filter.size()))
          .split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString shown = QStringLiteral("(") + parts[i + 1].trimmed() + QStringLiteral(")");
    if (description.endsWith(shown)) description.chop(shown.size());
    filters << description.trimmed() + QStringLiteral(" (") + Patterns(parts[i + 1]) +
                   QStringLiteral(")");
  }
  return filters;
}

FileOpenDialog::FileOpenDialog(QWidget* parent, std::string_view filter)
    : parent_(parent), filters_(FileDialogFilters(filter)) {}

bool FileOpenDialog::Execute() {
  QString selected;
  if (filterIndex_ >= 1 && filterIndex_ <= filters_.size()) selected = filters_[filterIndex_ - 1];
  const QString name = QFileDialog::getOpenFileName(
      parent_, QString(), QFile::decodeName(QByteArray::fromStdString(fileName_)),
      filters_.join(QStringLiteral(";;")), &selected);
  if (name.isEmpty()) return false;
  fileName_ = QFile::encodeName(name).toStdString();
  const qsizetype index = filters_.indexOf(selected);
  if (index >= 0) filterIndex_ = static_cast<int>(index) + 1;
  return true;
}

FileSaveDialog::FileSaveDialog(QWidget* parent, std::string_view filter)
    : parent_(parent), filters_(FileDialogFilters(filter)) {}

bool FileSaveDialog::Execute() {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters_);
  if (!suggested_.empty()) {
    const QFileInfo suggested(QFile::decodeName(QByteArray::fromStdString(suggested_)));
    dialog.setDirectory(suggested.absolutePath());
    dialog.selectFile(suggested.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName_ = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
  return true;
}

void WidgetMessageBox::Warn(const std::string& title, const std::string& message) {
  // Started from a terminal, the message is also where the user typed the command.
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "listorama: %s\n", message.c_str());
  QMessageBox::warning(parent_, QString::fromLocal8Bit(title.c_str()),
                       QString::fromLocal8Bit(message.c_str()));
}

bool WidgetMessageBox::Ask(const std::string& title, const std::string& question) {
  return QMessageBox::question(parent_, QString::fromLocal8Bit(title.c_str()),
                               QString::fromLocal8Bit(question.c_str()),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace listorama
