#include "engine/DocumentEncoder.h"

#include <algorithm>

#include "common/Limits.h"

namespace listorama {

void DocumentEncoder::Begin(ListingDocument header, int fontSize, bool separateLines,
                            std::size_t headerSize) {
  header_ = std::move(header);
  separateLines_ = separateLines;
  rtfSize_ = headerSize;
  style_ = RunStyle{};
  style_.fontSize = fontSize;
  lineStyle_ = Valid(style_);
  spaceAfter_ = separateLines ? 120 : 0;
  meaning_ = lineMeaning_ = TextMeaning{};
  ClearLine();
}

void DocumentEncoder::TakeLine(std::string_view text, bool first, BreakKind before) {
  // The break before the line and CR LF after it, as the RTF frames it.
  const std::size_t frame = first                          ? 0
                            : before == BreakKind::LineEnd ? (separateLines_ ? 11 : 5)
                                                           : (separateLines_ ? 10 : 6);
  if (rtfSize_ > kMaxListingSize) {
    ClearLine();
    return;
  }
  rtfSize_ += frame + text.size() + rtfExtra_ + 2;
  if (first) {
    StartParagraph();
  } else if (before == BreakKind::LineEnd) {
    if (separateLines_) spaceAfter_ = 120;
    EndParagraph(spaceAfter_);
    StartParagraph();
  } else {
    if (separateLines_) spaceAfter_ = 0;
    EndLine();
    Body().OnLineEnd();
    MarkContent();
    if (before == BreakKind::StatementSplit && statement_ != 0) ++statement_;
  }
  PutRuns(text);
  if (wantMeanings_) KeepMeaning(text.size());
  ClearLine();
}

void DocumentEncoder::Finish() {
  rtfSize_ += 4;  // }}, CR LF
  if (hasContent_) EndParagraph(contentSpaceAfter_);
}

void DocumentEncoder::EndLine() {
  if (wantMeanings_) Body().OnLineMeaning(std::exchange(taken_, LineMeaning{}));
}

void DocumentEncoder::EndParagraph(int spaceAfter) {
  EndLine();
  if (paragraphNumber_ && wantMeanings_) Body().OnParagraphLineNumber(*paragraphNumber_);
  Body().OnParagraphEnd(spaceAfter);
  hasContent_ = false;
}

void DocumentEncoder::StartParagraph() {
  paragraphNumber_ = std::exchange(number_, std::nullopt);
  statement_ = paragraphNumber_ ? 1 : 0;
}

void DocumentEncoder::PutRuns(std::string_view text) {
  // Pieces of text between the style's changes; neighbours that look alike are one run. The
  // styles are the marks' own, never copied.
  const RunStyle* runStyle = nullptr;
  std::size_t runStart = 0, runEnd = 0;
  const auto piece = [&](std::size_t to, const RunStyle* style) {
    if (runEnd >= to) return;
    if (runStyle != nullptr && (runStyle == style || LookAlike(*runStyle, *style))) {
      runEnd = to;
      return;
    }
    if (runStyle != nullptr) Body().OnRun(text.substr(runStart, runEnd - runStart), *runStyle);
    runStart = runEnd;
    runEnd = to;
    runStyle = style;
  };
  const RunStyle* style = &lineStyle_;
  for (const auto& [offset, next] : styleMarks_) {
    piece(std::min(offset, text.size()), style);
    style = &next;
  }
  piece(text.size(), style);
  if (runStyle != nullptr) {
    Body().OnRun(text.substr(runStart, runEnd - runStart), *runStyle);
    MarkContent();
  }
}

void DocumentEncoder::KeepMeaning(std::size_t size) {
  taken_.statement = statement_;
  const auto span = [&](std::size_t from, std::size_t to, const TextMeaning& meaning) {
    to = std::min(to, size);
    if (from >= to) return;
    if (!taken_.spans.empty()) {
      TextMeaning& last = taken_.spans.back();
      TextMeaning same = meaning;
      same.begin = last.begin;
      same.end = last.end;
      if (same == last && last.end == from) {
        last.end = to;
        return;
      }
    }
    TextMeaning next = meaning;
    next.begin = from;
    next.end = to;
    taken_.spans.push_back(next);
  };
  std::size_t at = 0;
  const TextMeaning* meaning = &lineMeaning_;
  for (const auto& [offset, next] : meaningMarks_) {
    span(at, offset, *meaning);
    at = std::max(at, std::min(offset, size));
    meaning = &next;
  }
  span(at, size, *meaning);
  for (const GlyphSource& source : sources_)
    if (source.offset < size) taken_.sources.push_back(source);
}

void DocumentEncoder::ClearLine() {
  if (!styleMarks_.empty()) lineStyle_ = styleMarks_.back().second;
  styleMarks_.clear();
  lineMeaning_ = meaning_;
  meaningMarks_.clear();
  sources_.clear();
  rtfExtra_ = 0;
  rawEnd_ = -1;
}

}  // namespace listorama
