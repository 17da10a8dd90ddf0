#include "app/ProgramChoice.h"

#include <algorithm>
#include <memory>

#include "common/Utf8.h"
#include "import/Import.h"

namespace listorama {

namespace {

// A member's name is as the archive stored it: a newline in it would split the entry.
std::string Label(std::size_t number, const ProgramInfo& info) {
  return std::to_string(number) + "  " +
         (info.name.empty() ? VisibleText(SourceText(info)) : "\"" + ProgramNameText(info) + "\"");
}

}  // namespace

bool ProgramChoice::HoldsPrograms(const std::string& path) {
  const ProgramEnding* ending = FindProgramEnding(path);
  return ending && !ending->read;
}

Status ProgramChoice::Open(const std::string& path, ListingState& state) {
  if (!HoldsPrograms(path)) {
    // The snapshot kinds, exactly as the loader has always read them, into an image of
    // their own until they have been read.
    auto image = std::make_unique<MemoryImage>();
    MachineKind kind = MachineKind::None;
    MachineClass machineClass = MachineClass::Unknown;
    Carrier carrier = Carrier::Other;
    const Result<std::string> caption =
        LoadProgramFile(path, *image, kind, &machineClass, &carrier);
    if (!caption) return caption.error();
    state.memoryImage = *image;
    state.machineKind = kind;
    state.machineClass = machineClass;
    state.carrier = carrier;
    programs_.clear();
    problems_.clear();
    blocks_.clear();
    caption_ = *caption;
    current_ = 1;
    ++opened_;
    return {};
  }
  // The SCREEN$ blocks' bytes too, for the Programs panel's pictures.
  CatalogueRequest request;
  request.screens = true;
  Result<OpenedFile> opened = OpenProgramFile(path, request);
  if (!opened) return opened.error();
  state.memoryImage.fill(0);
  state.machineKind = MachineKind::Spectrum;
  state.machineClass = MachineClass::Unknown;
  state.carrier = Carrier::Other;
  caption_ = WindowCaption(opened->path);
  programs_ = std::move(opened->list.programs);
  problems_ = std::move(opened->list.problems);
  blocks_ = std::move(opened->list.blocks);
  current_ = 0;
  ++opened_;
  Choose(1, state);
  return {};
}

void ProgramChoice::Choose(std::size_t number, ListingState& state) {
  if (number < 1 || number > programs_.size()) return;
  current_ = number;
  PlaceProgram(programs_[number - 1], state.memoryImage, state.machineKind);
  state.machineClass = ClassOfModel(programs_[number - 1].info.model);
  state.carrier = programs_[number - 1].info.carrier;
}

std::string ProgramChoice::Caption() const {
  if (programs_.size() < 2) return caption_;
  return caption_ + " - " + Label(current_, programs_[current_ - 1].info);
}

std::vector<std::string> ProgramChoice::MenuTexts() const {
  std::vector<std::string> texts;
  // One program needs no choosing, but its damage is worth a word where programs are named.
  if (programs_.empty() || (programs_.size() == 1 && !programs_[0].info.damaged())) return texts;
  for (std::size_t i = 0; i < programs_.size(); ++i) {
    const ProgramInfo& info = programs_[i].info;
    std::string text = Label(i + 1, info);
    if (info.autostart) text += "  LINE " + std::to_string(*info.autostart);
    text += "  " + std::to_string(info.programLength + info.variablesLength) + " bytes";
    if (info.damaged()) text += "  damaged";
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<ProgramGroup> ProgramChoice::MenuGroups() const {
  // A program's member is its source less the last part (its block, its disk file ...).
  std::vector<std::vector<std::string>> members;
  std::vector<ProgramGroup> groups;
  for (std::size_t i = 0; i < programs_.size(); ++i) {
    const std::vector<std::string>& source = programs_[i].info.source;
    std::vector<std::string> member(source.begin(), source.end() - (source.empty() ? 0 : 1));
    const auto found = std::find(members.begin(), members.end(), member);
    if (found != members.end()) {
      groups[static_cast<std::size_t>(found - members.begin())].numbers.push_back(i + 1);
      continue;
    }
    ProgramInfo path;
    path.source = member;
    groups.push_back({VisibleText(SourceText(path)), {i + 1}});
    members.push_back(std::move(member));
  }
  if (groups.size() == 1) groups.front().title.clear();  // one member needs no submenu
  return groups;
}

namespace {

const char* KindText(BlockInfo::Kind kind) {
  switch (kind) {
    case BlockInfo::Kind::Code:
      return "CODE";
    case BlockInfo::Kind::Screen:
      return "SCREEN$";
    case BlockInfo::Kind::NumberArray:
      return "Number array";
    case BlockInfo::Kind::CharacterArray:
      return "Character array";
  }
  return "";
}

CatalogueRow RowOf(std::size_t number, const ProgramInfo& info) {
  CatalogueRow row;
  row.program = number;
  if (!info.name.empty()) row.name = "\"" + ProgramNameText(info) + "\"";
  row.kind = "Program";
  if (info.autostart) row.line = std::to_string(*info.autostart);
  row.length = std::to_string(info.programLength + info.variablesLength);
  row.machine = MachineName(info.kind, info.model);
  row.source = VisibleText(SourceText(info));
  row.damage = VisibleText(info.damage);
  return row;
}

CatalogueRow RowOf(const BlockInfo& block) {
  // Shown as a program's name and source are.
  ProgramInfo named;
  named.name = block.name;
  named.source = block.source;
  CatalogueRow row;
  row.name = "\"" + ProgramNameText(named) + "\"";
  row.kind = KindText(block.kind);
  if (block.kind == BlockInfo::Kind::Code || block.kind == BlockInfo::Kind::Screen)
    row.address = std::to_string(block.address);
  row.length = std::to_string(block.length);
  row.source = VisibleText(SourceText(named));
  row.damage = VisibleText(block.damage);
  row.screen = block.screen;
  return row;
}

}  // namespace

std::vector<CatalogueRow> ProgramChoice::Rows() const {
  std::vector<CatalogueRow> rows;
  std::size_t next = 0;  // the next block to place among the programs
  for (std::size_t i = 0; i <= programs_.size(); ++i) {
    for (; next < blocks_.size() && blocks_[next].after <= i; ++next)
      rows.push_back(RowOf(blocks_[next]));
    if (i < programs_.size()) rows.push_back(RowOf(i + 1, programs_[i].info));
  }
  return rows;
}

std::vector<std::optional<DialectChoice>> ProgramChoice::Dialects(
    const ListingOptions& options) const {
  std::vector<std::optional<DialectChoice>> dialects;
  dialects.reserve(programs_.size());
  std::unique_ptr<MemoryImage> scratch;  // large: made once, and only for a Spectrum's
  for (const Program& program : programs_) {
    if (program.info.kind != MachineKind::Spectrum) {
      dialects.emplace_back();
      continue;
    }
    if (!scratch) scratch = std::make_unique<MemoryImage>();
    dialects.emplace_back(ProgramDialect(program, options, *scratch));
  }
  return dialects;
}

ProgramLabel ProgramChoice::CurrentLabel() const {
  if (current_ == 0 || current_ > programs_.size()) return {};
  const ProgramInfo& info = programs_[current_ - 1].info;
  return ProgramLabel{info.name, info.autostart};
}

const ProgramInfo* ProgramChoice::CurrentInfo() const {
  if (current_ == 0 || current_ > programs_.size()) return nullptr;
  return &programs_[current_ - 1].info;
}

bool ProgramChoice::LacksUdgShapes() const {
  if (current_ == 0 || current_ > programs_.size()) return false;
  const Program& program = programs_[current_ - 1];
  return program.layout == ProgramLayout::Tape && program.udgArea.empty();
}

}  // namespace listorama
