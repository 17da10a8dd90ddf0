#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "TestFiles.h"
#include "app/OutsideViewers.h"
#include "platform/qt/PosixProcess.h"

namespace listorama {
namespace {

using test::AllBytes;
using test::Exists;
using test::MessageOf;
using test::ReadBytes;
using test::ScopedEnv;
using test::TempDir;
using test::WriteBytes;

void WriteProgram(const std::string& path, const std::string& script, mode_t mode = 0755) {
  WriteBytes(path, script);
  chmod(path.c_str(), mode);
}

// Stands in for the outside programs: writes its argv, one argument per line in brackets,
// and a copy of the file it was given to $LISTORAMA_TEST_RECORD (.copy).
constexpr char kRecorder[] =
    "#!/bin/sh\n"
    "out=\"$LISTORAMA_TEST_RECORD\"\n"
    "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > "
    "\"$out.part\"\n"
    "cp -- \"$1\" \"$out.copy\"\n"
    "mv -- \"$out.part\" \"$out\"\n";

// The program runs on its own; its record appears when it is done.
std::optional<std::string> WaitForRecord(const std::string& path) {
  for (int i = 0; i < 1000 && !Exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ReadBytes(path);
}

// True when this process has no child left, neither running nor a zombie.
bool NoChildren() {
  int status = 0;
  return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

class OutsideViewersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = dir / "recorder";
    WriteProgram(recorder, kRecorder);
    listing = dir / "lrma1";
    WriteBytes(listing, AllBytes());
  }
  std::function<void()> Counting(int& count) {
    return [&count] { ++count; };
  }

  TempDir dir;
  PosixProcessStarter processes;
  std::string recorder;
  std::string listing;
  // No program of the machine is ever picked by accident.
  ScopedEnv notepad{"LISTORAMA_NOTEPAD", std::nullopt};
  ScopedEnv wordpad{"LISTORAMA_WORDPAD", std::nullopt};
  ScopedEnv word{"LISTORAMA_WORD", std::nullopt};
  ScopedEnv tmp{"tmp", std::nullopt};
  ScopedEnv runtime{"XDG_RUNTIME_DIR", std::nullopt};
  ScopedEnv tmpdir{"TMPDIR", dir.path().string()};
  ScopedEnv configHome{"XDG_CONFIG_HOME", dir / "config"};
  ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir / "etc-xdg"};
  ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
  ScopedEnv dataDirs{"XDG_DATA_DIRS", dir / "share"};
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string FolderOfCopy(const std::string& copy) {
  return copy.substr(0, copy.rfind('/'));
}

TEST_F(OutsideViewersTest, HandOversAreNumberedPrivateCopiesGivenAsTheOnlyArgument) {
  // A runtime folder name that a shell would split and expand.
  const std::string runtimeFolder = dir / "run 'quoted' $(touch x); *";
  ASSERT_EQ(mkdir(runtimeFolder.c_str(), 0700), 0);
  ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtimeFolder);
  ScopedEnv notepadProgram("LISTORAMA_NOTEPAD", recorder);
  ScopedEnv wordpadProgram("LISTORAMA_WORDPAD", recorder);
  ScopedEnv wordProgram("LISTORAMA_WORD", recorder);
  OutsideViewerState state;
  int wordDisabled = 0;
  int wordPadDisabled = 0;
  LocateWord(state, processes, Counting(wordDisabled));
  EXPECT_EQ(state.WordPath, recorder);

  const struct {
    ViewerKind kind;
    const char* copy;
  } handOvers[] = {
      {ViewerKind::Notepad, "/listing0.rtf"},
      {ViewerKind::WordPad, "/listing1.rtf"},
      {ViewerKind::Word, "/listing2.rtf"},
  };
  std::string previous;
  for (std::size_t i = 0; i < std::size(handOvers); ++i) {
    SCOPED_TRACE(handOvers[i].copy);
    const std::string record = dir / ("record" + std::to_string(i));
    ScopedEnv recordFile("LISTORAMA_TEST_RECORD", record);
    EXPECT_EQ(MessageOf(OpenInViewer(state, processes, listing, handOvers[i].kind,
                                     Counting(wordPadDisabled))),
              "");
    // One folder of the run's own inside the runtime folder, for the user alone.
    const std::string folder = FolderOfCopy(state.ViewerCopy);
    EXPECT_EQ(FolderOfCopy(folder), runtimeFolder);
    EXPECT_EQ(ModeOf(folder), 0700u);
    const std::string copy = folder + handOvers[i].copy;
    EXPECT_EQ(state.ViewerCopy, copy);
    EXPECT_EQ(ModeOf(copy), 0600u);
    EXPECT_EQ(state.copyCounter, static_cast<int>(i) + 1);
    EXPECT_TRUE(NoChildren());

    EXPECT_EQ(WaitForRecord(record), recorder + "\n[" + copy + "]\n");
    EXPECT_EQ(ReadBytes(record + ".copy"), AllBytes());
    EXPECT_EQ(ReadBytes(copy), AllBytes());
    if (!previous.empty()) {
      EXPECT_EQ(FolderOfCopy(previous), folder);
      EXPECT_FALSE(Exists(previous));
    }
    previous = copy;
  }
  EXPECT_EQ(wordDisabled, 0);
  EXPECT_EQ(wordPadDisabled, 0);

  DeleteTemporaryFiles(state, listing);
  EXPECT_FALSE(Exists(listing));
  EXPECT_FALSE(Exists(previous));
  EXPECT_FALSE(Exists(FolderOfCopy(previous)));  // the run's folder goes too
}

TEST_F(OutsideViewersTest, CopyFolderIsMadeInTheRuntimeFolderOnlyWhenItIsPrivate) {
  const std::string privateRun = dir / "private", openRun = dir / "open";
  ASSERT_EQ(mkdir(privateRun.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(openRun.c_str(), 0700), 0);
  ASSERT_EQ(chmod(openRun.c_str(), 0755), 0);
  const std::string shared = dir / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  const struct {
    std::optional<std::string> runtime;
    std::string expectedParent;
  } cases[] = {
      {privateRun, privateRun},
      {openRun, shared},          // others may look in: not the user's own
      {dir / "missing", shared},  // set but not there
      {std::nullopt, shared},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runtime.value_or("unset"));
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", c.runtime);
    ScopedEnv sharedTmp("TMPDIR", shared);
    // What another user left under the old fixed names does not stand in the way.
    WriteBytes(shared + "/word0.RTF", "theirs");
    chmod((shared + "/word0.RTF").c_str(), 0444);
    OutsideViewerState state;
    ASSERT_EQ(MessageOf(OpenInViewer(state, processes, listing, ViewerKind::Word, {})),
              "cannot start: LibreOffice was not found along PATH (LISTORAMA_WORD names it)");
    const std::string folder = FolderOfCopy(state.ViewerCopy);
    EXPECT_EQ(FolderOfCopy(folder), c.expectedParent);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(state.ViewerCopy), 0600u);
    EXPECT_EQ(ReadBytes(state.ViewerCopy), AllBytes());
    DeleteTemporaryFiles(state, dir / "no-listing");
    EXPECT_FALSE(Exists(folder));
  }
}

TEST_F(OutsideViewersTest, FailedStartDisablesTheWordPadItemExceptForWord) {
  const std::string missing = dir / "no-such-program";
  ScopedEnv notepadProgram("LISTORAMA_NOTEPAD", missing);
  ScopedEnv wordpadProgram("LISTORAMA_WORDPAD", missing);
  const struct {
    ViewerKind kind;
    int disabled;
  } cases[] = {{ViewerKind::Notepad, 1}, {ViewerKind::WordPad, 1}, {ViewerKind::Word, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    OutsideViewerState state;
    state.WordPath = missing;
    int disabled = 0;
    // Said, not only shown by a greyed item: the user clicked and nothing came up.
    EXPECT_EQ(MessageOf(OpenInViewer(state, processes, listing, c.kind, Counting(disabled))),
              "cannot start " + missing + ": No such file or directory");
    EXPECT_EQ(disabled, c.disabled);
    EXPECT_EQ(ReadBytes(state.ViewerCopy), AllBytes());  // the copy was made all the same
    EXPECT_TRUE(NoChildren());
    DeleteTemporaryFiles(state, dir / "no-listing");
  }

  // Nothing suitable along PATH either.
  ScopedEnv noNotepad("LISTORAMA_NOTEPAD", std::nullopt);
  ScopedEnv emptyPath("PATH", dir / "empty");
  OutsideViewerState state;
  int disabled = 0;
  EXPECT_EQ(
      MessageOf(OpenInViewer(state, processes, listing, ViewerKind::Notepad, Counting(disabled))),
      "cannot start: no text editor found along PATH (LISTORAMA_NOTEPAD names one)");
  EXPECT_EQ(disabled, 1);
}

TEST_F(OutsideViewersTest, CopyThatCannotBeWrittenIsReportedAndStartsNothing) {
  ScopedEnv tmpFolder("TMPDIR", dir / "missing");
  ScopedEnv notepadProgram("LISTORAMA_NOTEPAD", dir / "no-such-program");
  OutsideViewerState state;
  int disabled = 0;
  const std::string message =
      MessageOf(OpenInViewer(state, processes, listing, ViewerKind::Notepad, Counting(disabled)));
  EXPECT_NE(message.find("cannot write " + dir / "missing"), std::string::npos) << message;
  EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
  EXPECT_EQ(disabled, 0);  // no start was tried
  EXPECT_EQ(state.copyCounter, 1);
}

TEST_F(OutsideViewersTest, LocateWordTakesTheVariableThenSofficeThenLibreoffice) {
  const struct {
    const char* name;
    std::vector<std::string> programs;  // put along PATH
    std::optional<std::string> variable;
    std::string expected;  // relative to the PATH folder; "" = not found
  } cases[] = {
      {"both", {"libreoffice", "soffice"}, std::nullopt, "soffice"},
      {"libreoffice only", {"libreoffice"}, std::nullopt, "libreoffice"},
      {"none", {}, std::nullopt, ""},
      {"variable by name", {"soffice", "writer"}, "writer", "writer"},
      {"variable missing", {"soffice"}, "writer", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir bin;
    for (const std::string& p : c.programs) WriteProgram(bin / p, "#!/bin/sh\n");
    ScopedEnv path("PATH", bin.path().string());
    ScopedEnv variable("LISTORAMA_WORD", c.variable);
    OutsideViewerState state;
    int disabled = 0;
    LocateWord(state, processes, Counting(disabled));
    EXPECT_EQ(state.WordPath, c.expected.empty() ? "" : bin / c.expected);
    EXPECT_EQ(disabled, c.expected.empty() ? 1 : 0);
  }
}

TEST_F(OutsideViewersTest, ViewersAreTheFirstSuitableProgramsAlongPath) {
  using Command = std::vector<std::string>;
  const struct {
    std::vector<std::string> programs;
    Command notepad;  // program names relative to the PATH folder
    Command wordpad;
  } cases[] = {
      // The word processor is the desktop's default for RTF; the source is never handed to
      // it, it would show the rendered document.
      {{"xdg-open", "mousepad", "gedit", "abiword"}, {"gedit"}, {"xdg-open"}},
      {{"xdg-open", "kate", "leafpad"}, {"kate"}, {"xdg-open"}},
      {{"xdg-open", "soffice"}, {}, {"xdg-open"}},
      {{"abiword", "soffice"}, {}, {"abiword"}},
      {{"libreoffice", "soffice", "pluma"}, {"pluma"}, {"libreoffice", "--writer"}},
      {{"gedit:not-executable", "xed"}, {"xed"}, {}},
  };
  for (const auto& c : cases) {
    TempDir bin;
    std::string trace;
    for (std::string p : c.programs) {
      const bool executable = p.find(":not-executable") == std::string::npos;
      p = p.substr(0, p.find(':'));
      WriteProgram(bin / p, "#!/bin/sh\n", executable ? 0755 : 0644);
      trace += p + " ";
    }
    SCOPED_TRACE(trace);
    ScopedEnv path("PATH", bin.path().string());
    auto inBin = [&bin](Command command) {
      if (!command.empty()) command.front() = bin / command.front();
      return command;
    };
    EXPECT_EQ(ViewerCommand(ViewerKind::Notepad, "", processes), inBin(c.notepad));
    EXPECT_EQ(ViewerCommand(ViewerKind::WordPad, "", processes), inBin(c.wordpad));
  }
  ScopedEnv chosen("LISTORAMA_WORDPAD", "my-writer");
  EXPECT_EQ(ViewerCommand(ViewerKind::WordPad, "", processes), Command{"my-writer"});
  EXPECT_EQ(ViewerCommand(ViewerKind::Word, "/opt/lo/soffice", processes),
            Command{"/opt/lo/soffice"});
  EXPECT_EQ(ViewerCommand(ViewerKind::Word, "", processes), Command{});
}

TEST_F(OutsideViewersTest, RtfSourceGoesToTheDefaultApplicationForText) {
  TempDir bin;
  for (const char* p : {"myeditor", "vim", "gedit"}) WriteProgram(bin / p, "#!/bin/sh\n");
  ScopedEnv path("PATH", bin.path().string());
  const auto entry = [](const std::string& exec, const std::string& more = "") {
    return "[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nType=Application\nName=E\n" + more +
           "Exec=" + exec + "\n";
  };
  std::filesystem::create_directories(dir / "share/applications");
  std::filesystem::create_directories(dir / "data/applications");
  std::filesystem::create_directories(dir / "config");
  WriteBytes(dir / "share/applications/my.desktop", entry("myeditor --new-window %F"));
  WriteBytes(dir / "share/applications/quoted.desktop", entry("\"myeditor\" \"a b\" %U %%"));
  WriteBytes(dir / "data/applications/vim.desktop", entry("vim %F", "Terminal=true\n"));
  WriteBytes(dir / "share/applications/absent.desktop", entry("not-installed %f"));
  using Command = std::vector<std::string>;
  const struct {
    const char* name;
    std::string userList;    // $XDG_CONFIG_HOME/mimeapps.list
    std::string systemList;  // $XDG_DATA_DIRS/applications/defaults.list
    Command expected;
  } cases[] = {
      {"user's choice",
       "[Default Applications]\ntext/plain=my.desktop\n",
       "",
       {"myeditor", "--new-window"}},
      {"first that is there and runs",
       "[Added Associations]\ntext/plain=quoted.desktop\n[Default Applications]\n"
       "text/plain=gone.desktop;absent.desktop;vim.desktop;quoted.desktop;\n",
       "",
       {"myeditor", "a b", "%"}},
      {"system default",
       "",
       "[Default Applications]\ntext/plain=my.desktop\n",
       {"myeditor", "--new-window"}},
      {"user before system",
       "[Default Applications]\ntext/plain=quoted.desktop\n",
       "[Default Applications]\ntext/plain=my.desktop\n",
       {"myeditor", "a b", "%"}},
      {"none: an editor along PATH", "", "", {"gedit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / "config/mimeapps.list", c.userList);
    WriteBytes(dir / "share/applications/defaults.list", c.systemList);
    Command expected = c.expected;
    expected.front() = bin / expected.front();
    EXPECT_EQ(ViewerCommand(ViewerKind::Notepad, "", processes), expected);
  }
}

}  // namespace
}  // namespace listorama
