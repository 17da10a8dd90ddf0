#include "cli/ListCommand.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>

#include "engine/Decode.h"
#include "engine/SystemVariables.h"

namespace listorama {

namespace {

constexpr std::size_t kColumns = 10;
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

// The first line from 10000 to 16383, where the listing stops unless it lists every line.
std::optional<unsigned> LineAbove9999(const Program& p) {
  if (p.info.kind != MachineKind::Spectrum) return std::nullopt;
  const std::span<const std::uint8_t> bytes(p.bytes);
  if (p.layout == ProgramLayout::Tape)
    return FirstLineAbove9999(bytes.first(std::min(p.info.programLength, bytes.size())));
  if (p.layout != ProgramLayout::Snapshot || bytes.size() != kMemoryImageSize) return std::nullopt;
  const auto word = [&bytes](int address) {
    return bytes[static_cast<std::size_t>(address - kImageBase)] |
           bytes[static_cast<std::size_t>(address - kImageBase + 1)] << 8;
  };
  const int prog = word(kProg), vars = word(kVars);
  if (prog < kImageBase || prog >= vars) return std::nullopt;
  return FirstLineAbove9999(bytes.subspan(static_cast<std::size_t>(prog - kImageBase),
                                          static_cast<std::size_t>(vars - prog)));
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string CatalogueText(const std::vector<FileCatalogue>& files) {
  std::vector<Row> rows = {{"FILE", "#", "SOURCE", "NAME", "LINE", "PROGRAM", "VARIABLES",
                            "MACHINE", "ABOVE 9999", "DAMAGED"}};
  for (const FileCatalogue& f : files) {
    if (!f.programs) continue;
    std::size_t number = 0;
    for (const Program& p : f.programs->programs) {
      const ProgramInfo& i = p.info;
      const std::string source = SourceText(i);
      const std::optional<unsigned> above = LineAbove9999(p);
      rows.push_back({f.file, std::to_string(++number), source.empty() ? "-" : source,
                      i.name.empty() ? "-" : "\"" + ProgramNameText(i) + "\"", Line(i),
                      std::to_string(i.programLength), std::to_string(i.variablesLength),
                      MachineName(i.kind, i.model), above ? std::to_string(*above) : "-",
                      i.damaged() ? i.damage : "-"});
    }
  }
  std::array<std::size_t, kColumns> widths{};
  for (const Row& row : rows)
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(row[c]));
  // Numbers to the right, words to the left; the last column is not padded.
  constexpr std::array<bool, kColumns> kRight = {false, true, false, false, true,
                                                 true,  true, false, true,  false};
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

std::string CatalogueJson(const std::vector<FileCatalogue>& files) {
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
      const std::optional<unsigned> above = LineAbove9999(programs[n]);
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
             ", \"is128K\": " + (Is128KModel(i.model) ? "true" : "false") +
             ", \"damaged\": " + (i.damaged() ? "true" : "false") +
             ", \"damage\": " + Quoted(i.damage) +
             ", \"lineAbove9999\": " + (above ? std::to_string(*above) : "null") + "}";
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
