#include "document/ShownListing.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/ListingFont.h"

namespace listorama {
namespace {

// The byte at `index` of `line`, -1 past its end.
int ByteAt(const Line& line, std::size_t index) {
  for (const Run& run : line.runs) {
    if (index < run.text.size()) return static_cast<unsigned char>(run.text[index]);
    index -= run.text.size();
  }
  return -1;
}

bool IsBlank(char c) {
  return c == ' ' || static_cast<unsigned char>(c) == kBlankGlyph;
}

// Appends `text` in `style`, keeping adjacent text of one style one run.
void Append(std::vector<Run>& runs, std::string_view text, const RunStyle& style) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().style == style)
    runs.back().text += text;
  else
    runs.push_back(Run{std::string(text), style});
}

// Whether the row ends inside an annotation: its last run is raised, and the raised text at
// its end has opened a bracket that it does not close.
bool EndsInsideAnnotation(const Line& row) {
  std::string raised;
  for (auto run = row.runs.rbegin(); run != row.runs.rend() && run->style.superscript; ++run)
    raised.insert(0, run->text);
  const std::size_t open = raised.rfind('[');
  return open != std::string::npos && raised.find(']', open) == std::string::npos;
}

// The text size of the paragraph's rows outside annotations.
int TextSizeOf(const Paragraph& paragraph, int fallback) {
  for (const Line& line : paragraph.lines)
    for (const Run& run : line.runs)
      if (!run.style.superscript) return run.style.fontSize;
  return fallback;
}

// Moves the start of `next` that goes on with the annotation `row` ends in onto `row`: the
// raised characters after the indent, up to and including the closing bracket. False when
// `next` does not begin that way.
bool TakeContinuation(Line& row, Line& next, int textSize) {
  // Character by character: (run, byte) of each of next's characters.
  std::size_t total = 0;
  for (const Run& run : next.runs) total += run.text.size();
  const auto styleAt = [&next](std::size_t index) -> const RunStyle* {
    for (const Run& run : next.runs) {
      if (index < run.text.size()) return &run.style;
      index -= run.text.size();
    }
    return nullptr;
  };
  std::string text;
  text.reserve(total);
  for (const Run& run : next.runs) text += run.text;
  std::size_t indent = 0;
  while (indent < total && IsBlank(text[indent])) ++indent;
  std::size_t end = indent;
  while (end < total && styleAt(end)->superscript && !IsBlank(text[end])) {
    if (text[end++] == ']') break;
  }
  if (end == indent) return false;

  std::vector<Run> rest;
  std::size_t at = 0;
  for (const Run& run : next.runs) {
    const std::size_t from = at, to = at + run.text.size();
    at = to;
    const std::string_view piece(run.text);
    // The indent in the row's text size: it was written inside the raised text.
    if (from < indent) {
      RunStyle plain = run.style;
      plain.superscript = false;
      plain.up = 0;
      plain.fontSize = run.style.superscript ? textSize : run.style.fontSize;
      Append(rest, piece.substr(0, std::min(to, indent) - from), plain);
    }
    const std::size_t movedFrom = std::max(from, indent), movedTo = std::min(to, end);
    if (movedFrom < movedTo)
      Append(row.runs, piece.substr(movedFrom - from, movedTo - movedFrom), run.style);
    if (to > end) {
      const std::size_t restFrom = std::max(from, end);
      Append(rest, piece.substr(restFrom - from), run.style);
    }
  }
  next.runs = std::move(rest);
  return true;
}

bool OnlyBlanks(const Line& line) {
  for (const Run& run : line.runs)
    if (!std::all_of(run.text.begin(), run.text.end(), IsBlank)) return false;
  return true;
}

}  // namespace

std::optional<std::int32_t> BasicLineOf(const Paragraph& paragraph) {
  if (paragraph.lineNumber) return static_cast<std::int32_t>(*paragraph.lineNumber);
  // A document read back from RTF keeps no line numbers: they are told by the separator.
  if (paragraph.lines.empty()) return std::nullopt;
  const Line& first = paragraph.lines.front();
  const bool separated =
      ByteAt(first, 4) == kSeparatorGlyph ||
      (paragraph.lines.size() > 1 && ByteAt(paragraph.lines[1], 0) == kSeparatorGlyph);
  if (!separated) return std::nullopt;
  const std::string text = first.Text();
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 32);
  value = negative ? -value : value;
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

bool KeepAnnotationsWhole(ListingDocument& document) {
  bool moved = false;
  for (Paragraph& paragraph : document.paragraphs) {
    std::vector<Line>& rows = paragraph.lines;
    int textSize = -1;
    for (std::size_t i = 0; i + 1 < rows.size();) {
      if (!EndsInsideAnnotation(rows[i])) {
        ++i;
        continue;
      }
      if (textSize < 0) textSize = TextSizeOf(paragraph, 24);
      if (!TakeContinuation(rows[i], rows[i + 1], textSize)) {
        ++i;
        continue;
      }
      moved = true;
      // A row that held nothing but the annotation's end and blanks: the annotation may
      // go on over the next one, which is looked at in its place.
      if (OnlyBlanks(rows[i + 1]))
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      else
        ++i;
    }
  }
  return moved;
}

}  // namespace listorama
