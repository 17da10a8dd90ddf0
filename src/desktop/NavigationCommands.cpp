// Finding one's way in a listing and its file: Go to Line, Reload when the file changes on
// disk, and the manual.
#include <QAction>
#include <QFile>
#include <QFileSystemWatcher>
#include <QInputDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "common/FileUtil.h"
#include "desktop/AppWindow.h"

// The manual's resources live in a static library: nothing would pull them in otherwise.
static void LoadManualResources() {
  Q_INIT_RESOURCE(manual);
}

namespace listorama {
namespace {

// How long the status bar keeps a word about a command, in milliseconds.
constexpr int kStatusTimeout = 8000;
constexpr char kManualPage[] = "qrc:/manual/index.html";

}  // namespace

void AppWindow::OnGoToLine() {
  bool ok = false;
  const int top = Cycle().topLineNumber > 0 ? Cycle().topLineNumber : 10;
  const int number =
      QInputDialog::getInt(this, QStringLiteral("Go to Line"), QStringLiteral("BASIC line number:"),
                           top, 0, 65535, 1, &ok);
  if (ok) GoToLine(number);
}

void AppWindow::GoToLine(int number) {
  if (Cycle().ShowBasicLine(number)) return;
  statusBar()->showMessage(QStringLiteral("The listing has no line %1 or above.").arg(number),
                           kStatusTimeout);
}

void AppWindow::CreateReload() {
  watcher_ = new QFileSystemWatcher(this);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { ProgramFileChanged(); });
  ReloadButton = new QPushButton(QStringLiteral("Reload"), this);
  ReloadButton->setObjectName(QStringLiteral("ReloadButton"));
  ReloadButton->setToolTip(QStringLiteral("Read the changed file again (F5)"));
  ReloadButton->hide();
  statusBar()->addPermanentWidget(ReloadButton);
  connect(ReloadButton, &QPushButton::clicked, this, [this] { OnReload(); });
}

void AppWindow::WatchProgramFile() {
  ReloadButton->hide();
  if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
  // A file whose folder cannot be watched is simply not watched: Reload still reads it.
  if (!state_.programFile.empty())
    watcher_->addPath(QFile::decodeName(QByteArray::fromStdString(state_.programFile)));
}

void AppWindow::ProgramFileChanged() {
  const QString path = QFile::decodeName(QByteArray::fromStdString(state_.programFile));
  // An editor or a download that replaces the file drops it from the watch: watched again
  // once it is back.
  if (!watcher_->files().contains(path) && QFile::exists(path)) watcher_->addPath(path);
  ReloadButton->show();
  const std::string name(NameOf(state_.programFile));
  statusBar()->showMessage(QStringLiteral("%1 has changed on disk.")
                               .arg(QFile::decodeName(QByteArray::fromStdString(name))));
}

void AppWindow::OnReload() {
  if (!commands_->ReloadProgramFile()) return;
  WatchProgramFile();
  statusBar()->clearMessage();
  ShowPrograms();
  NameDocument();
}

void AppWindow::OnHelpManual() {
  if (!manual_) {
    LoadManualResources();
    manual_ = new QWidget(this, Qt::Window);
    manual_->setObjectName(QStringLiteral("Manual"));
    manual_->setWindowTitle(QStringLiteral("Listorama Manual"));
    auto* layout = new QVBoxLayout(manual_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(manual_);
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl(QString::fromLatin1(kManualPage)));
    layout->addWidget(browser);
    manual_->resize(720, 640);
  }
  manual_->show();
  manual_->raise();
  manual_->activateWindow();
}

}  // namespace listorama
