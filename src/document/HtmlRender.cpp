#include "document/HtmlRender.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "common/Limits.h"
#include "common/Utf8.h"
#include "document/RtfReader.h"
#include "engine/ListingFont.h"

namespace listorama {

namespace {

void AppendNumber(std::string& out, int value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendCssColour(std::string& out, const ColourEntry& c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char text[7] = {'#',
                        kHex[c.red >> 4],
                        kHex[c.red & 15],
                        kHex[c.green >> 4],
                        kHex[c.green & 15],
                        kHex[c.blue >> 4],
                        kHex[c.blue & 15]};
  out.append(text, sizeof text);
}

// Half-points as CSS points, "12pt" or "4.5pt".
void AppendPoints(std::string& out, int halfPoints) {
  AppendNumber(out, halfPoints / 2);
  if (halfPoints % 2 != 0) out += ".5";
  out += "pt";
}

// Twips as points the way printf's %g writes them: to 6 significant digits, trailing
// zeros dropped. Below 200,000 twips (the reader allows 32,767) that is the exact value.
void AppendTwipsAsPoints(std::string& out, int twips) {
  if (twips < 0 || twips >= 200'000) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%g", twips / 20.0);
    out.append(text, static_cast<std::size_t>(std::max(n, 0)));
    return;
  }
  AppendNumber(out, twips / 20);
  const int hundredths = twips % 20 * 5;
  if (hundredths == 0) return;
  out += '.';
  out += static_cast<char>('0' + hundredths / 10);
  if (hundredths % 10 != 0) out += static_cast<char>('0' + hundredths % 10);
}

// What the page shows for each glyph position, made once: a page asks for every character.
struct GlyphTexts {
  // HTML's special characters escaped, the listing font's code points (its glyph
  // positions) in UTF-8, U+FFFD where it has no glyph.
  std::array<std::array<char, 8>, 256> text{};
  std::array<std::uint8_t, 256> size{};
  std::array<bool, 256> itself{};      // the text is the byte: runs of these go out as they are
  std::array<std::int8_t, 256> udg{};  // the UDG the glyph shows, or -1
  // The text in the first seven bytes, as memory holds them, and its size in the last: one
  // load gives both (PutPacked).
  std::array<std::uint64_t, 256> packed{};

  GlyphTexts() {
    for (int c = 0; c < 256; ++c) {
      const auto i = static_cast<std::size_t>(c);
      const GlyphMeaning meaning = DescribeGlyph(static_cast<std::uint8_t>(c));
      std::string t;
      switch (c) {
        case '&':
          t = "&amp;";
          break;
        case '<':
          t = "&lt;";
          break;
        case '>':
          t = "&gt;";
          break;
        case '"':
          t = "&quot;";
          break;
        default:
          AppendUtf8(t, meaning.kind != GlyphKind::None ? static_cast<std::uint32_t>(c) : 0xFFFD);
      }
      t.copy(text[i].data(), t.size());
      size[i] = static_cast<std::uint8_t>(t.size());
      itself[i] = t.size() == 1 && t[0] == static_cast<char>(c);
      udg[i] = static_cast<std::int8_t>(meaning.kind == GlyphKind::Udg ? meaning.index : -1);
      std::array<char, 8> bytes = text[i];
      bytes[7] = static_cast<char>(size[i]);
      std::memcpy(&packed[i], bytes.data(), sizeof packed[i]);
    }
  }
};

const GlyphTexts& Glyphs() {
  static const GlyphTexts texts;
  return texts;
}

void AppendEscaped(std::string& out, const GlyphTexts& glyphs, unsigned char c) {
  out.append(glyphs.text[c].data(), glyphs.size[c]);
}

// Raw bytes that should be UTF-8 (a file name); invalid sequences become U+FFFD.
void AppendEscapedUtf8(std::string& out, const std::string& text) {
  const GlyphTexts& glyphs = Glyphs();
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = c < 0x80                ? 1
                    : c >= 0xC2 && c < 0xE0 ? 2
                    : c >= 0xE0 && c < 0xF0 ? 3
                    : c >= 0xF0 && c < 0xF5 ? 4
                                            : 0;
    bool valid = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; valid && k < n; ++k)
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      AppendUtf8(out, 0xFFFD);
      ++i;
    } else if (n == 1) {
      AppendEscaped(out, glyphs, c);
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
}

// What the head of the page needs from the whole body before the body is written: the size
// most text has, the UDGs that appear, and how much there is.
class PageFacts final : public ListingVisitor {
 public:
  explicit PageFacts(bool findUdgs) : findUdgs_(findUdgs) {}

  void OnRun(std::string_view text, const RunStyle& style) override {
    ++runs_;
    textBytes_ += text.size();
    if (!style.superscript) CountSize(style.fontSize, text.size());
    if (!findUdgs_) return;
    const GlyphTexts& glyphs = Glyphs();
    for (const char c : text)
      if (const int udg = glyphs.udg[static_cast<unsigned char>(c)]; udg >= 0)
        usedUdgs_[static_cast<std::size_t>(udg)] = true;
  }
  void OnLineEnd() override { ++breaks_; }
  void OnParagraphEnd(int) override { ++breaks_; }

  // The size used by most text (the smallest of equals; 24 without text): the page's own
  // size, so only other sizes need a rule.
  int BaseFontSize() const {
    int best = 24;
    std::size_t most = 0;
    for (const auto& [size, count] : sizes_)
      if (count > most || (count == most && most > 0 && size < best)) best = size, most = count;
    return best;
  }
  const std::array<bool, 21>& UsedUdgs() const { return usedUdgs_; }
  // Room for a body of ordinary text: more only costs address space, not memory.
  std::size_t BodySizeEstimate() const {
    return std::min(textBytes_ * 3 + (runs_ + breaks_) * 64, kMaxListingSize + (1 << 20));
  }

 private:
  void CountSize(int size, std::size_t bytes) {
    for (auto& [known, count] : sizes_) {
      if (known != size) continue;
      count += bytes;
      return;
    }
    sizes_.emplace_back(size, bytes);
  }

  bool findUdgs_;
  std::vector<std::pair<int, std::size_t>> sizes_;  // a listing has one size or a few
  std::array<bool, 21> usedUdgs_{};
  std::size_t textBytes_ = 0, runs_ = 0, breaks_ = 0;
};

// An 8 x 8 SVG of one shape, its set pixels filled: a mask that lets the ink through.
std::string UdgMask(const std::array<std::uint8_t, 8>& rows) {
  std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8' shape-rendering='crispEdges'>"
      "<path d='";
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8;) {
      if (!(rows[static_cast<std::size_t>(y)] & (0x80 >> x))) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < 8 && (rows[static_cast<std::size_t>(y)] & (0x80 >> x))) ++x;
      svg += "M" + std::to_string(from) + " " + std::to_string(y) + "h" + std::to_string(x - from) +
             "v1h-" + std::to_string(x - from) + "z";
    }
  }
  svg += "'/></svg>";
  return "url(data:image/svg+xml;base64," +
         Base64({reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()}) + ")";
}

// The rules that draw the UDGs the document uses with the program's shapes. The letter is
// in the text but not painted; its cell is painted in the ink (currentColor) through the
// shape's mask, over the paper of the run around it.
void AppendUdgRules(std::string& out, const std::array<bool, 21>& used, const UdgShapes& shapes) {
  out +=
      ".udg { -webkit-text-fill-color: transparent; background-color: currentColor; "
      "-webkit-mask-size: 100% 100%; mask-size: 100% 100%; -webkit-mask-repeat: no-repeat; "
      "mask-repeat: no-repeat; }\n";
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (!used[i]) continue;
    const std::string mask = UdgMask(shapes[i]);
    out += ".u" + std::to_string(i) + " { -webkit-mask-image: " + mask + "; mask-image: " + mask +
           "; }\n";
  }
}

// Bytes put through a pointer into room made for them first (Room, then Commit): one
// check of the capacity for a whole run, and room never cleared in advance as a
// std::string's would be.
class ByteBuffer {
 public:
  char* Room(std::size_t most) {
    if (capacity_ - size_ < most) Grow(most);
    return data_.get() + size_;
  }
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  std::string_view View() const { return {data_.get(), size_}; }
  void Clear() { size_ = 0; }

 private:
  void Grow(std::size_t most) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + most);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::copy_n(data_.get(), size_, data.get());
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Writes at `at`, in room that the caller has made.
struct Cursor {
  static constexpr std::size_t kMaxNumber = 11;  // "-2147483648"

  void Put(char c) { *at++ = c; }
  void Put(std::string_view text) { at = std::copy(text.begin(), text.end(), at); }
  // At most 8 bytes, copied as 8 (room for them made): a fixed-size copy is one move.
  void PutShort(const std::array<char, 8>& text, std::size_t size) {
    std::memcpy(at, text.data(), 8);
    at += size;
  }
  // A packed glyph text (GlyphTexts::packed), its 8 bytes copied (room for them made).
  void PutPacked(std::uint64_t text) {
    constexpr int kSizeShift = std::endian::native == std::endian::little ? 56 : 0;
    std::memcpy(at, &text, sizeof text);
    at += (text >> kSizeShift) & 0xFF;
  }
  void PutNumber(int value) { at = std::to_chars(at, at + kMaxNumber, value).ptr; }
  // Half-points as CSS points, "12pt" or "4.5pt" (AppendPoints).
  void PutPoints(int halfPoints) {
    PutNumber(halfPoints / 2);
    if (halfPoints % 2 != 0) Put(".5");
    Put("pt");
  }

  char* at;
};

// A page for a sink is handed over in pieces of about this size: each write into a file
// costs as much as some tens of KB of memory touched for the first time, so pieces are few,
// and smaller than a page.
constexpr std::size_t kPiece = 64 * 1024;

// Writes the page: the head from the header (font, colour table) and the facts, then the
// body as it is visited. A paragraph waits in a buffer until its end gives its spacing.
//
// Made without the facts, the writer writes the head when the body begins, from the header
// read by then and with the size of the first run as the page's size, and counts the sizes
// as it goes: Finish then tells whether the whole listing bore that out.
//
// With a sink, the page goes there in pieces: `out` gathers one until it is large enough.
class HtmlWriter final : public ListingVisitor {
 public:
  HtmlWriter(std::string& out, const HtmlPage& page, const ListingDocument& header,
             const PageFacts& facts, PieceSink* sink = nullptr)
      : out_(out), sink_(sink), page_(page), header_(&header), glyphs_(Glyphs()) {
    WriteHead(facts.BaseFontSize(), facts.UsedUdgs());
  }
  // Without UDG shapes, whose rules need every UDG the body shows.
  HtmlWriter(std::string& out, const HtmlPage& page, PieceSink* sink = nullptr)
      : out_(out),
        sink_(sink),
        page_(page),
        header_(&ownHeader_),
        glyphs_(Glyphs()),
        facts_(std::in_place, false) {}

  void OnBodyStart(const ListingDocument& header) override {
    if (!headWritten_) KeepTables(header);
  }

  void OnRun(std::string_view text, const RunStyle& style) override {
    if (!headWritten_) WriteHead(style.superscript ? 24 : style.fontSize, {});
    if (facts_) facts_->OnRun(text, style);
    lineEmpty_ = false;
    if (full_) return;
    // The opening tag with every class and both sizes, the closing one, and each character
    // at its longest: a drawn UDG's span, or 8 bytes (PutShort).
    constexpr std::size_t kDrawnUdg = 64;
    const bool udgShapes = page_.udgShapes.has_value();
    Cursor out{paragraph_.Room(kTagMost + text.size() * (udgShapes ? kDrawnUdg : 8))};
    const Tag& tag = TagOf(style);
    bool span = tag.span;
    if (tag.size != 0) {
      std::memcpy(out.at, tag.bytes, sizeof tag.bytes);
      out.at += tag.size;
    } else if (span) {
      PutTag(out, style);  // too long to keep
    }
    if (udgShapes)
      PutDrawingUdgs(out, text);
    else
      PutText(out, text);
    if (span) out.Put("</span>");
    paragraph_.Commit(out.at);
  }

  void OnLineEnd() override {
    if (!headWritten_) WriteHead(24, {});
    lineEmpty_ = true;
    if (full_) return;
    Cursor out{paragraph_.Room(1)};
    out.Put('\n');
    paragraph_.Commit(out.at);
  }

  void OnParagraphEnd(int spaceAfter) override {
    if (!headWritten_) WriteHead(24, {});
    if (!full_ && Size() > kMaxListingSize) full_ = true;  // too large: its size tells
    if (!full_) {
      // The line break inside the tag keeps the source readable without adding text.
      out_ += "<span\nclass=\"par\"";
      if (spaceAfter > 0) {  // twips
        out_ += " style=\"margin-bottom:";
        AppendTwipsAsPoints(out_, spaceAfter);
        out_ += "pt\"";
      }
      out_ += '>';
      out_ += paragraph_.View();
      // A block ending in an empty line would not show that line (an empty paragraph, such
      // as the blank line before the variables, would take no room at all).
      if (lineEmpty_) out_ += "<br>";
      out_ += "</span>";
      if (sink_ && out_.size() >= kPiece) Hand();
    }
    paragraph_.Clear();
    lineEmpty_ = true;
  }

  // The page's size so far, all of it after Finish.
  std::size_t Written() const { return Size(); }

  // Ends the page. Made without the facts: false when the head does not fit the listing,
  // whose tables at the end are `header` (a colour came after the body began, or most text
  // has another size than the first run); the page is then to be written again with them.
  bool Finish(const ListingDocument& header = {}) {
    if (!headWritten_) {
      KeepTables(header);
      WriteHead(24, {});
    }
    out_ += "</pre>\n</body>\n</html>\n";
    if (sink_) Hand();
    if (!facts_) return true;
    return facts_->BaseFontSize() == baseSize_ && header.fontName == ownHeader_.fontName &&
           header.colours == ownHeader_.colours;
  }

 private:
  void WriteHead(int baseSize, const std::array<bool, 21>& usedUdgs) {
    headWritten_ = true;
    baseSize_ = baseSize;
    std::string& out = out_;
    const HtmlPage& page = page_;
    out +=
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"generator\" content=\"listorama-cli\">\n<title>";
    AppendEscapedUtf8(out, page.title);
    out += "</title>\n<style>\n";
    std::string family;
    AppendEscapedUtf8(family, header_->fontName.empty() ? kListingFontFamily : header_->fontName);
    const auto fontFace = [&](std::string_view weight, std::span<const std::uint8_t> bytes,
                              std::string_view encoded) {
      out += "@font-face { font-family: \"";
      out += family;
      out += "\"; ";
      out += weight;
      out += "src: url(data:font/ttf;base64,";
      if (encoded.empty())
        out += Base64(bytes);
      else
        out += encoded;
      out += ") format(\"truetype\"); }\n";
    };
    if (!page.font.empty()) {
      fontFace("", page.font, page.fontBase64);
      if (!page.boldFont.empty())
        fontFace("font-weight: bold; ", page.boldFont, page.boldFontBase64);
    }
    out += "body { margin: 0; background: ";
    if (page.paper)
      AppendCssColour(out, *page.paper);
    else
      out += "#ffffff";
    out += "; }\npre.listing { margin: 0; padding: 8px; font-family: \"";
    out += family;
    out += "\", monospace; font-size: ";
    AppendPoints(out, baseSize);
    out +=
        "; line-height: 1; color: #000000; white-space: pre; }\n"
        ".par { display: block; }\n"
        ".b { font-weight: bold; }\n.i { font-style: italic; }\n"
        ".sup { vertical-align: super; line-height: 0; }\n";
    const std::vector<ColourEntry>& colours = header_->colours;
    for (std::size_t n = 1; n < colours.size(); ++n) {
      const auto colour = header_->Colour(static_cast<int>(n));
      if (!colour) continue;
      out += ".f", AppendNumber(out, static_cast<int>(n)), out += " { color: ";
      AppendCssColour(out, *colour);
      out += "; }\n.h", AppendNumber(out, static_cast<int>(n)), out += " { background-color: ";
      AppendCssColour(out, *colour);
      out += "; }\n";
    }
    if (page.udgShapes) AppendUdgRules(out, usedUdgs, *page.udgShapes);
    out += "</style>\n</head>\n<body>\n<pre class=\"listing\">";
  }

  // The longest tag PutTag writes.
  static constexpr std::size_t kTagMost = 96 + 4 * Cursor::kMaxNumber;

  // A run's opening tag, kept for each style met: a listing has a few, each met again and
  // again.
  struct Tag {
    RunStyle style;
    bool known = false;
    bool span = false;      // a span is opened (and to be closed)
    std::uint8_t size = 0;  // of the bytes; 0 with a span: too long to keep
    char bytes[64];
  };
  static constexpr std::size_t kTagSlots = 64;

  const Tag& TagOf(const RunStyle& style) {
    const auto slot =
        static_cast<std::size_t>(style.foreground * 7 + style.highlight * 3 + style.bold +
                                 2 * style.italic + 4 * style.superscript + style.fontSize +
                                 5 * style.up) %
        kTagSlots;
    Tag& tag = tags_[slot];
    if (tag.known && tag.style == style) return tag;
    tag.known = true;
    tag.style = style;
    char bytes[kTagMost];
    Cursor out{bytes};
    tag.span = PutTag(out, style);
    const auto size = static_cast<std::size_t>(out.at - bytes);
    tag.size = size <= sizeof tag.bytes ? static_cast<std::uint8_t>(size) : 0;
    std::memcpy(tag.bytes, bytes, tag.size);
    return tag;
  }

  // The opening tag of a run of `style`, if it needs one; whether it does. The head is
  // written: its size and colour table are those of the page.
  bool PutTag(Cursor& out, const RunStyle& style) const {
    const bool foreground = header_->Colour(style.foreground).has_value();
    const bool highlight = header_->Colour(style.highlight).has_value();
    const bool classes = foreground || highlight || style.bold || style.italic || style.superscript;
    const bool sized = style.fontSize != baseSize_;
    const bool raised = !style.superscript && style.up > 0;
    if (!(classes || sized || raised)) return false;
    out.Put("<span");
    if (classes) {
      out.Put(" class=\"");
      bool first = true;
      const auto add = [&out, &first](std::string_view name) {
        if (!first) out.Put(' ');
        out.Put(name);
        first = false;
      };
      if (foreground) add("f"), out.PutNumber(style.foreground);
      if (highlight) add("h"), out.PutNumber(style.highlight);
      if (style.bold) add("b");
      if (style.italic) add("i");
      if (style.superscript) add("sup");
      out.Put('"');
    }
    if (sized || raised) {
      out.Put(" style=\"");
      if (sized) out.Put("font-size:"), out.PutPoints(style.fontSize), out.Put(';');
      if (raised) out.Put("vertical-align:"), out.PutPoints(style.up), out.Put(';');
      out.Put('"');
    }
    out.Put('>');
    return true;
  }

  // Made without the facts: the tables the head is to be made of.
  void KeepTables(const ListingDocument& header) {
    ownHeader_.fontName = header.fontName;
    ownHeader_.colours = header.colours;
  }

  // The run's characters, from a table held in a register: a char store could change the
  // writer's own pointer to it.
  void PutText(Cursor& out, std::string_view text) const {
    const std::uint64_t* const packed = glyphs_.packed.data();
    Cursor at{out.at};
    for (const char c : text) at.PutPacked(packed[static_cast<unsigned char>(c)]);
    out.at = at.at;
  }

  // The run's characters, each UDG drawn with the program's shape.
  void PutDrawingUdgs(Cursor& out, std::string_view text) const {
    for (const char byte : text) {
      const auto c = static_cast<unsigned char>(byte);
      const int udg = glyphs_.udg[c];
      if (udg < 0) {
        out.PutShort(glyphs_.text[c], glyphs_.size[c]);
        continue;
      }
      const char letter = static_cast<char>('A' + udg);
      out.Put("<span class=\"udg u");
      out.PutNumber(udg);
      out.Put("\" role=\"img\" aria-label=\"");
      out.Put(letter);
      out.Put("\">");
      out.Put(letter);
      out.Put("</span>");
    }
  }

  // The bytes of the page so far.
  std::size_t Size() const { return handed_ + out_.size(); }

  // The gathered piece to the sink.
  void Hand() {
    sink_->Write(out_);
    handed_ += out_.size();
    out_.clear();
  }

  std::string& out_;
  PieceSink* sink_;
  std::size_t handed_ = 0;  // to the sink
  const HtmlPage& page_;
  ListingDocument ownHeader_;      // made without the facts: the tables the head was made of
  const ListingDocument* header_;  // the tables the head and the runs' classes come from
  const GlyphTexts& glyphs_;
  std::optional<PageFacts> facts_;  // made without the facts: counted here
  int baseSize_ = 24;
  bool headWritten_ = false;
  std::unique_ptr<Tag[]> tags_ = std::make_unique<Tag[]>(kTagSlots);  // by TagOf's slot
  ByteBuffer paragraph_;   // the paragraph being visited, from its first run or break
  bool lineEmpty_ = true;  // no run on the current line yet
  bool full_ = false;      // past kMaxListingSize: the rest is left out
};

// The page's size less its body, with room for the rules of the colours and the UDGs.
std::size_t HeadSizeEstimate(const ListingDocument& header, const HtmlPage& page) {
  const auto encoded = [](std::span<const std::uint8_t> bytes, std::string_view base64) {
    return base64.empty() ? (bytes.size() + 2) / 3 * 4 : base64.size();
  };
  std::size_t size = 2048 + 3 * page.title.size() + 6 * header.fontName.size() +
                     80 * header.colours.size() + encoded(page.font, page.fontBase64);
  if (!page.boldFont.empty()) size += encoded(page.boldFont, page.boldFontBase64);
  if (page.udgShapes) size += 21 * 1024;
  return size;
}

}  // namespace

std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v =
        std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string RenderHtml(const ListingDocument& document, const HtmlPage& page) {
  PageFacts facts(page.udgShapes.has_value());
  VisitDocument(document, facts);
  std::string out;
  out.reserve(HeadSizeEstimate(document, page) + facts.BodySizeEstimate());
  HtmlWriter writer(out, page, document, facts);
  VisitDocument(document, writer);
  writer.Finish();
  return out;
}

std::size_t RenderHtmlFrom(const ListingSource& source, const HtmlPage& page, PieceSink& sink) {
  std::string out;
  out.reserve(kPiece + 16 * 1024);  // and a paragraph
  // As below, written as it is read where the head can be told from the tables that come
  // first and the size of the first run.
  if (!page.udgShapes) {
    HtmlWriter writer(out, page, &sink);
    if (writer.Finish(source(writer))) return writer.Written();
    sink.Restart();
    out.clear();
  }
  PageFacts facts(page.udgShapes.has_value());
  const ListingDocument header = source(facts);
  HtmlWriter writer(out, page, header, facts, &sink);
  source(writer);
  writer.Finish();
  return writer.Written();
}

std::string RenderHtmlFrom(const ListingSource& source, const HtmlPage& page,
                           std::size_t sizeHint) {
  std::string out;
  if (!page.udgShapes) {
    // In one pass, the head written as the body begins: a listing's tables come first and
    // its text has the size of its first run. Anything else takes the two passes below.
    // A listing's page is about twice its RTF's size; more room only costs address space.
    out.reserve(HeadSizeEstimate({}, page) + std::min(3 * sizeHint, kMaxListingSize));
    HtmlWriter writer(out, page);
    if (writer.Finish(source(writer))) return out;
    out.clear();
  }
  // Twice through the source otherwise: reading costs less than holding every run.
  PageFacts facts(page.udgShapes.has_value());
  const ListingDocument header = source(facts);
  out.reserve(HeadSizeEstimate(header, page) + facts.BodySizeEstimate());
  HtmlWriter writer(out, page, header, facts);
  source(writer);
  writer.Finish();
  return out;
}

std::size_t RenderHtmlFromRtf(std::string_view rtf, const HtmlPage& page, PieceSink& sink) {
  return RenderHtmlFrom([rtf](ListingVisitor& visitor) { return ReadListingRtf(rtf, visitor); },
                        page, sink);
}

std::string RenderHtmlFromRtf(std::string_view rtf, const HtmlPage& page) {
  return RenderHtmlFrom([rtf](ListingVisitor& visitor) { return ReadListingRtf(rtf, visitor); },
                        page, rtf.size());
}

}  // namespace listorama
