#include "import/ImportDisk.h"

#include <algorithm>

#include "import/ImportDetail.h"

namespace listorama::detail {

namespace {}  // namespace

void AddDamage(std::string& damage, std::string_view what) {
  if (what.empty()) return;
  if (!damage.empty()) damage += "; ";
  damage += what;
}

std::string FilePart(std::string_view kind, std::span<const std::uint8_t> name) {
  ProgramInfo info;
  info.name.assign(name.begin(), name.end());
  while (!info.name.empty() && info.name.back() == ' ') info.name.pop_back();
  return std::string(kind) + " " + ProgramNameText(info);
}

void AddStoredProgram(ProgramList& list, StoredProgram stored, bool shortfallTold) {
  Program p;
  p.layout = ProgramLayout::Tape;
  ProgramInfo& info = p.info;
  info.source = std::move(stored.source);
  info.name = std::move(stored.name);
  info.autostart = stored.autostart;
  info.damage = std::move(stored.damage);
  p.bytes = std::move(stored.bytes);
  if (p.bytes.size() > stored.length) p.bytes.resize(stored.length);
  if (p.bytes.size() < stored.length && !shortfallTold)
    AddDamage(info.damage, "its sectors hold " + std::to_string(p.bytes.size()) + " of the " +
                               std::to_string(stored.length) + " bytes its entry gives");
  if (stored.varsOffset > stored.length)
    AddDamage(info.damage, "variables offset past the end of the program");
  if (kProgramBase + p.bytes.size() > 0x10000) {
    AddDamage(info.damage, "longer than the machine's memory");
    p.bytes.resize(0x10000 - kProgramBase);
  }
  info.programLength = std::min(stored.varsOffset, p.bytes.size());
  info.variablesLength = p.bytes.size() - info.programLength;
  AddProgram(list, std::move(p));
}

}  // namespace listorama::detail
