#include "app/AppCommands.h"

#include <algorithm>

#include "app/Save.h"
#include "common/FileUtil.h"
#include "common/Utf8.h"
#include "engine/ProgramArea.h"

namespace listorama {
namespace {

constexpr char kOpenTitle[] = "Open";
constexpr char kSaveTitle[] = "Save";
constexpr char kProgramTitle[] = "Listorama";

}  // namespace

MenuItemState StateOf(const MenuItem& item) {
  return MenuItemState{item.Checked(), item.Enabled()};
}

void Apply(MenuItem& item, const MenuItemState& s) {
  item.SetChecked(s.checked);
  item.SetEnabled(s.enabled);
}

std::array<MenuItem*, kOptionCount> AppMenu::Switches() const {
  std::array<MenuItem*, kOptionCount> items{};
  const auto put = [&items](std::int32_t ListingOptions::*field, MenuItem& item) {
    items[OptionIndex(OptionOf(field))] = &item;
  };
  put(&ListingOptions::bandw, blackWhite);
  put(&ListingOptions::keywordhighlight, highlightKeywords);
  put(&ListingOptions::separatelines, separateLines);
  put(&ListingOptions::splitlines, splitMultistatementLines);
  put(&ListingOptions::actualnumber, showActualNumbers);
  put(&ListingOptions::colourcodes, showColourCodes);
  put(&ListingOptions::allcodes, showAllCodes);
  put(&ListingOptions::inteol, interpretEolFlags);
  put(&ListingOptions::variables, showVariables);
  put(&ListingOptions::differingnumbers, markDifferingNumbers);
  put(&ListingOptions::udgshapes, programsUdgShapes);
  put(&ListingOptions::alllines, listLinesAbove9999);
  return items;
}

std::string ListingNote(const ListingState& state) {
  // Said outside the document, which stays as it has always been.
  if (!state.decoderState.goesOnAt) return {};
  return "The program goes on at line " + std::to_string(*state.decoderState.goesOnAt) +
         ": Options > Program Internals > List Lines Above 9999 shows it";
}

std::vector<std::string> ListingTroubles(const ProgramChoice& programs, const ListingState& state) {
  std::vector<std::string> troubles;
  if (programs.Count() == 0) {
    // Nothing opened through the choice: only the listing's own note.
    if (std::string note = ListingNote(state); !note.empty()) troubles.push_back(std::move(note));
    return troubles;
  }
  const std::string file(NameOf(state.programFile));
  for (const std::string& problem : programs.Problems())
    // Most are "member: what"; one about the whole file is "what" alone.
    troubles.push_back(file + (problem.find(": ") != std::string::npos ? " \u203A " : ": ") +
                       problem);
  std::string shown = file;
  if (const ProgramInfo* info = programs.CurrentInfo()) {
    const std::string source = VisibleText(SourceText(*info));
    if (!source.empty()) shown += " \u203A " + source;
    if (info->damaged())
      troubles.push_back(shown + " is damaged: " + info->damage +
                         "; it is listed as far as its bytes go");
  }
  if (const std::string area = ProgramAreaProblem(state.memoryImage, state.machineKind);
      !area.empty())
    troubles.push_back(shown + ": " + area);
  if (std::string note = ListingNote(state); !note.empty()) troubles.push_back(std::move(note));
  return troubles;
}

AppCommands::AppCommands(ListingState& state, const AppPlatform& platform, const AppMenu& menu)
    : state_(state),
      platform_(platform),
      menu_(menu),
      cycle_(state, platform.viewer, platform.surface),
      printing_(
          state.options, platform.printer, platform.richPrinter, platform.printDialog,
          [this](std::optional<std::int32_t> columns) { return cycle_.ShownListing(columns); }) {}

void AppCommands::Report(const char* title, const Status& status) {
  if (!status) platform_.messages.Warn(title, status.error().Message());
}

void AppCommands::LocateWord() {
  listorama::LocateWord(outsideViewers_, platform_.processes,
                        [this] { menu_.openInWord.SetEnabled(false); });
}

void AppCommands::MeasureScreenFont() {
  cycle_.MeasureScreenFont(menu_.highlightKeywords.Checked());
  menu_.small6pt.SetChecked(state_.options.font == 0);
  menu_.medium12pt.SetChecked(state_.options.font == 1);
  menu_.large18pt.SetChecked(state_.options.font == 2);
}

void AppCommands::DeleteTemporaryFiles() {
  listorama::DeleteTemporaryFiles(outsideViewers_, state_.listingFile);
}

bool AppCommands::OpenProgramFile(const std::string& path) {
  if (const Status opened = programs_.Open(path, state_); !opened) {
    Report(kOpenTitle, opened);
    return false;
  }
  state_.programFile = path;
  savedName_.clear();
  RefreshListing(RefreshKind::NewFile);
  return true;
}

bool AppCommands::ReloadProgramFile() {
  if (state_.programFile.empty()) return false;
  const std::size_t chosen = programs_.Current();
  if (const Status opened = programs_.Open(state_.programFile, state_); !opened) {
    Report(kOpenTitle, opened);
    return false;
  }
  if (chosen > 1 && chosen <= programs_.Count()) programs_.Choose(chosen, state_);
  RefreshListing(RefreshKind::KeepView);
  return true;
}

void AppCommands::ChooseProgram(std::size_t number) {
  programs_.Choose(number, state_);
  savedName_.clear();
  RefreshListing(RefreshKind::NewFile);
}

void AppCommands::RefreshListing(RefreshKind kind) {
  cycle_.RefreshListing(kind);
  if (!showNote_) return;
  std::string text;
  for (const std::string& trouble : ListingTroubles(programs_, state_))
    text += (text.empty() ? "" : "\n") + trouble;
  showNote_(text);
}

bool AppCommands::ListingShown() const {
  return programs_.Count() > 0 &&
         ProgramAreaOf(state_.memoryImage, state_.machineKind) == ProgramArea::Lines;
}

std::optional<int> AppCommands::FormResize(int windowWidth) {
  return cycle_.FormResize(windowWidth);
}

std::string AppCommands::SuggestedName(const std::string& ending) const {
  // A tape's own name tells its programs apart; a single program is known by its file.
  const std::string tapeName = programs_.Count() > 1 ? programs_.CurrentLabel().name : "";
  return listorama::SuggestedName(state_.programFile, tapeName, ending);
}

void AppCommands::FileSave1Execute() {
  if (savedName_.empty()) {
    FileSaveAs1Execute();
    return;
  }
  Report(kSaveTitle, SaveListing(savedName_));
}

Status AppCommands::SaveListing(const std::string& name) {
  // The refresh keeps the document in memory: the file is written for the copy alone.
  if (Status written = cycle_.WriteListingFile(); !written) return written;
  return SaveListingAs(state_.listingFile, name, false, state_.programFile);
}

void AppCommands::FileSaveAs1Execute() {
  platform_.saveDialog.Suggest(savedName_.empty() ? SuggestedName(".rtf") : savedName_);
  if (!platform_.saveDialog.Execute()) return;
  const std::string name = WithRtfExtension(platform_.saveDialog.FileName());
  if (!ConfirmTarget(name, state_.programFile, "The listing could not be saved as",
                     platform_.messages, kSaveTitle))
    return;
  const Status saved = SaveListing(name);
  if (saved) savedName_ = name;
  Report(kSaveTitle, saved);
}

void AppCommands::HandOver(ViewerKind kind) {
  if (Status written = cycle_.WriteListingFile(); !written) {
    Report(kProgramTitle, written);
    return;
  }
  Report(kProgramTitle, OpenInViewer(outsideViewers_, platform_.processes, state_.listingFile, kind,
                                     [this] { menu_.openInWordPad.SetEnabled(false); }));
}

void AppCommands::OnViewRtfSource() {
  HandOver(ViewerKind::Notepad);
}
void AppCommands::OnOpenInWordProcessor() {
  HandOver(ViewerKind::WordPad);
}
void AppCommands::OnOpenInLibreOffice() {
  HandOver(ViewerKind::Word);
}

void AppCommands::OnPrint() {
  printing_.OnPrint();
}
void AppCommands::OnPrintPreview() {
  printing_.OnPrintPreview();
}
void AppCommands::OnPageSetup() {
  printing_.OnPageSetup();
}

void AppCommands::OnSelectAll() {
  platform_.viewer.SelectAll();
}
void AppCommands::EditCopy1Execute() {
  platform_.viewer.CopySelection();
}

bool AppCommands::Toggle(MenuItem& item) {
  item.SetChecked(!item.Checked());
  return item.Checked();
}

void AppCommands::SwitchOption(std::int32_t ListingOptions::*field) {
  state_.options.*field = Toggle(*menu_.Switches()[OptionIndex(OptionOf(field))]) ? 1 : 0;
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnBlackAndWhite() {
  SetBandW(state_.options, Toggle(menu_.blackWhite));
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnSmallFont() {
  ChooseFontSize(0);
}
void AppCommands::OnMediumFont() {
  ChooseFontSize(1);
}
void AppCommands::OnLargeFont() {
  ChooseFontSize(2);
}

void AppCommands::StepFontSize(int steps) {
  const std::int32_t font = std::clamp(state_.options.font + steps, 0, 2);
  if (font != state_.options.font) ChooseFontSize(font);
}

void AppCommands::ChooseFontSize(std::int32_t font) {
  state_.options.font = font;
  MeasureScreenFont();
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnHighlightKeywords() {
  const bool checked = Toggle(menu_.highlightKeywords);
  SetKeywordHighlight(state_.options, checked);
  // Measured, not adjusted: the Bold face may or may not be wider than the Regular one,
  // and a width that drifts from the font in force lays the listing out for the wrong
  // number of columns.
  MeasureScreenFont();
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnOutputColours() {
  platform_.coloursDialog.ShowModal();
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnSeparateLines() {
  SetSeparateLines(state_.options, Toggle(menu_.separateLines));
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnColumns() {
  platform_.columnsDialog.ShowModal();
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnSplitStatements() {
  SwitchOption(&ListingOptions::splitlines);
}

void AppCommands::OnShowNumberValues() {
  SetActualNumber(state_.options, Toggle(menu_.showActualNumbers));
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::SwitchCodes(CodeView view, MenuItem& item) {
  const bool on = Toggle(item);
  const OptionInterlockState after =
      SwitchCodeView(view, on,
                     {state_.options, StateOf(menu_.blackWhite), StateOf(menu_.showColourCodes),
                      StateOf(menu_.interpretEolFlags), interlocks_});
  state_.options = after.options;
  Apply(menu_.blackWhite, after.blackWhite);
  Apply(menu_.showColourCodes, after.colourCodes);
  Apply(menu_.interpretEolFlags, after.interpretEol);
  interlocks_ = after.memory;
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnShowColourCodes() {
  SwitchCodes(CodeView::ColourCodes, menu_.showColourCodes);
}

void AppCommands::OnShowAllCodes() {
  SwitchCodes(CodeView::AllCodes, menu_.showAllCodes);
}

void AppCommands::OnInterpretEolFlags() {
  SwitchOption(&ListingOptions::inteol);
}

void AppCommands::ChooseKeywords128(std::int32_t mode) {
  state_.options.keywords128 = mode;
  ShowOptionChecks();
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnKeywords128Auto() {
  ChooseKeywords128(kKeywords128Auto);
}
void AppCommands::OnKeywords128On() {
  ChooseKeywords128(kKeywords128On);
}
void AppCommands::OnKeywords128Off() {
  ChooseKeywords128(kKeywords128Off);
}

void AppCommands::ChooseDialect(Dialect dialect) {
  state_.options.dialect = static_cast<std::int32_t>(dialect);
  ShowOptionChecks();
  RefreshListing(RefreshKind::KeepView);
}

void AppCommands::OnShowVariables() {
  SwitchOption(&ListingOptions::variables);
}

void AppCommands::OnMarkDifferingNumbers() {
  SwitchOption(&ListingOptions::differingnumbers);
}

void AppCommands::OnUdgShapes() {
  SwitchOption(&ListingOptions::udgshapes);
}

void AppCommands::ListLinesAbove9999Click() {
  SwitchOption(&ListingOptions::alllines);
}

void AppCommands::ShowOptionChecks() {
  const ListingOptions& o = state_.options;
  // The settings file keeps these check marks apart from their options, and the two may
  // disagree (Interpret EOL Flags is on at start with no mark stored); the option is what
  // the listing shows, so the mark follows it.
  const std::array<MenuItem*, kOptionCount> switches = menu_.Switches();
  for (const OptionField& f : kOptionTable)
    if (MenuItem* item = switches[OptionIndex(f)]) item->SetChecked(o.*f.field != 0);
  const bool on = o.keywords128 == kKeywords128On, off = o.keywords128 == kKeywords128Off;
  menu_.keywords128Auto.SetChecked(!on && !off);
  menu_.keywords128On.SetChecked(on);
  menu_.keywords128Off.SetChecked(off);
  for (std::size_t d = 0; d < menu_.dialects.size(); ++d)
    if (menu_.dialects[d])
      menu_.dialects[d]->SetChecked(static_cast<std::size_t>(DialectOption(o.dialect)) == d);
}

void AppCommands::HelpAbout1Execute() {
  platform_.aboutBox.ShowModal();
}

}  // namespace listorama
