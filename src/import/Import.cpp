// The table of program endings, the loader, and the readers of the fixed-layout kinds (.sna,
// .zx, .sp, .p).
#include "import/Import.h"

#include <algorithm>

#include "common/FileUtil.h"
#include "import/Catalogue.h"
#include "import/ImportDetail.h"

namespace listorama {

bool ByteReader::ReadByte(std::uint8_t& b) {
  if (AtEnd()) return false;
  b = bytes_[pos_++];
  return true;
}

std::span<const std::uint8_t> ByteReader::Take(std::size_t n) {
  const std::size_t count = std::min(n, Remaining());
  auto part = bytes_.subspan(pos_, count);
  pos_ += count;
  return part;
}

namespace detail {

void StoreBytes(std::span<const std::uint8_t> bytes, std::size_t offset, MemoryImage& image) {
  if (offset >= image.size()) return;
  const std::size_t count = std::min(bytes.size(), image.size() - offset);
  std::copy_n(bytes.begin(), count, image.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace detail

void ReadSnaFile(ByteReader& in, MemoryImage& image) {
  in.Skip(27);
  detail::StoreBytes(in.Take(kMemoryImageSize), 0, image);
}

void ReadZxFile(ByteReader& in, MemoryImage& image) {
  in.Skip(132);
  detail::StoreBytes(in.Take(kMemoryImageSize), 0, image);
}

void ReadSpFile(ByteReader& in, MemoryImage& image) {
  const auto header = in.Take(38);
  if (header.size() < 38) return;  // no block can follow a short header
  const std::size_t length = header[2] | header[3] << 8;
  const std::size_t start = header[4] | header[5] << 8;
  auto block = in.Take(length);
  // Bytes meant for the ROM area below the image are dropped; StoreBytes drops those
  // beyond 0xFFFF.
  if (start < kImageBase) {
    const std::size_t below = std::min<std::size_t>(kImageBase - start, block.size());
    block = block.subspan(below);
    detail::StoreBytes(block, 0, image);
  } else {
    detail::StoreBytes(block, start - kImageBase, image);
  }
}

void ReadPFile(ByteReader& in, MemoryImage& image) {
  // A .p file starts with the system variables at 0x4009.
  detail::StoreBytes(in.Take(MemoryOf(MachineModel::ZX81)), 9, image);
}

namespace {

using K = FileKind;
constexpr MachineKind kSpectrum = MachineKind::Spectrum, kZX81 = MachineKind::ZX81,
                      kZX80 = MachineKind::ZX80, kArchive = MachineKind::None;

// First match wins (no ending here ends another, so today the order changes nothing).
constexpr ProgramEnding kEndings[] = {
    {".z80", ReadZ80File, kSpectrum, K::Z80},
    {".Z80", ReadZ80File, kSpectrum, K::Z80},
    {".sna", ReadSnaFile, kSpectrum, K::Sna},
    {".SNA", ReadSnaFile, kSpectrum, K::Sna},
    {".sp", ReadSpFile, kSpectrum, K::Sp},
    {".SP", ReadSpFile, kSpectrum, K::Sp},
    {".zx", ReadZxFile, kSpectrum, K::Zx},
    {".ZX", ReadZxFile, kSpectrum, K::Zx},
    {".81", ReadPFile, kZX81, K::P},
    {".P", ReadPFile, kZX81, K::P},
    {".p", ReadPFile, kZX81, K::P},
    {".tap", nullptr, kSpectrum, K::Tap, true},
    {".tzx", nullptr, kSpectrum, K::Tzx, true},
    {".szx", nullptr, kSpectrum, K::Szx, true},
    {".p81", nullptr, kZX81, K::P81, true},
    {".bas", nullptr, kSpectrum, K::Plus3Dos, true},
    {".p3", nullptr, kSpectrum, K::Plus3Dos, true},
    {".dsk", nullptr, kSpectrum, K::Dsk, true},
    {".trd", nullptr, kSpectrum, K::Trd, true},
    {".scl", nullptr, kSpectrum, K::Scl, true},
    {".$b", nullptr, kSpectrum, K::Hobeta, true},
    {".!b", nullptr, kSpectrum, K::Hobeta, true},
    {".mgt", nullptr, kSpectrum, K::Mgt, true},
    {".img", nullptr, kSpectrum, K::Img, true},
    {".mdr", nullptr, kSpectrum, K::Mdr, true},
    {".wav", nullptr, kSpectrum, K::Wav, true},
    {".csw", nullptr, kSpectrum, K::Csw, true},
    {".pzx", nullptr, kSpectrum, K::Pzx, true},
    {".zip", nullptr, kArchive, K::Zip, true},
    {".7z", nullptr, kArchive, K::SevenZip, true},
    {".gz", nullptr, kArchive, K::Gzip, true},
    {".bz2", nullptr, kArchive, K::Bzip2, true},
    {".xz", nullptr, kArchive, K::Xz, true},
    {".80", ReadZx80File, kZX80, K::Zx80},
    {".o", ReadZx80File, kZX80, K::Zx80},
    {".O", ReadZx80File, kZX80, K::Zx80},
};

bool EndsWith(std::string_view name, const ProgramEnding& e) {
  return e.anyCase ? EndsWithAnyCase(name, e.text) : name.ends_with(e.text);
}

}  // namespace

std::span<const ProgramEnding> ProgramEndings() {
  return kEndings;
}

const ProgramEnding* FindProgramEnding(std::string_view name) {
  for (const ProgramEnding& e : kEndings)
    if (EndsWith(name, e)) return &e;
  return nullptr;
}

bool EndingSharedWithText(const ProgramEnding& ending) {
  return ending.file == FileKind::Plus3Dos && EndsWithAnyCase(ending.text, ".bas");
}

bool EndingSharedWithOtherFiles(const ProgramEnding& ending) {
  return EndingSharedWithText(ending) || (ending.file == FileKind::Zx80 && ending.text != ".80");
}

bool HeadIsProgram(const ProgramEnding& ending, std::span<const std::uint8_t> head) {
  if (ending.file == FileKind::Zx80) return LooksLikeZx80Image(head);
  return !EndingSharedWithText(ending) || StartsAsPlus3Dos(head);
}

bool StartsAsPlus3Dos(std::span<const std::uint8_t> bytes) {
  return detail::HasPlus3DosSignature(bytes);
}

std::string ProgramEndingList(MachineKind kind) {
  std::string list;
  for (const ProgramEnding& e : kEndings) {
    if (e.kind != kind ||
        std::any_of(e.text.begin(), e.text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
      continue;
    if (!list.empty()) list += ' ';
    list += e.text;
  }
  return list;
}

void ReadProgram(std::string_view name, ByteReader& in, MemoryImage& image, MachineKind& kind) {
  const ProgramEnding* ending = FindProgramEnding(name);
  const bool programs = detail::HoldsPrograms(ending, in.Peek());
  if (!programs && !ending) {
    ReadZ80File(in, image);
  } else if (!programs) {
    kind = ending->kind;
    ending->read(in, image);
  } else {
    // A file of programs: the first one, as a newly opened file lists it.
    const ProgramList list = ReadPrograms(name, in.Take(in.Remaining()), CatalogueRequest::One(1));
    if (!list.programs.empty()) PlaceProgram(list.programs.front(), image, kind);
  }
}

namespace detail {

bool HoldsPrograms(const ProgramEnding* ending, std::span<const std::uint8_t> bytes) {
  if (!ending) return HasPlus3DosSignature(bytes);
  return !ending->read || (ending->file == FileKind::Zx && IsZesaruxSnapshot(bytes));
}

Result<std::string> ReadProgramFileBytes(const std::string& name, std::string& opened,
                                         bool* cutOff) {
  // One byte more than is read tells a file that goes on from one that ends at the limit.
  constexpr std::size_t kRead = kMaxProgramFileSize + 1;
  opened = name;
  Result<std::string> bytes = ReadWholeFile(opened, kRead);
  if (!bytes && bytes.error().what == kCannotOpen) {
    const Error first = bytes.error();
    opened += ".z80";
    bytes = ReadWholeFile(opened, kRead);
    // Neither name opens: the reason is the one for the name the user gave.
    if (!bytes && bytes.error().what == kCannotOpen) return first;
  }
  const bool cut = bytes && bytes->size() > kMaxProgramFileSize;
  if (cut) bytes->resize(kMaxProgramFileSize);
  if (cutOff) *cutOff = cut;
  return bytes;
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace detail

Result<std::string> LoadProgramFile(const std::string& name, MemoryImage& image, MachineKind& kind,
                                    MachineClass* machine, Carrier* carrier) {
  image.fill(0);
  kind = MachineKind::Spectrum;
  if (carrier) *carrier = Carrier::Other;
  const Result<OpenedFile> file = OpenProgramFile(name, image, kind, CatalogueRequest::One(1));
  if (!file) {
    const Error& error = file.error();
    // A snapshot of no bytes still counts as read, its image left empty; and a file whose
    // only problem is that it was cut off holds no program, as the loader has always said.
    const ProgramEnding* ending = FindProgramEnding(error.path);
    if (error.what == kCannotRead && error.reason == kFileEmpty && (!ending || ending->read))
      return WindowCaption(error.path);
    if (error.what == kCannotRead && error.reason == kFileCutOff)
      return Error{"no BASIC program in", error.path, ""};
    return error;
  }
  if (file->placed) {
    if (machine) *machine = ClassOfModel(*file->placed);
  } else {
    PlaceProgram(file->list.programs.front(), image, kind);
    if (machine) *machine = ClassOfModel(file->list.programs.front().info.model);
    if (carrier) *carrier = file->list.programs.front().info.carrier;
  }
  return WindowCaption(file->path);
}

std::string WindowCaption(const std::string& path) {
  return "Listorama - " + std::string(NameOf(path));
}

Error NoProgramError(const std::string& path, const ProgramList& list) {
  if (!list.problems.empty()) return Error{kCannotRead, path, list.problems.front()};
  return Error{"no BASIC program in", path, ""};
}

namespace {

// The end of the file's reading: a file cut off at the limit says so among its problems,
// after what the readers found in the part that was read.
Result<OpenedFile> Opened(OpenedFile file, bool cutOff) {
  if (cutOff) file.list.problems.emplace_back(kFileCutOff);
  if (!file.placed && file.list.programs.empty()) return NoProgramError(file.path, file.list);
  return file;
}

}  // namespace

namespace {

// The one way a file of programs is opened: a recording read as a stream, any other file
// whole; then catalogued, or, with `image`, a snapshot read straight into it.
Result<OpenedFile> Open(const std::string& path, const CatalogueRequest& request,
                        MemoryImage* image, MachineKind* kind) {
  if (const ProgramEnding* e = FindProgramEnding(path); e && detail::IsRecordingKind(e->file))
    return detail::OpenRecordingFile(path, request);
  OpenedFile file;
  bool cutOff = false;
  const Result<std::string> bytes = detail::ReadProgramFileBytes(path, file.path, &cutOff);
  if (!bytes) return bytes.error();
  const ProgramEnding* ending = FindProgramEnding(file.path);
  if (!image || detail::HoldsPrograms(ending, detail::AsBytes(*bytes))) {
    file.list = ReadPrograms(file.path, detail::AsBytes(*bytes), request);
    return Opened(std::move(file), cutOff);
  }
  if (bytes->empty()) return Error{kCannotRead, file.path, std::string(kFileEmpty)};
  image->fill(0);
  *kind = MachineKind::Spectrum;
  ByteReader in(detail::AsBytes(*bytes));
  ReadProgram(file.path, in, *image, *kind);
  file.placed =
      detail::SnapshotModel(ending ? ending->file : FileKind::Z80, detail::AsBytes(*bytes));
  return Opened(std::move(file), cutOff);
}

}  // namespace

Result<OpenedFile> OpenProgramFile(const std::string& path, const CatalogueRequest& request) {
  return Open(path, request, nullptr, nullptr);
}

Result<OpenedFile> OpenProgramFile(const std::string& path, MemoryImage& image, MachineKind& kind,
                                   const CatalogueRequest& request) {
  return Open(path, request, &image, &kind);
}

}  // namespace listorama
