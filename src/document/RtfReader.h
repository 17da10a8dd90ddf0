// Our reader of the RTF subset that the listing writer emits: groups, the font and colour
// tables, \cf \highlight \b \i \fs \up \super \nosupersub \plain \ul \ulnone \sa \par \line, hex
// escapes and \\ \{ \}. Unknown control words are skipped with their parameter, groups
// starting with \* are skipped whole, CR and LF in the source are not text.
//
// Any byte string is accepted: truncated input, unbalanced braces and huge numbers give
// some document, never a failure. Reading stops when the outermost group closes.
//
// The body can also be taken as it is read, without a ListingDocument (ListingVisitor):
// a page written straight from the RTF needs no copy of every run in memory.
#pragma once

#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Result.h"
#include "engine/ListingDocument.h"

namespace listorama {

ListingDocument ReadListingRtf(std::string_view rtf);

// Reads `rtf` as the function above does, handing the body to `visitor`. The document
// returned has the font name and the colour table, and no paragraphs.
ListingDocument ReadListingRtf(std::string_view rtf, ListingVisitor& visitor);

// Hands `document`'s paragraphs to `visitor` as the reader would (no OnBodyStart).
void VisitDocument(const ListingDocument& document, ListingVisitor& visitor);

// Builds the paragraphs of a ListingDocument; each vector gets exactly the size it needs,
// the current line's runs and the current paragraph's lines growing in vectors kept for the
// next.
class DocumentBuilder final : public ListingVisitor {
 public:
  explicit DocumentBuilder(std::size_t sourceSize) {
    // A coloured listing line takes well over 128 source bytes: few reallocations, little waste.
    paragraphs_.reserve(sourceSize / 128 + 1);
  }

  void OnRun(std::string_view text, const RunStyle& style) override {
    runs_.push_back(Run{std::string(text), style});
  }
  void OnLineEnd() override { EndLine(); }
  void OnParagraphEnd(int spaceAfter) override {
    EndLine();
    paragraphs_.push_back(Paragraph{spaceAfter, Exactly(lines_), std::exchange(number_, {})});
  }
  void OnLineMeaning(LineMeaning&& meaning) override { meaning_ = std::move(meaning); }
  void OnParagraphLineNumber(unsigned number) override { number_ = number; }

  std::vector<Paragraph> Take() { return std::move(paragraphs_); }

 private:
  void EndLine() { lines_.push_back(Line{Exactly(runs_), std::exchange(meaning_, {})}); }

  // The elements of `from`, moved into a vector of their number; `from` is left empty.
  template <typename T>
  static std::vector<T> Exactly(std::vector<T>& from) {
    std::vector<T> to(std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
    return to;
  }

  std::vector<Paragraph> paragraphs_;
  std::vector<Line> lines_;
  std::vector<Run> runs_;
  LineMeaning meaning_;
  std::optional<unsigned> number_;
};

// Reads a file and parses it. Fails as "cannot open x.rtf: No such file or directory" or
// "cannot read x.rtf: Is a directory".
Result<ListingDocument> ReadListingRtfFile(const std::filesystem::path& path);

}  // namespace listorama
