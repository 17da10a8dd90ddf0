#include "AppTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace listorama::test {

MemoryImage SpectrumImage(const std::vector<BasicLine>& lines) {
  MemoryImage image{};
  int at = 23755;
  auto put = [&](int value) {
    image.at(static_cast<std::size_t>(at++ - kImageBase)) = static_cast<std::uint8_t>(value);
  };
  for (const BasicLine& line : lines) {
    const int length = static_cast<int>(line.body.size()) + 1;
    put(static_cast<int>(line.number >> 8));  // line number, high byte first
    put(static_cast<int>(line.number & 0xFF));
    put(length & 0xFF);  // body length with ENTER, low byte first
    put(length >> 8);
    for (std::uint8_t b : line.body) put(b);
    put(0x0D);  // ENTER
  }
  auto word = [&](int address, int value) {
    image.at(static_cast<std::size_t>(address - kImageBase)) = static_cast<std::uint8_t>(value);
    image.at(static_cast<std::size_t>(address + 1 - kImageBase)) =
        static_cast<std::uint8_t>(value >> 8);
  };
  word(23635, 23755);  // PROG
  word(23627, at);     // VARS
  return image;
}

Bytes Rem(int length) {
  Bytes body{0xEA};  // REM
  for (int i = 0; i < length; ++i) body.push_back(static_cast<std::uint8_t>('A' + i % 26));
  return body;
}

Bytes PrintCutAnnotation() {
  return {0xF5, '"', 'A', 'B', 'C', 'D', 'E',  'F', 'G', 'H', 'I', 'J', 'K',
          'L',  '"', ';', '1', '8', '0', 0x0E, 0,   0,   180, 0,   0};
}

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

std::vector<BasicLine> RemLines(unsigned first, unsigned step, int count, int length) {
  std::vector<BasicLine> lines;
  for (int i = 0; i < count; ++i)
    lines.push_back({first + step * static_cast<unsigned>(i), Rem(length)});
  return lines;
}

void WriteSna(const std::string& path, const MemoryImage& image) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  const Bytes header(27, 0);
  std::fwrite(header.data(), 1, header.size(), f);
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);
}

std::vector<std::string> FakeViewer::Wrap(int clientWidth,
                                          std::vector<std::size_t>& paragraphOfLine) const {
  const std::size_t per = verticalOnly
                              ? static_cast<std::size_t>(std::max(1, clientWidth / cellWidth))
                              : std::string::npos;
  std::vector<std::string> out;
  paragraphOfLine.clear();
  for (std::size_t t = 0; t < texts_.size(); ++t) {
    const std::string& text = texts_[t];
    if (text.empty()) out.emplace_back();
    for (std::size_t i = 0; i < text.size(); i += per) {
      out.push_back(text.substr(i, per));
      if (per == std::string::npos) break;
    }
    paragraphOfLine.resize(out.size(), paragraphs_[t]);
  }
  if (out.empty()) {
    out.emplace_back();
    paragraphOfLine.push_back(0);
  }
  return out;
}

void FakeViewer::Layout() {
  lines = Wrap(width, paragraphs);
  scrollBar = static_cast<int>(lines.size()) > visibleLines;
  if (scrollBar) lines = Wrap(width - scrollBarWidth, paragraphs);
  first = std::clamp(first, 0, LineCount() - 1);
}

std::size_t FakeViewer::ParagraphOf(int line) const {
  return paragraphs[static_cast<std::size_t>(std::clamp(line, 0, LineCount() - 1))];
}

int FakeViewer::FirstLineOf(std::size_t paragraph) const {
  const auto at = std::lower_bound(paragraphs.begin(), paragraphs.end(), paragraph);
  if (at == paragraphs.end() || texts_.empty()) return LineCount() - 1;
  return static_cast<int>(at - paragraphs.begin());
}

void FakeViewer::LoadDocument(ListingDocument document) {
  ++loads;
  texts_.clear();
  paragraphs_.clear();
  for (std::size_t p = 0; p < document.paragraphs.size(); ++p)
    for (const Line& line : document.paragraphs[p].lines) {
      texts_.push_back(line.Text());
      paragraphs_.push_back(p);
    }
  first = 0;
  Layout();
  modified = true;
}

void FakeViewer::SetScrollBars(bool vertical) {
  if (vertical == verticalOnly) return;
  if (beforeRewrap) beforeRewrap();
  verticalOnly = vertical;
  Layout();
}

void FakeViewer::Resize(int newWidth) {
  if (beforeRewrap) beforeRewrap();
  width = newWidth;
  Layout();
}

std::string FakeViewer::LineText(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  return lines[static_cast<std::size_t>(line)];
}

void FakeViewer::ScrollLines(int count) {
  ++scrolls;
  first = std::clamp(first + count, 0, LineCount() - 1);
}

int FakeViewer::StartOf(unsigned number) const {
  auto byte = [this](int line, std::size_t i) -> int {
    const std::string& t = lines[static_cast<std::size_t>(line)];
    return i < t.size() ? static_cast<unsigned char>(t[i]) : -1;
  };
  for (int i = 0; i < LineCount(); ++i) {
    const bool starts = byte(i, 4) == 0xAF || (i + 1 < LineCount() && byte(i + 1, 0) == 0xAF);
    if (!starts) continue;
    unsigned value = 0;
    for (std::size_t k = 0; byte(i, k) >= 0 && byte(i, k) != 0xAF; ++k)
      if (byte(i, k) >= '0' && byte(i, k) <= '9')
        value = value * 10 + static_cast<unsigned>(byte(i, k) - '0');
    if (value == number) return i;
  }
  return -1;
}

void FakeSurface::SetFont(const std::string& f, int size, bool b) {
  family = f;
  pointSize = size;
  bold = b;
}

int FakeSurface::TextWidth(std::string_view text) const {
  return static_cast<int>(text.size()) * (bold ? boldAdvance : advance);
}

}  // namespace listorama::test
