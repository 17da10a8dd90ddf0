// The desktop program itself, run as a user runs it: the file named on its command line,
// and how it ends on SIGTERM and SIGINT.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../app/TestFiles.h"
#include "Version.h"

namespace listorama::test {
namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& path) {
  return ReadBytes(path).value_or("");
}

bool HasListingFile(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind("lrma", 0) == 0) return true;
  return false;
}

// Starts the program in `dir` with `arg`, its temporary files in dir/tmp, its home (and
// so every folder of the user's) in dir/home and its standard error in dir/err.txt; once
// its listing file exists (it is running and has caught the signals) and `ready` too when
// given, sends `signal`. Returns the wait status, or -1 when it did not start or end.
int RunUntilSignalled(const TempDir& dir, const std::string& arg, int signal,
                      const std::string& ready = "") {
  const std::string program = std::string(LISTORAMA_BINARY_DIR) + "/src/desktop/listorama";
  fs::create_directory(dir / "tmp");
  fs::create_directory(dir / "home");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().string().c_str()) != 0 || !freopen("err.txt", "w", stderr)) _exit(126);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TMP", (dir / "tmp").c_str(), 1);
    setenv("HOME", (dir / "home").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
    execl(program.c_str(), program.c_str(), arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return -1;
  using Clock = std::chrono::steady_clock;
  int status = -1;
  bool signalled = false;
  for (const auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
    if (waitpid(pid, &status, WNOHANG) == pid) return signalled ? status : -1;
    if (!signalled && HasListingFile(dir / "tmp") && (ready.empty() || fs::exists(ready)))
      signalled = kill(pid, signal) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// A name that is no UTF-8 came back mangled from QApplication::arguments(); a signal ended
// the program without saving its settings or removing its listing file.
TEST(ProgramTest, RawFileNameAndSettingsSavedOnSignal) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    const std::string name = dir / "\xff\xfe game.z80";
    WriteBytes(name, std::string(40, '\0'));
    const int status = RunUntilSignalled(dir, name, signal);
    ASSERT_TRUE(WIFEXITED(status)) << Text(dir / "err.txt");
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_NE(
        Text(dir / "home/.config/listorama/Listorama.ini").find("\r\ninitialdir " + name + "\r\n"),
        std::string::npos);
    EXPECT_FALSE(HasListingFile(dir / "tmp"));
  }
}

// Other programs showed the listings' graphics as Latin-1 letters: the font lived only
// inside the program. Started where fontconfig lacks it, the program installs both faces
// into the user's font folder, and nowhere else.
TEST(ProgramTest, ListingFontInstalledForTheUsersOtherPrograms) {
  TempDir dir;
  const std::string fonts = dir / "home/.local/share/fonts";
  const std::string probe = "HOME='" + dir / "home" + "' fc-list 'ZX Spectrum' family";
  std::string known;
  if (std::FILE* list = popen(probe.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, list)) known += buffer;
    pclose(list);
  }
  if (!known.empty()) GTEST_SKIP() << "the system has the font already: " << known;
  const int status =
      RunUntilSignalled(dir, dir / "none.z80", SIGTERM, fonts + "/ZXSpectrum-Bold.ttf");
  ASSERT_TRUE(WIFEXITED(status)) << Text(dir / "err.txt");
  EXPECT_GT(fs::file_size(fonts + "/ZXSpectrum-Regular.ttf"), 1000u);
  EXPECT_GT(fs::file_size(fonts + "/ZXSpectrum-Bold.ttf"), 1000u);
}

// A settings file that could not be written went unnoticed.
TEST(ProgramTest, FailedSettingsSaveIsReported) {
  TempDir dir;
  fs::create_directory(dir / "Listorama.ini");  // not even root can write a file there
  const int status = RunUntilSignalled(dir, dir / "none.z80", SIGTERM);
  ASSERT_TRUE(WIFEXITED(status)) << Text(dir / "err.txt");
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_NE(Text(dir / "err.txt")
                .find("listorama: The settings could not be saved: cannot write " +
                      fs::canonical(dir.path().string()).string() + "/Listorama.ini: "),
            std::string::npos)
      << Text(dir / "err.txt");
}

// --help and --version opened the window with "cannot open --help".
TEST(ProgramTest, HelpAndVersionAnswerOnStandardOutputAndEnd) {
  const std::string program = std::string(LISTORAMA_BINARY_DIR) + "/src/desktop/listorama";
  TempDir dir;
  const struct {
    const char* option;
    std::string start;
  } cases[] = {{"--help", "Usage: listorama [FILE]\n"},
               {"-h", "Usage: listorama [FILE]\n"},
               {"--version", std::string("listorama ") + kVersion + "\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // No display at all: the answer needs none. A window would wait until the time is up.
    const std::string command =
        "cd '" + dir.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
        "HOME=. TMP=. timeout 20 '" + program + "' " + c.option + " 2>err.txt";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
      text.append(buffer, n);
    const int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text.substr(0, c.start.size()), c.start) << text;
    EXPECT_EQ(Text(dir / "err.txt"), "");
    EXPECT_FALSE(HasListingFile(dir.path().string()));
  }
}

}  // namespace
}  // namespace listorama::test
