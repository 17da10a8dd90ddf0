#include "document/ListingDocument.h"

namespace listorama {

std::string Line::Text() const {
  std::string text;
  text.reserve(Length());
  for (const Run& run : runs) text += run.text;
  return text;
}

std::size_t Line::Length() const {
  std::size_t length = 0;
  for (const Run& run : runs) length += run.text.size();
  return length;
}

std::optional<ColourEntry> ListingDocument::Colour(int index) const {
  if (index <= 0 || static_cast<std::size_t>(index) >= colours.size()) return std::nullopt;
  const ColourEntry& entry = colours[static_cast<std::size_t>(index)];
  if (entry.automatic) return std::nullopt;
  return entry;
}

std::size_t ListingDocument::LineCount() const {
  std::size_t count = 0;
  for (const Paragraph& paragraph : paragraphs) count += paragraph.lines.size();
  return count;
}

std::vector<std::string> ListingDocument::LineTexts() const {
  std::vector<std::string> texts;
  texts.reserve(LineCount());
  for (const Paragraph& paragraph : paragraphs) {
    for (const Line& line : paragraph.lines) texts.push_back(line.Text());
  }
  return texts;
}

}  // namespace listorama
