#include "cli/ListCommand.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "common/Utf8.h"
#include "engine/Basic128.h"
#include "engine/Decode.h"
#include "engine/SystemVariables.h"

namespace listorama {

namespace {

constexpr std::size_t kColumns = 12;
constexpr std::size_t kDialectColumn = 8;

// Characters as a terminal counts them: one per UTF-8 sequence.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string LineText(const ProgramInfo& info) {
  return info.autostart ? std::to_string(*info.autostart) : "-";
}

// How sure the decoding of a recording was: "99.4%".
std::string Sure(const ProgramInfo& info) {
  if (!info.sureness) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", *info.sureness * 100);
  return text;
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

}  // namespace

ListingFacts ListingFactsReader::operator()(const Program& program) {
  ListingFacts facts;
  const ProgramInfo& info = program.info;
  if (info.kind != MachineKind::Spectrum) return facts;
  facts.lineAbove9999 = LineAbove9999(program);
  const bool fixed128 =
      options_.keywords128 == kKeywords128On || options_.keywords128 == kKeywords128Off;
  const Dialect dialect = DialectOption(options_.dialect);
  // 163 and 164 are NextBASIC's SPECTRUM and PLAY; other dialects' tables make them theirs.
  const auto lists128 = [&](Dialect d, bool sinclair128) {
    return d == Dialect::Next || (d == Dialect::Sinclair && sinclair128);
  };
  if (fixed128 && dialect != Dialect::Auto) {
    facts.dialect = {dialect, DialectReason::Chosen};
    facts.keywords128 = lists128(dialect, options_.keywords128 == kKeywords128On);
    return facts;
  }
  if (!image_) image_ = std::make_unique<MemoryImage>();
  facts.dialect = ProgramDialect(program, options_, *image_);  // which places it
  facts.keywords128 = lists128(
      facts.dialect.dialect,
      facts.dialect.dialect == Dialect::Sinclair &&
          Lists128Keywords(options_, MachineKind::Spectrum, ClassOfModel(info.model), *image_));
  return facts;
}

CatalogueTable::CatalogueTable()
    : rows_{{"FILE", "#", "SOURCE", "NAME", "LINE", "PROGRAM", "VARIABLES", "MACHINE", "DIALECT",
             "ABOVE 9999", "DAMAGED", "SURE"}},
      damaged_{false} {}

void CatalogueTable::Add(const FileCatalogue& f) {
  if (!f.programs) return;
  std::size_t number = 0;
  for (const Program& p : f.programs->programs) {
    const ProgramInfo& i = p.info;
    std::string above = "-", dialect = "-";
    if (number < f.facts.size() && f.facts[number].lineAbove9999)
      above = std::to_string(*f.facts[number].lineAbove9999);
    if (number < f.facts.size() && i.kind == MachineKind::Spectrum) {
      const DialectChoice& d = f.facts[number].dialect;
      dialect = DialectChoiceText(d);
      dialects_ = dialects_ || d.dialect != Dialect::Sinclair;
    }
    const std::string source = SourceText(i);
    // File and member names and damage quote bytes from files; the name is shown already.
    rows_.push_back({VisibleText(f.file), std::to_string(++number),
                     source.empty() ? "-" : VisibleText(source),
                     i.name.empty() ? "-" : "\"" + ProgramNameText(i) + "\"", LineText(i),
                     std::to_string(i.programLength), std::to_string(i.variablesLength),
                     MachineName(i.kind, i.model), dialect, above,
                     i.damaged() ? VisibleText(i.damage) : "-", Sure(i)});
    sure_ = sure_ || i.sureness.has_value();
    damaged_.push_back(i.damaged());
  }
}

namespace {

// The byte offset of character `n` of UTF-8 `text` (its size past the end).
std::size_t CharacterOffset(const std::string& text, std::size_t n) {
  std::size_t at = 0;
  for (; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && n-- == 0) break;
  return at;
}

// `text` in at most `width` characters: its middle, or its end, given up for "…".
std::string Shortened(const std::string& text, std::size_t width, bool middle) {
  const std::size_t length = Width(text);
  if (length <= width || width == 0) return text;
  if (!middle) return text.substr(0, CharacterOffset(text, width - 1)) + "\u2026";
  // The end of a path names the file: it keeps the larger half.
  const std::size_t head = (width - 1) / 2, tail = width - 1 - head;
  return text.substr(0, CharacterOffset(text, head)) + "\u2026" +
         text.substr(CharacterOffset(text, length - tail));
}

}  // namespace

std::string CatalogueTable::Text(const Style& style) const {
  // The column of how sure a recording's decoding was only where one was listed, and of
  // the dialect only where a program is not 48K/128 BASIC.
  const std::size_t columns = sure_ ? kColumns : kColumns - 1;
  const auto shown = [&](std::size_t c) {
    return c < columns && (c != kDialectColumn || dialects_);
  };
  std::array<std::size_t, kColumns> widths{};
  for (const auto& row : rows_)
    for (std::size_t c = 0; c < columns; ++c)
      if (shown(c)) widths[c] = std::max(widths[c], Width(row[c]));
  // Too wide for the terminal: the file, then the damage, then the source give up room,
  // each down to a width that still tells something.
  constexpr std::size_t kFile = 0, kSource = 2, kDamage = 10;
  std::size_t total = 2 * (columns - (dialects_ ? 1 : 2));
  for (const std::size_t w : widths) total += w;
  for (const auto& [column, least] :
       {std::pair{kFile, std::size_t{16}}, std::pair{kDamage, std::size_t{12}},
        std::pair{kSource, std::size_t{10}}}) {
    if (style.width == 0 || total <= style.width) break;
    const std::size_t room = widths[column] > least ? widths[column] - least : 0;
    const std::size_t give = std::min(room, total - style.width);
    widths[column] -= give;
    total -= give;
  }
  std::vector<std::array<std::string, kColumns>> shortened;
  const auto& rows = style.width == 0 ? rows_ : shortened;
  if (style.width != 0) {
    shortened = rows_;
    for (auto& row : shortened)
      for (const std::size_t c : {kFile, kSource, kDamage})
        row[c] = Shortened(row[c], widths[c], c != kDamage);
  }
  // Numbers to the right, words to the left; the last column is not padded.
  constexpr std::array<bool, kColumns> kRight = {false, true,  false, false, true,  true,
                                                 true,  false, false, true,  false, false};
  // The colour of the differing numbers' mark (kDifferingNumberColour).
  constexpr const char* kMark = "\x1b[38;2;254;0;0m";
  std::string out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
      if (!shown(c)) continue;
      const std::string pad(widths[c] - Width(row[c]), ' ');
      if (c > 0) line += "  ";
      line += kRight[c] ? pad + row[c] : c + 1 < columns ? row[c] + pad : row[c];
    }
    out += style.colour && damaged_[r] ? kMark + line + "\x1b[0m\n" : line + "\n";
  }
  return out;
}

std::string CatalogueJsonFile(const FileCatalogue& file, bool first) {
  std::string out = first ? "\n " : ",\n ";
  out += "{\"file\": " + Quoted(file.file);
  if (!file.programs) return out + ", \"error\": " + Quoted(file.programs.error().Message()) + "}";
  out += ", \"programs\": [";
  const auto& programs = file.programs->programs;
  for (std::size_t n = 0; n < programs.size(); ++n) {
    const ProgramInfo& i = programs[n].info;
    const ListingFacts facts = n < file.facts.size() ? file.facts[n] : ListingFacts{};
    std::string source;
    for (const std::string& part : i.source) source += (source.empty() ? "" : ", ") + Quoted(part);
    out += n ? ",\n  " : "\n  ";
    out += "{\"number\": " + std::to_string(n + 1) + ", \"source\": [" + source +
           "], \"name\": " + Quoted(ProgramNameText(i)) +
           ", \"line\": " + (i.autostart ? std::to_string(*i.autostart) : "null") +
           ", \"programLength\": " + std::to_string(i.programLength) +
           ", \"variablesLength\": " + std::to_string(i.variablesLength) +
           ", \"machine\": " + Quoted(MachineName(i.kind, i.model)) +
           ", \"machine128K\": " + (Is128KModel(i.model) ? "true" : "false") +
           ", \"keywords128\": " + (facts.keywords128 ? "true" : "false") +
           (facts.dialect.dialect == Dialect::Sinclair
                ? std::string()
                : ", \"dialect\": " + Quoted(std::string(DialectName(facts.dialect.dialect))) +
                      ", \"dialectBy\": " + Quoted(std::string(ReasonWord(facts.dialect.reason)))) +
           ", \"damaged\": " + (i.damaged() ? "true" : "false") +
           ", \"damage\": " + Quoted(i.damage) + ", \"lineAbove9999\": " +
           (facts.lineAbove9999 ? std::to_string(*facts.lineAbove9999) : "null");
    if (i.sureness) {
      char sure[32];
      std::snprintf(sure, sizeof sure, "%.4g", *i.sureness);
      out += std::string(", \"sureness\": ") + sure;
    }
    out += "}";
  }
  out += programs.empty() ? "]" : "\n  ]";
  out += ", \"problems\": [";
  const auto& problems = file.programs->problems;
  for (std::size_t p = 0; p < problems.size(); ++p) out += (p ? ", " : "") + Quoted(problems[p]);
  return out + "]}";
}

std::string CatalogueJsonEnd(bool any) {
  return any ? "\n]\n" : "]\n";
}

}  // namespace listorama
