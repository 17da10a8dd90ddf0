#include "document/ListingBytes.h"

#include <cstdint>

namespace listorama {
namespace {

void PutU32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutInt(std::string& out, int v) {
  PutU32(out, static_cast<std::uint32_t>(v));
}

void PutFlag(std::string& out, bool v) {
  out += v ? '\1' : '\0';
}

void PutText(std::string& out, const std::string& text) {
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }

  std::uint32_t U32() {
    if (!Have(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= std::uint32_t{static_cast<unsigned char>(bytes_[pos_++])} << (8 * i);
    return v;
  }
  int Int() { return static_cast<int>(U32()); }
  std::uint8_t Byte() { return Have(1) ? static_cast<std::uint8_t>(bytes_[pos_++]) : 0; }
  bool Flag() { return Byte() != 0; }
  std::string Text() {
    const std::uint32_t size = U32();
    if (!Have(size)) return {};
    std::string text(bytes_.substr(pos_, size));
    pos_ += size;
    return text;
  }
  // A count of items of at least `least` bytes each, refused when the bytes left cannot
  // hold that many, so that a damaged count never reserves memory it has no bytes for.
  std::uint32_t Count(std::size_t least) {
    const std::uint32_t n = U32();
    if (ok_ && n > (bytes_.size() - pos_) / least) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  bool Have(std::size_t n) {
    if (ok_ && bytes_.size() - pos_ < n) ok_ = false;
    return ok_;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

constexpr std::size_t kColourBytes = 4;
constexpr std::size_t kRunBytes = 4 + 4 + 4 + 1 + 1 + 4 + 1 + 4 + 1;
constexpr std::size_t kLineBytes = 4;
constexpr std::size_t kParagraphBytes = 4 + 4;

}  // namespace

std::string PackListing(const ListingDocument& document) {
  std::string out;
  PutText(out, document.fontName);
  PutU32(out, static_cast<std::uint32_t>(document.colours.size()));
  for (const ColourEntry& c : document.colours) {
    PutFlag(out, c.automatic);
    out += static_cast<char>(c.red);
    out += static_cast<char>(c.green);
    out += static_cast<char>(c.blue);
  }
  PutU32(out, static_cast<std::uint32_t>(document.paragraphs.size()));
  for (const Paragraph& paragraph : document.paragraphs) {
    PutInt(out, paragraph.spaceAfter);
    PutU32(out, static_cast<std::uint32_t>(paragraph.lines.size()));
    for (const Line& line : paragraph.lines) {
      PutU32(out, static_cast<std::uint32_t>(line.runs.size()));
      for (const Run& run : line.runs) {
        PutText(out, run.text);
        const RunStyle& s = run.style;
        PutInt(out, s.foreground);
        PutInt(out, s.highlight);
        PutFlag(out, s.bold);
        PutFlag(out, s.italic);
        PutInt(out, s.fontSize);
        PutFlag(out, s.superscript);
        PutInt(out, s.up);
        PutFlag(out, s.underline);
      }
    }
  }
  return out;
}

std::optional<ListingDocument> UnpackListing(std::string_view bytes) {
  Reader in(bytes);
  ListingDocument document;
  document.fontName = in.Text();
  document.colours.resize(in.Count(kColourBytes));
  for (ColourEntry& c : document.colours) {
    c.automatic = in.Flag();
    c.red = in.Byte();
    c.green = in.Byte();
    c.blue = in.Byte();
  }
  document.paragraphs.resize(in.Count(kParagraphBytes));
  for (Paragraph& paragraph : document.paragraphs) {
    paragraph.spaceAfter = in.Int();
    paragraph.lines.resize(in.Count(kLineBytes));
    for (Line& line : paragraph.lines) {
      line.runs.resize(in.Count(kRunBytes));
      for (Run& run : line.runs) {
        run.text = in.Text();
        RunStyle& s = run.style;
        s.foreground = in.Int();
        s.highlight = in.Int();
        s.bold = in.Flag();
        s.italic = in.Flag();
        s.fontSize = in.Int();
        s.superscript = in.Flag();
        s.up = in.Int();
        s.underline = in.Flag();
      }
    }
  }
  if (!in.Ok() || !in.AtEnd()) return std::nullopt;
  return document;
}

}  // namespace listorama
