// The main window's commands against fakes: option commands and their check marks, the
// dialogs before the refresh, and every failure shown to the user instead of an empty or
// stale listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AppTestSupport.h"
#include "TestFiles.h"
#include "app/AppCommands.h"
#include "document/RtfReader.h"

namespace listorama::test {
namespace {

class AppCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state->listingFile = dir / "lrma1";
    commands.MeasureScreenFont();
  }

  void Open(const std::vector<BasicLine>& lines) {
    state->machineKind = MachineKind::Spectrum;
    state->memoryImage = SpectrumImage(lines);
    commands.RefreshListing(RefreshKind::NewFile);
  }

  TempDir dir;
  std::unique_ptr<ListingState> state = std::make_unique<ListingState>();
  FakeViewer viewer;
  FakeSurface surface;
  FakeSaveDialog saveDialog;
  FakeMessageBox messages;
  FakeProcessStarter processes;
  std::vector<std::string> log;
  FakePrinter printer;
  FakeRichPrinter richPrinter{log, state->options};
  FakePrintDialog printDialog;
  FakeModalDialog about{log, "about"};
  FakeModalDialog columns{log, "columns"};
  FakeModalDialog colours{log, "colours"};
  FakeMenuItem blackWhite, small, medium, large, highlight, separate, split, numbers, colourCodes,
      allCodes, eol, auto128, on128, off128, variables, differing, udgShapes, allLines, wordPad,
      word;
  AppCommands commands{*state,
                       {viewer, surface, saveDialog, messages, processes, printer, richPrinter,
                        printDialog, about, columns, colours},
                       {blackWhite, small,       medium,    large,    highlight, separate, split,
                        numbers,    colourCodes, allCodes,  eol,      auto128,   on128,    off128,
                        variables,  differing,   udgShapes, allLines, wordPad,   word}};
};

TEST_F(AppCommandsTest, FlagCommandsInvertTheirMarkAndSetTheirOption) {
  Open(RemLines(10, 10, 2, 5));
  const struct {
    const char* name;
    void (AppCommands::*command)();
    FakeMenuItem& item;
    std::int32_t ListingOptions::*option;
  } cases[] = {
      {"black & white", &AppCommands::OnBlackAndWhite, blackWhite, &ListingOptions::bandw},
      {"separate lines", &AppCommands::OnSeparateLines, separate, &ListingOptions::separatelines},
      {"split", &AppCommands::OnSplitStatements, split, &ListingOptions::splitlines},
      {"numbers", &AppCommands::OnShowNumberValues, numbers, &ListingOptions::actualnumber},
      {"eol", &AppCommands::OnInterpretEolFlags, eol, &ListingOptions::inteol},
      {"variables", &AppCommands::OnShowVariables, variables, &ListingOptions::variables},
      {"differing numbers", &AppCommands::OnMarkDifferingNumbers, differing,
       &ListingOptions::differingnumbers},
      {"UDG shapes", &AppCommands::OnUdgShapes, udgShapes, &ListingOptions::udgshapes},
      {"lines above 9999", &AppCommands::ListLinesAbove9999Click, allLines,
       &ListingOptions::alllines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool mark : {true, false}) {
      const int loads = viewer.loads;
      (commands.*c.command)();
      EXPECT_EQ(c.item.checked, mark);
      EXPECT_EQ(state->options.*c.option, mark ? 1 : 0);
      EXPECT_GT(viewer.loads, loads);
    }
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AppCommandsTest, Keywords128IsOneOfThreeAndFollowsTheSettings) {
  Open(RemLines(10, 10, 2, 5));
  const struct {
    void (AppCommands::*command)();
    std::int32_t mode;
  } cases[] = {{&AppCommands::OnKeywords128On, kKeywords128On},
               {&AppCommands::OnKeywords128Off, kKeywords128Off},
               {&AppCommands::OnKeywords128Auto, kKeywords128Auto}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const int loads = viewer.loads;
    (commands.*c.command)();
    EXPECT_EQ(state->options.keywords128, c.mode);
    EXPECT_EQ(auto128.checked, c.mode == kKeywords128Auto);
    EXPECT_EQ(on128.checked, c.mode == kKeywords128On);
    EXPECT_EQ(off128.checked, c.mode == kKeywords128Off);
    EXPECT_GT(viewer.loads, loads);
  }
  // As loaded from a settings file.
  state->options.keywords128 = kKeywords128Off;
  state->options.variables = 1;
  state->options.udgshapes = 1;
  commands.ShowOptionChecks();
  EXPECT_TRUE(off128.checked && !auto128.checked && !on128.checked);
  EXPECT_TRUE(variables.checked && udgShapes.checked && !differing.checked);
}

TEST_F(AppCommandsTest, TheWindowIsToldWhereTheProgramGoesOn) {
  std::vector<std::string> notes;
  commands.OnListingNote([&notes](const std::string& note) { notes.push_back(note); });
  Open({{10, Rem(3)}, {12679, Rem(3)}});
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes.back(),
            "The program goes on at line 12679: Options > Program Internals > List Lines Above "
            "9999 shows it");
  commands.ListLinesAbove9999Click();
  EXPECT_EQ(notes.back(), "");
  EXPECT_TRUE(allLines.checked);
  EXPECT_EQ(viewer.LineText(viewer.LineCount() - 1).rfind("<679", 0), 0u);
  commands.ListLinesAbove9999Click();
  EXPECT_NE(notes.back(), "");
  // Another program has nothing to say: the note goes.
  Open(RemLines(10, 10, 2, 5));
  EXPECT_EQ(notes.back(), "");
  state->options.alllines = 1;
  commands.ShowOptionChecks();
  EXPECT_TRUE(allLines.checked);
}

TEST_F(AppCommandsTest, TheNewOptionsKeepTheTopLine) {
  Open(RemLines(10, 10, 40, 5));
  viewer.ScrollTo(viewer.StartOf(200));
  for (void (AppCommands::*command)() :
       {&AppCommands::OnShowVariables, &AppCommands::OnMarkDifferingNumbers,
        &AppCommands::OnKeywords128On, &AppCommands::OnUdgShapes, &AppCommands::OnShowVariables}) {
    (commands.*command)();
    EXPECT_EQ(viewer.FirstVisibleLine(), viewer.StartOf(200));
  }
}

TEST_F(AppCommandsTest, FontSizeAndHighlightMeasureAndMoveTheCheckMarks) {
  EXPECT_TRUE(medium.checked && !small.checked && !large.checked);
  commands.OnLargeFont();
  EXPECT_EQ(state->options.font, 2);
  EXPECT_EQ(surface.pointSize, 18);
  EXPECT_TRUE(large.checked && !small.checked && !medium.checked);

  commands.OnHighlightKeywords();
  EXPECT_EQ(state->options.keywordhighlight, 1);
  EXPECT_TRUE(surface.bold);
  EXPECT_EQ(commands.Cycle().charWidth, 9.0f);  // measured bold
  commands.OnSmallFont();
  EXPECT_TRUE(surface.bold);
  EXPECT_EQ(commands.Cycle().charWidth, 9.0f);
  EXPECT_TRUE(small.checked && !large.checked);
}

// Our Bold face has the Regular face's advance: a width adjusted by a pixel instead of
// measured left the listing laid out for more columns than the viewer holds.
TEST_F(AppCommandsTest, HighlightKeywordsLeavesTheColumnsOfTheFontInForce) {
  surface.boldAdvance = surface.advance;
  Open(RemLines(10, 10, 40, 100));
  const int fit = (viewer.ClientWidth() - 3) / surface.advance;
  ASSERT_EQ(commands.Cycle().columnCount, fit);

  commands.OnHighlightKeywords();
  EXPECT_EQ(commands.Cycle().columnCount, fit);  // none left unused
  commands.OnMediumFont();
  commands.OnHighlightKeywords();
  EXPECT_FALSE(surface.bold);
  EXPECT_EQ(commands.Cycle().charWidth, static_cast<float>(surface.advance));
  EXPECT_EQ(commands.Cycle().columnCount, fit);
  EXPECT_EQ(state->options.column32, fit);
}

// The printer-width listing is shown for a moment; the screen listing comes back at the
// place the user had, in either column mode.
TEST_F(AppCommandsTest, PrintPreviewAndPageSetupKeepThePlace) {
  const struct {
    const char* name;
    void (AppCommands::*command)();
  } cases[] = {{"print", &AppCommands::OnPrint},
               {"preview", &AppCommands::OnPrintPreview},
               {"page setup", &AppCommands::OnPageSetup}};
  for (const auto& c : cases) {
    for (const int resizemode : {1, 0}) {
      SCOPED_TRACE(testing::Message() << c.name << " resizemode " << resizemode);
      state->options.resizemode = resizemode;
      state->options.column32 = resizemode ? 0 : 40;
      Open(RemLines(10, 10, 100, 200));
      viewer.ScrollTo(viewer.StartOf(470) + 2);
      (commands.*c.command)();
      EXPECT_EQ(viewer.FirstVisibleLine(), viewer.StartOf(470) + 2);
    }
  }
  EXPECT_TRUE(messages.shown.empty());
}

// A file that cannot be opened is said to be so, with the system's reason; what was listed
// stays. A snapshot that opens but holds no valid program is listed as the decoder says.
TEST_F(AppCommandsTest, OpeningAFileThatCannotBeOpenedSaysWhyAndKeepsTheListing) {
  WriteSna(dir / "good.sna", SpectrumImage({{10, Text("\xF5\"HI\"")}}));  // PRINT "HI"
  ASSERT_TRUE(commands.OpenProgramFile(dir / "good.sna"));
  EXPECT_EQ(commands.Programs().Caption(), "Listorama - good.sna");
  const std::vector<std::string> shown = viewer.lines;
  const int loads = viewer.loads;

  const struct {
    std::string path;
    std::string message;
  } failures[] = {
      {dir / "missing.z80",
       "Open: cannot open " + dir / "missing.z80" + ": No such file or directory"},
      {dir.path().string(), "Open: cannot read " + dir.path().string() + ": not a regular file"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.path);
    messages.shown.clear();
    EXPECT_FALSE(commands.OpenProgramFile(f.path));
    EXPECT_EQ(messages.shown, std::vector<std::string>{f.message});
    EXPECT_EQ(viewer.lines, shown);
    EXPECT_EQ(viewer.loads, loads);
    EXPECT_EQ(commands.Programs().Caption(), "Listorama - good.sna");
    EXPECT_EQ(state->programFile, dir / "good.sna");
  }

  messages.shown.clear();
  WriteSna(dir / "blank.sna", MemoryImage{});  // no system variables to find a program by
  EXPECT_TRUE(commands.OpenProgramFile(dir / "blank.sna"));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(viewer.lines.at(0).substr(0, 5), "Sorry");
  EXPECT_EQ(commands.Programs().Caption(), "Listorama - blank.sna");
}

// Interpret EOL Flags is on at start: its mark showed it off, so the first click did
// nothing visible and Show All Codes on and off turned it off.
TEST_F(AppCommandsTest, CheckMarksShowTheOptionsInForceAndTheInterlocksGiveThemBack) {
  commands.ShowOptionChecks();
  EXPECT_TRUE(eol.checked);
  EXPECT_EQ(state->options.inteol, 1);
  commands.OnShowAllCodes();
  commands.OnShowAllCodes();
  EXPECT_TRUE(eol.checked);
  EXPECT_EQ(state->options.inteol, 1);
  commands.OnInterpretEolFlags();
  EXPECT_FALSE(eol.checked);
  EXPECT_EQ(state->options.inteol, 0);

  // Each mark follows its option, whatever marks were there before.
  const struct {
    std::int32_t ListingOptions::*option;
    FakeMenuItem& item;
  } items[] = {
      {&ListingOptions::bandw, blackWhite},       {&ListingOptions::keywordhighlight, highlight},
      {&ListingOptions::separatelines, separate}, {&ListingOptions::splitlines, split},
      {&ListingOptions::actualnumber, numbers},   {&ListingOptions::colourcodes, colourCodes},
      {&ListingOptions::allcodes, allCodes},      {&ListingOptions::inteol, eol}};
  for (const int value : {1, 0}) {
    for (const auto& i : items) {
      state->options.*i.option = value;
      i.item.checked = !value;
    }
    commands.ShowOptionChecks();
    for (const auto& i : items) EXPECT_EQ(i.item.checked, value == 1);
  }
}

TEST_F(AppCommandsTest, CodeViewsDriveTheThreeItems) {
  commands.OnShowAllCodes();
  EXPECT_TRUE(allCodes.checked);
  EXPECT_TRUE(colourCodes.checked && !colourCodes.enabled);
  EXPECT_TRUE(blackWhite.checked && !blackWhite.enabled);
  EXPECT_TRUE(!eol.checked && !eol.enabled);
  EXPECT_EQ(state->options.inteol, 0);
  commands.OnShowAllCodes();
  EXPECT_FALSE(allCodes.checked || colourCodes.checked || blackWhite.checked);
  EXPECT_TRUE(eol.enabled && colourCodes.enabled && blackWhite.enabled);

  commands.OnShowColourCodes();
  EXPECT_EQ(state->options.colourcodes, 1);
  EXPECT_TRUE(blackWhite.checked && !blackWhite.enabled);
}

TEST_F(AppCommandsTest, DialogCommandsShowTheDialogThenRefreshAndAboutOnlyShows) {
  Open(RemLines(10, 10, 2, 5));
  const int loads = viewer.loads;
  commands.OnOutputColours();
  commands.OnColumns();
  commands.HelpAbout1Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"colours", "columns", "about"}));
  EXPECT_EQ(viewer.loads, loads + 2);
}

// The listing is made in memory: a listing file that cannot be written stops no refresh and
// no print, only what takes the file (Save, the outside programs), which says so.
TEST_F(AppCommandsTest, ListingFileThatCannotBeWrittenStopsOnlyWhatTakesTheFile) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
  Open(RemLines(10, 10, 2, 5));
  ASSERT_TRUE(messages.shown.empty());
  const int loads = viewer.loads;

  state->listingFile = dir / "missing/lrma1";
  commands.OnBlackAndWhite();
  EXPECT_TRUE(blackWhite.checked);
  EXPECT_EQ(state->options.bandw, 1);
  EXPECT_EQ(viewer.loads, loads + 1);
  EXPECT_TRUE(messages.shown.empty());

  commands.OnPrint();
  commands.OnPrintPreview();
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(messages.shown.empty());

  const std::string cannot =
      "cannot write the listing " + dir / "missing/lrma1" + ": No such file or directory";
  saveDialog.name = dir / "saved.rtf";
  commands.FileSaveAs1Execute();
  commands.OnViewRtfSource();
  EXPECT_EQ(messages.shown, (std::vector<std::string>{"Save: " + cannot, "Listorama: " + cannot}));
  EXPECT_FALSE(Exists(dir / "saved.rtf"));
  EXPECT_TRUE(processes.started.empty());
}

// Print and the preview lay out the rows the viewer shows: a number's annotation that the
// writer cut at the column limit is whole on its row; Save keeps the rows as written.
TEST_F(AppCommandsTest, PrintedListingKeepsANumbersAnnotationWhole) {
  state->options.resizemode = 0;
  SetColumn32(state->options, 32);
  state->options.actualnumber = 1;
  Open({{10, PrintCutAnnotation()}});
  const std::vector<std::string> shown = viewer.lines;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].substr(26), "180[180]");
  for (void (AppCommands::*command)() : {&AppCommands::OnPrint, &AppCommands::OnPrintPreview}) {
    richPrinter.printed = {};
    (commands.*command)();
    EXPECT_EQ(richPrinter.printed.LineTexts(), shown);
  }
  EXPECT_EQ(viewer.lines, shown);

  saveDialog.name = dir / "cut.rtf";
  commands.FileSaveAs1Execute();
  const Result<ListingDocument> saved = ReadListingRtfFile(dir / "cut.rtf");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->LineCount(), 2u);
  EXPECT_EQ(saved->LineTexts()[0].substr(26), "180[18");
}

TEST_F(AppCommandsTest, SaveAsksForANameAndReportsWhatCouldNotBeSaved) {
  Open(RemLines(10, 10, 2, 5));
  commands.FileSave1Execute();  // cancelled
  EXPECT_EQ(saveDialog.shown, 1);
  EXPECT_TRUE(messages.shown.empty());

  saveDialog.name = dir / "listing";
  commands.FileSave1Execute();
  EXPECT_EQ(ReadBytes(dir / "listing.RTF"), ReadBytes(state->listingFile));
  EXPECT_TRUE(messages.shown.empty());

  saveDialog.name = dir / "missing/listing";
  commands.FileSaveAs1Execute();  // Save would write to listing.RTF again
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].rfind("Save: The listing could not be saved", 0), 0u)
      << messages.shown[0];
  EXPECT_NE(messages.shown[0].find(dir / "missing/listing.RTF"), std::string::npos);
}

TEST_F(AppCommandsTest, SaveSuggestsTheProgramsNameAndCtrlSSavesThereAgain) {
  WriteSna(dir / "Jet Set.SNA", SpectrumImage(RemLines(10, 10, 2, 5)));
  WriteSna(dir / "other.sna", SpectrumImage(RemLines(10, 10, 3, 5)));
  ASSERT_TRUE(commands.OpenProgramFile(dir / "Jet Set.SNA"));
  commands.FileSave1Execute();  // cancelled: nothing chosen, so asked again next time
  EXPECT_EQ(saveDialog.suggested, dir / "Jet Set.rtf");
  saveDialog.name = dir / "chosen.rtf";
  commands.FileSave1Execute();
  EXPECT_EQ(saveDialog.shown, 2);
  EXPECT_EQ(ReadBytes(dir / "chosen.rtf"), ReadBytes(state->listingFile));

  // Ctrl+S again: the same name, without asking; after an option change, the new listing.
  std::filesystem::remove(dir / "chosen.rtf");
  commands.OnSeparateLines();
  commands.FileSave1Execute();
  EXPECT_EQ(saveDialog.shown, 2);
  EXPECT_EQ(ReadBytes(dir / "chosen.rtf"), ReadBytes(state->listingFile));
  // Save As always asks, suggesting the name last chosen.
  saveDialog.name = dir / "second.rtf";
  commands.FileSaveAs1Execute();
  EXPECT_EQ(saveDialog.shown, 3);
  EXPECT_EQ(saveDialog.suggested, dir / "chosen.rtf");
  commands.FileSave1Execute();
  EXPECT_EQ(saveDialog.shown, 3);
  EXPECT_TRUE(Exists(dir / "second.rtf"));

  // Another listing has no name chosen yet.
  ASSERT_TRUE(commands.OpenProgramFile(dir / "other.sna"));
  saveDialog.name.clear();
  commands.FileSave1Execute();
  EXPECT_EQ(saveDialog.shown, 4);
  EXPECT_EQ(saveDialog.suggested, dir / "other.rtf");
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0];
}

// Saving over the program file asked "replace?" first and then refused.
TEST_F(AppCommandsTest, SaveRefusesTheProgramFileBeforeAskingToReplace) {
  WriteSna(dir / "prog.sna", SpectrumImage(RemLines(10, 10, 2, 5)));
  const std::string program = ReadBytes(dir / "prog.sna").value_or("");
  ASSERT_TRUE(commands.OpenProgramFile(dir / "prog.sna"));
  saveDialog.name = dir / "prog.sna";
  commands.FileSaveAs1Execute();
  EXPECT_TRUE(messages.asked.empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("it is the program file"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir / "prog.sna"), program);

  // Another file is replaced only when the user says so; asked about the name written.
  WriteBytes(dir / "old.RTF", "old");
  ListingState copy = *state;  // the listing shown, as Save writes it
  const struct {
    bool answer;
    std::optional<std::string> after;
  } cases[] = {{false, "old"}, {true, RenderListing(copy)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    messages.asked.clear();
    messages.answer = c.answer;
    saveDialog.name = dir / "old";
    commands.FileSaveAs1Execute();
    EXPECT_EQ(messages.asked, std::vector<std::string>{"Save: " + dir / "old.RTF" +
                                                       " already exists. Replace it?"});
    EXPECT_EQ(ReadBytes(dir / "old.RTF"), c.after);
  }
  // A new name, or Ctrl+S to the name chosen, asks nothing.
  messages.asked.clear();
  commands.FileSave1Execute();
  saveDialog.name = dir / "new.rtf";
  commands.FileSaveAs1Execute();
  EXPECT_TRUE(messages.asked.empty());
  EXPECT_TRUE(Exists(dir / "new.rtf"));
  EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(AppCommandsTest, OutsideViewersGoThroughTheProcessStarter) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
  ScopedEnv notepad("LISTORAMA_NOTEPAD", "my-editor");
  ScopedEnv office("LISTORAMA_WORD", std::nullopt);
  commands.LocateWord();  // nothing found
  EXPECT_FALSE(word.enabled);

  Open(RemLines(10, 10, 2, 5));
  commands.OnViewRtfSource();
  ASSERT_EQ(processes.started.size(), 1u);
  ASSERT_EQ(processes.started[0].size(), 2u);
  EXPECT_EQ(processes.started[0][0], "my-editor");
  const std::string copy = processes.started[0][1];
  const std::string folder = copy.substr(0, copy.rfind('/'));
  EXPECT_EQ(folder.rfind(dir / "listorama-", 0), 0u) << copy;
  EXPECT_EQ(copy, folder + "/listing0.rtf");
  EXPECT_EQ(ReadBytes(copy), ReadBytes(state->listingFile));
  EXPECT_TRUE(wordPad.enabled);

  processes.starts = false;  // a failed start disables the WordPad item, and says so
  commands.OnViewRtfSource();
  EXPECT_FALSE(wordPad.enabled);
  EXPECT_EQ(messages.shown, std::vector<std::string>{
                                "Listorama: cannot start my-editor: No such file or directory"});

  std::filesystem::remove_all(folder);  // the run's folder gone under it
  commands.OnOpenInLibreOffice();
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_NE(messages.shown[1].find(folder + "/listing2.rtf"), std::string::npos)
      << messages.shown[1];
  EXPECT_EQ(processes.started.size(), 2u);  // nothing started for a copy not made

  commands.DeleteTemporaryFiles();
  EXPECT_FALSE(Exists(state->listingFile));
  EXPECT_FALSE(Exists(folder + "/listing1.rtf"));
}

}  // namespace
}  // namespace listorama::test
