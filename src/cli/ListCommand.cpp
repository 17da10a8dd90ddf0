#include "cli/ListCommand.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "engine/Basic128.h"

#include "common/Utf8.h"

namespace listorama {

namespace {

constexpr std::size_t kColumns = 9;
using Row = std::array<std::string, kColumns>;

// Characters as a terminal counts them: one per UTF-8 sequence.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Line(const ProgramInfo& info) {
  return info.autostart ? std::to_string(*info.autostart) : "-";
}

// A JSON string, always valid UTF-8 however the bytes came: controls (C1 and DEL too, for
// JSON read on a terminal) as \u00XX, and each byte that is no UTF-8 as \u00XX of its value.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceAt(text, i);
    const std::uint32_t c = n ? Utf8CodePointAt(text, i, n) : static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (n == 0 || IsControl(c)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out.append(text, i, n);
    }
    i += n ? n : 1;
  }
  return out + "\"";
}

// Whether the listing of `program` with `options` shows 163 and 164 as keywords. Auto looks
// at the program's bytes, so the program is placed as a listing places it.
bool Keywords128(const Program& program, const ListingOptions& options,
                 std::unique_ptr<MemoryImage>& image) {
  const ProgramInfo& info = program.info;
  if (info.kind != MachineKind::Spectrum) return false;
  if (options.keywords128 == kKeywords128On || options.keywords128 == kKeywords128Off)
    return options.keywords128 == kKeywords128On;
  if (!image) image = std::make_unique<MemoryImage>();
  MachineKind kind = MachineKind::Spectrum;
  PlaceProgram(program, *image, kind);
  return Lists128Keywords(options, kind, ClassOfModel(info.model), *image);
}

}  // namespace

std::string CatalogueText(const std::vector<FileCatalogue>& files) {
  std::vector<Row> rows = {
      {"FILE", "#", "SOURCE", "NAME", "LINE", "PROGRAM", "VARIABLES", "MACHINE", "DAMAGED"}};
  for (const FileCatalogue& f : files) {
    if (!f.programs) continue;
    std::size_t number = 0;
    for (const Program& p : f.programs->programs) {
      const ProgramInfo& i = p.info;
      const std::string source = SourceText(i);
      // File and member names and damage quote bytes from files; the name is shown already.
      rows.push_back({VisibleText(f.file), std::to_string(++number),
                      source.empty() ? "-" : VisibleText(source),
                      i.name.empty() ? "-" : "\"" + ProgramNameText(i) + "\"", Line(i),
                      std::to_string(i.programLength), std::to_string(i.variablesLength),
                      MachineName(i.kind, i.model), i.damaged() ? VisibleText(i.damage) : "-"});
    }
  }
  std::array<std::size_t, kColumns> widths{};
  for (const Row& row : rows)
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(row[c]));
  // Numbers to the right, words to the left; the last column is not padded.
  constexpr std::array<bool, kColumns> kRight = {false, true, false, false, true,
                                                 true,  true, false, false};
  std::string out;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      const std::string pad(widths[c] - Width(row[c]), ' ');
      if (c > 0) line += "  ";
      line += kRight[c] ? pad + row[c] : c + 1 < kColumns ? row[c] + pad : row[c];
    }
    out += line + "\n";
  }
  return out;
}

std::string CatalogueJson(const std::vector<FileCatalogue>& files, const ListingOptions& options) {
  std::unique_ptr<MemoryImage> image;  // made once, for the programs Auto looks at
  std::string out = "[";
  for (std::size_t f = 0; f < files.size(); ++f) {
    const FileCatalogue& file = files[f];
    out += f ? ",\n " : "\n ";
    out += "{\"file\": " + Quoted(file.file);
    if (!file.programs) {
      out += ", \"error\": " + Quoted(file.programs.error().Message()) + "}";
      continue;
    }
    out += ", \"programs\": [";
    const auto& programs = file.programs->programs;
    for (std::size_t n = 0; n < programs.size(); ++n) {
      const ProgramInfo& i = programs[n].info;
      const bool keywords128 = Keywords128(programs[n], options, image);
      std::string source;
      for (const std::string& part : i.source)
        source += (source.empty() ? "" : ", ") + Quoted(part);
      out += n ? ",\n  " : "\n  ";
      out += "{\"number\": " + std::to_string(n + 1) + ", \"source\": [" + source +
             "], \"name\": " + Quoted(ProgramNameText(i)) +
             ", \"line\": " + (i.autostart ? std::to_string(*i.autostart) : "null") +
             ", \"programLength\": " + std::to_string(i.programLength) +
             ", \"variablesLength\": " + std::to_string(i.variablesLength) +
             ", \"machine\": " + Quoted(MachineName(i.kind, i.model)) +
             ", \"machine128K\": " + (Is128KModel(i.model) ? "true" : "false") +
             ", \"keywords128\": " + (keywords128 ? "true" : "false") +
             ", \"damaged\": " + (i.damaged() ? "true" : "false") +
             ", \"damage\": " + Quoted(i.damage) + "}";
    }
    out += programs.empty() ? "]" : "\n  ]";
    out += ", \"problems\": [";
    const auto& problems = file.programs->problems;
    for (std::size_t p = 0; p < problems.size(); ++p) out += (p ? ", " : "") + Quoted(problems[p]);
    out += "]}";
  }
  out += files.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace listorama
