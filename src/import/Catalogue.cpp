// The catalogue: reading a file's programs by its ending (import/Import.h's table), placing
// a program into the memory image, and the texts that describe a program.
#include "import/Catalogue.h"

#include <algorithm>

#include "common/Utf8.h"
#include "engine/Decode.h"
#include "engine/Decode81.h"
#include "engine/ListingFont.h"
#include "engine/SystemVariables.h"
#include "import/Import.h"
#include "import/ImportDetail.h"

namespace listorama {

namespace detail {

namespace {

// A character code as the machine shows it in a name: a control code as its Control
// Pictures symbol, a code with a listing-font glyph (£, ©, block and user-defined graphics)
// as that glyph's plain-text look-alike, a keyword spelt out.
void AppendSpectrumCharacter(std::string& out, std::uint8_t c) {
  if (c < 32) {
    AppendUtf8(out, 0x2400 + c);
  } else if (c >= 165) {
    out += SpectrumKeywords[c - 165];
  } else if (c == kPoundCode || c >= 127) {
    AppendUtf8(out, GlyphTextCharacter(static_cast<std::uint8_t>(GlyphForCode(c))));
  } else {
    out += static_cast<char>(c);
  }
}

// The same for a ZX81 character code; inverse video shows as the plain character.
void AppendZx81Character(std::string& out, std::uint8_t c) {
  const int k = c >= 128 && c < 192 ? c - 128 : c;
  if (k == 0) {
    out += ' ';
  } else if (k <= 10) {
    AppendUtf8(out,
               GlyphTextCharacter(static_cast<std::uint8_t>(GlyphForCode(Zx81GraphicCode(k)))));
  } else if (k == 11) {
    out += '"';
  } else if (k == 12) {
    AppendUtf8(out, GlyphTextCharacter(kPoundGlyph));
  } else if (k <= 63) {
    out += Zx81Characters[k - 13];
  } else if (k <= 66 || k >= 192) {
    out += Zx81KeywordText(k);
  } else {
    out += '?';
  }
}

}  // namespace

std::optional<FileKind> KindOfName(std::string_view name) {
  const ProgramEnding* e = FindProgramEnding(name);
  if (!e) return std::nullopt;
  return e->file;
}

std::optional<FileKind> KindOfFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (const auto kind = KindOfName(name)) return kind;
  if (HasPlus3DosSignature(bytes)) return FileKind::Plus3Dos;
  return std::nullopt;
}

bool IsArchiveKind(FileKind kind) {
  return kind == FileKind::Zip || kind == FileKind::SevenZip || kind == FileKind::Gzip ||
         kind == FileKind::Bzip2 || kind == FileKind::Xz;
}

std::string Where(const std::vector<std::string>& source) {
  if (source.empty()) return "";
  ProgramInfo info;
  info.source = source;
  return SourceText(info) + ": ";
}

void AddProgram(ProgramList& list, Program program) {
  if (!list.sharedDamage.empty())
    program.info.damage += (program.info.damage.empty() ? "" : "; ") + list.sharedDamage;
  const CatalogueRequest* request = list.request;
  const std::size_t number = list.programs.size() + 1;
  // The caller's bytes are kept; the rest go now, so only they count against the bound.
  const bool keep =
      !request || (!request->each &&
                   (request->keep == CatalogueRequest::Keep::Every ||
                    (request->keep == CatalogueRequest::Keep::One && request->number == number)));
  const std::size_t held = list.heldBytes + (keep ? program.bytes.size() : 0);
  if (list.programs.size() < kMaxPrograms && held <= kMaxHeldBytes) {
    if (request && request->each) request->each(number, program);
    if (!keep) {
      std::vector<std::uint8_t>().swap(program.bytes);
      std::vector<std::uint8_t>().swap(program.udgArea);
    }
    list.heldBytes = held;
    list.programs.push_back(std::move(program));
    return;
  }
  const std::string full =
      list.programs.size() < kMaxPrograms
          ? "the programs take more than " + std::to_string(kMaxHeldBytes >> 20) +
                " MiB; the rest are not listed"
          : "more than " + std::to_string(kMaxPrograms) + " programs; the rest are not listed";
  if (list.problems.empty() || list.problems.back() != full) list.problems.push_back(full);
}

void AddProblem(ProgramList& list, std::string problem) {
  if (list.problems.size() < kMaxProblems)
    list.problems.push_back(std::move(problem));
  else if (list.problems.size() == kMaxProblems)
    list.problems.push_back("more than " + std::to_string(kMaxProblems) +
                            " problems; the rest are not reported");
}

void MeasureSnapshot(const MemoryImage& image, MachineKind kind, ProgramInfo& info) {
  auto word = [&](unsigned address) {
    const std::size_t at = address - kImageBase;
    return static_cast<std::size_t>(image[at] | image[at + 1] << 8);
  };
  // Spectrum: PROG .. VARS .. E_LINE; ZX81: its first line .. D_FILE, and VARS .. E_LINE;
  // ZX80: its first line .. VARS .. E_LINE.
  const bool zx81 = kind == MachineKind::ZX81, zx80 = kind == MachineKind::ZX80;
  const std::size_t start = zx81   ? std::size_t{kZx81FirstLine}
                            : zx80 ? std::size_t{kZx80FirstLine}
                                   : word(kProg);
  const std::size_t end = zx81 ? word(kZx81DFile) : word(zx80 ? kZx80Vars : kVars);
  const std::size_t vars = zx81 ? word(kZx81Vars) : end;
  const std::size_t eline = word(zx81 ? kZx81ELine : zx80 ? kZx80ELine : kELine);
  info.kind = kind;
  info.programLength = start >= kImageBase && end >= start ? end - start : 0;
  info.variablesLength = vars >= kImageBase && eline >= vars ? eline - vars : 0;
}

void ReadAny(std::string_view name, std::span<const std::uint8_t> bytes,
             const std::vector<std::string>& source, ReadBudget& budget, ProgramList& list) {
  // Read as a snapshot, no bytes would be an empty image listed as nothing at all.
  if (bytes.empty()) {
    AddProblem(list, Where(source) + std::string(kFileEmpty));
    return;
  }
  const FileKind kind = KindOfFile(name, bytes).value_or(FileKind::Z80);
  switch (kind) {
    case FileKind::Tap:
      return ReadTapFile(bytes, source, list);
    case FileKind::Tzx:
      return ReadTzxFile(bytes, source, list);
    case FileKind::Szx:
      return ReadSzxFile(bytes, source, list);
    case FileKind::P81:
      return ReadP81File(bytes, source, list);
    case FileKind::Plus3Dos:
      return ReadPlus3DosFile(bytes, source, list);
    case FileKind::Dsk:
      return ReadDskFile(bytes, source, list);
    case FileKind::Trd:
      return ReadTrdFile(bytes, source, list);
    case FileKind::Scl:
      return ReadSclFile(bytes, source, list);
    case FileKind::Hobeta:
      return ReadHobetaFile(bytes, source, list);
    case FileKind::Mgt:
    case FileKind::Img:
      return ReadMgtFile(bytes, kind == FileKind::Img, source, list);
    case FileKind::Mdr:
      return ReadMdrFile(bytes, source, list);
    case FileKind::Wav:
    case FileKind::Csw:
    case FileKind::Pzx:
      return ReadRecording(kind, bytes, source, list);
    case FileKind::Zip:
    case FileKind::SevenZip:
    case FileKind::Gzip:
    case FileKind::Bzip2:
    case FileKind::Xz:
      return ReadArchive(kind, name, bytes, source, budget, list);
    case FileKind::Zx:
      if (IsZesaruxSnapshot(bytes)) return ReadZesaruxFile(bytes, source, list);
      break;
    case FileKind::Z80:
    case FileKind::Sna:
    case FileKind::Sp:
    case FileKind::P:
    case FileKind::Zx80:
      break;
  }
  // A snapshot holds exactly one program, read as the loader reads it.
  Program p;
  p.info.source = source;
  MemoryImage image{};
  ByteReader in(bytes);
  ReadProgram(name, in, image, p.info.kind);
  MeasureSnapshot(image, p.info.kind, p.info);
  p.info.model = SnapshotModel(kind, bytes);
  if (kind == FileKind::Zx80) p.info.damage = Zx80Damage(bytes);
  p.bytes.assign(image.begin(), image.end());
  AddProgram(list, std::move(p));
}

MachineModel SnapshotModel(FileKind kind, std::span<const std::uint8_t> bytes) {
  switch (kind) {
    case FileKind::P:
      return MachineModel::ZX81;
    case FileKind::Zx80:
      return MachineModel::ZX80;
    case FileKind::Z80:
      return Z80Model(bytes);
    case FileKind::Sna:
      // A 128K .sna carries the other banks after the 48K image and its paging byte.
      return bytes.size() >= 27 + kMemoryImageSize + 4 ? MachineModel::Spectrum128K
                                                       : MachineModel::Spectrum48K;
    default:
      return MachineModel::Spectrum48K;
  }
}

}  // namespace detail

MachineClass ClassOfModel(MachineModel model) {
  const MachineFacts& facts = FactsOf(model);
  if (model == MachineModel::Unknown || facts.kind != MachineKind::Spectrum)
    return MachineClass::Unknown;
  if (model == MachineModel::Ts2068) return MachineClass::Ts2068;
  return facts.basic128 ? MachineClass::Spectrum128 : MachineClass::Spectrum48;
}

bool Is128KModel(MachineModel model) {
  return FactsOf(model).basic128;
}

std::string MachineName(MachineKind kind, MachineModel model) {
  // A file that does not say its model still says its machine.
  if (model == MachineModel::Unknown && kind == MachineKind::ZX81)
    model = MachineModel::ZX81;
  else if (model == MachineModel::Unknown && kind == MachineKind::ZX80)
    model = MachineModel::ZX80;
  return std::string(FactsOf(model).name);
}

ProgramList ReadPrograms(std::string_view name, std::span<const std::uint8_t> bytes,
                         const CatalogueRequest& request) {
  ProgramList list;
  list.request = &request;
  detail::ReadBudget budget;
  detail::ReadAny(name, bytes, {}, budget, list);
  list.request = nullptr;
  return list;
}

DialectChoice ProgramDialect(const Program& program, const ListingOptions& options,
                             MemoryImage& scratch) {
  MachineKind kind = MachineKind::None;
  PlaceProgram(program, scratch, kind);
  return ChooseDialect(options, kind, ClassOfModel(program.info.model), program.info.carrier,
                       scratch);
}

void PlaceProgram(const Program& program, MemoryImage& image, MachineKind& kind) {
  image.fill(0);
  kind = program.info.kind;
  switch (program.layout) {
    case ProgramLayout::Snapshot:
      detail::StoreBytes(program.bytes, 0, image);
      return;
    case ProgramLayout::Zx81: {
      ByteReader in(program.bytes);
      ReadPFile(in, image);
      return;
    }
    case ProgramLayout::Tape: {
      // Where LOAD "" leaves a program: PROG at 23755, VARS after the program proper,
      // E_LINE after the variables.
      detail::StoreBytes(program.bytes, kProgramBase - kImageBase, image);
      auto poke = [&](unsigned address, std::size_t value) {
        value = std::min<std::size_t>(value, 0xFFFF);
        image[address - kImageBase] = static_cast<std::uint8_t>(value & 0xFF);
        image[address + 1 - kImageBase] = static_cast<std::uint8_t>(value >> 8);
      };
      poke(kProg, kProgramBase);
      poke(kVars, kProgramBase + program.info.programLength);
      poke(kELine, kProgramBase + program.bytes.size());
      if (program.udgArea.size() == detail::kUdgAreaSize) {
        detail::StoreBytes(program.udgArea, kUdgArea - kImageBase, image);
        poke(kUdg, kUdgArea);
      }
      return;
    }
  }
}

std::string ProgramNameText(const ProgramInfo& info) {
  std::string out;
  for (const char ch : info.name) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (info.kind == MachineKind::ZX81)
      detail::AppendZx81Character(out, c);
    else
      detail::AppendSpectrumCharacter(out, c);
  }
  return out;
}

std::string SourceText(const ProgramInfo& info) {
  std::string out;
  for (const std::string& part : info.source) {
    if (!out.empty()) out += " \u203A ";
    out += part;
  }
  return out;
}

}  // namespace listorama
