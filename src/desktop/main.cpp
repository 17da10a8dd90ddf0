// Program entry of the desktop program.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "Version.h"
#include "desktop/AppIcons.h"
#include "desktop/AppWindow.h"
#include "platform/qt/AppSystem.h"
#include "platform/qt/Fonts.h"

namespace {

// Running out of memory in any event handler ends the program with a message and status
// 1, not an abort.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
      std::fputs("listorama: out of memory\n", stderr);
      std::_Exit(1);
    }
  }
};

constexpr char kUsage[] =
    "Usage: listorama [FILE]\n"
    "Shows the BASIC program of a ZX Spectrum, ZX81 or ZX80 program file (a snapshot, a tape,\n"
    "a ZX81 or ZX80 program, or an archive of them) as a listing, to print, save or hand on.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "listorama-cli converts program files from the command line.\n";

// --help and --version are answered before any window or display is needed; "--" ends
// the options, so a file named "--help" can still be opened. -1: go on and start.
int AnswerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg == "--version") {
      std::printf("listorama %s\n", listorama::kVersion);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int answered = AnswerInformationOptions(argc, argv); answered >= 0) return answered;
  listorama::CatchStopSignals();
  Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Listorama"));
  QApplication::setApplicationVersion(QLatin1String(listorama::kVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("listorama"));
  QApplication::setWindowIcon(listorama::ApplicationIcon());
  listorama::LoadListingFont();

  // The one listing state of the run; large, so not on the stack.
  auto state = std::make_unique<listorama::ListingState>();
  listorama::AppWindow form(*state);
  form.CreateDialogs();
  form.show();
  QTimer::singleShot(0, &form, [&form] { form.InstallListingFont(); });

  // A stop signal closes the window as if the user closed it.
  const std::unique_ptr<QObject> stop = listorama::WatchStopSignals([&form](int status) {
    form.CloseOnSignal();
    QApplication::exit(status);
  });

  // A program file named on the command line opens as if chosen in the open dialog, once
  // the event loop runs: a file that cannot be opened shows a message box, and a signal
  // that comes while it waits must still end the program.
  if (const std::string path = listorama::CommandLineFile(argc, argv); !path.empty())
    QTimer::singleShot(0, &form, [&form, path] { form.OpenProgramFile(path); });
  return app.exec();
}
