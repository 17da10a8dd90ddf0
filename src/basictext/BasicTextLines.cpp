#include "basictext/BasicTextLines.h"

#include <algorithm>

namespace listorama::basictext {

std::string Code(std::uint8_t n) {
  return "\\{" + std::to_string(n) + "}";
}

std::string EscapeAll(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (b >= 32 && b < 127 && b != '\\')
      out += static_cast<char>(b);
    else
      out += Code(b);
  }
  return out;
}

std::string Drawing(std::uint8_t code) {
  // Bits: 1 top right, 2 top left, 4 bottom right, 8 bottom left.
  static constexpr char kHalf[] = " '.:";
  const int bits = code - 128;
  const int left = ((bits >> 1) & 1) | ((bits >> 2) & 2);
  const int right = (bits & 1) | ((bits >> 1) & 2);
  return {'\\', kHalf[left], kHalf[right]};
}

namespace {

// Comment lines; a long text goes on over several, since zmakebas would read the rest of a
// line longer than its buffer as a line of its own. A piece ends before a UTF-8 sequence
// that would not fit whole (the ZX81's pound is two bytes).
void Comment(std::string& out, std::string_view text) {
  constexpr std::size_t kPiece = 1000;
  do {
    std::size_t piece = std::min(kPiece, text.size());
    while (piece < text.size() && piece > 0 &&
           (static_cast<unsigned char>(text[piece]) & 0xC0) == 0x80)
      --piece;
    if (piece == 0) piece = std::min(kPiece, text.size());  // no sequence starts: cut anyway
    out += '#';
    out += text.substr(0, piece);
    out += '\n';
    text.remove_prefix(piece);
  } while (!text.empty());
}

}  // namespace

BasicText WriteLines(
    std::span<const std::uint8_t> program, std::uint8_t endOfLine, int lastLine, bool zmakebasName,
    std::string_view tool, const ProgramLabel& label,
    const std::function<std::string(const ProgramLine&, std::string& why)>& writeLine,
    const std::function<std::string(std::span<const std::uint8_t>)>& escape) {
  BasicText result;
  std::string& out = result.text;
  if (!label.name.empty()) {
    const std::span<const std::uint8_t> name(
        reinterpret_cast<const std::uint8_t*>(label.name.data()), label.name.size());
    // zmakebas -n takes its argument's bytes as they are, padded with spaces to ten: any
    // printable ASCII, backslashes and quotes too, but no other code.
    const bool carried =
        std::all_of(name.begin(), name.end(), [](std::uint8_t b) { return b >= 32 && b < 127; });
    if (zmakebasName && carried) {
      Comment(out, " name \"" + label.name + "\"");
    } else if (zmakebasName) {
      std::string bytes;
      for (const std::uint8_t b : name) bytes += " " + std::to_string(b);
      Comment(out, " name \"" + escape(name) + "\", which zmakebas -n cannot carry: its bytes are" +
                       bytes);
    } else {
      Comment(out, " name \"" + escape(name) + "\"");
    }
  }
  if (label.autostart) Comment(out, " LINE " + std::to_string(*label.autostart));
  const std::size_t header = out.size();

  auto note = [&](const std::string& why, const std::string& kept) {
    Comment(out, " not converted back exactly: " + why);
    if (!kept.empty()) Comment(out, kept);
    ++result.inexactLines;
  };

  std::size_t pos = 0;
  int previous = -1;
  while (pos + 4 <= program.size()) {
    const int number = program[pos] << 8 | program[pos + 1];
    const std::size_t length = program[pos + 2] | program[pos + 3] << 8;
    if (number > lastLine) break;
    const std::size_t available = program.size() - pos - 4;
    const std::span<const std::uint8_t> stored =
        program.subspan(pos + 4, std::min(length, available));
    const std::string kept = std::to_string(number) + " " + escape(stored);
    pos += 4 + stored.size();
    if (length > available) {
      note("line " + std::to_string(number) + " runs past the end of the program", kept);
      continue;
    }
    if (stored.empty() || stored.back() != endOfLine) {
      note("line " + std::to_string(number) + " does not end with the end-of-line code", kept);
      continue;
    }
    if (number > 9999) {
      note("line " + std::to_string(number) + " is numbered above 9999, which " +
               std::string(tool) + " does not take",
           kept);
      continue;
    }
    std::string why;
    const std::string text = writeLine({number, stored.first(stored.size() - 1)}, why);
    if (number <= previous) {
      note("line " + std::to_string(number) + " is not numbered above the line before it",
           text.empty() ? kept : text);
      continue;
    }
    if (text.empty()) {
      note("line " + std::to_string(number) + " " + why, kept);
      continue;
    }
    out += text;
    out += '\n';
    previous = number;
  }
  if (pos < program.size()) {
    note(std::to_string(program.size() - pos) + " bytes after the last line are not BASIC lines",
         escape(program.subspan(pos)));
  }
  if (result.inexactLines > 0) {
    // Said first, so that nobody converts the text back unaware.
    std::string summary;
    const bool one = result.inexactLines == 1;
    Comment(summary, " " + std::to_string(result.inexactLines) +
                         (one ? " part does not convert back exactly and is kept as a comment"
                              : " parts do not convert back exactly and are kept as comments") +
                         ": see the notes");
    out.insert(header, summary);
  }
  return result;
}

}  // namespace listorama::basictext
