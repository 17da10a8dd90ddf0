#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/qt/AppSystem.h"

namespace listorama {

namespace {

// The signals reach the event loop through this pipe, since nothing but a write is safe
// in the handler.
int signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int signal) {
  const char byte = static_cast<char>(signal);
  static_cast<void>(write(signalPipe[1], &byte, 1));
}

}  // namespace

void CatchStopSignals() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

std::unique_ptr<QObject> WatchStopSignals(std::function<void(int status)> onStop) {
  if (signalPipe[0] < 0) return nullptr;
  auto notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QSocketNotifier* watch = notifier.get();
  QObject::connect(watch, &QSocketNotifier::activated, [watch, onStop] {
    char signal = 0;
    if (read(signalPipe[0], &signal, 1) != 1) return;
    watch->setEnabled(false);
    onStop(128 + signal);
  });
  return notifier;
}

std::string CommandLineFile(int argc, char** argv) {
  // "--" before a name that looks like an option.
  const int first = argc > 2 && std::string(argv[1]) == "--" ? 2 : 1;
  return argc > first ? argv[first] : "";
}

}  // namespace listorama
