#include "document/RtfReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "common/FileUtil.h"

namespace listorama {
namespace {

// Where the text of the current group goes.
enum class Destination : std::uint8_t { Body, FontTable, ColourTable, Skip };

// Formatting pushed by "{" and restored by "}".
struct GroupState {
  RunStyle style;
  int spaceAfter = 0;
  Destination destination = Destination::Body;
};

enum class Word : std::uint8_t {
  Unknown,
  Cf,
  Highlight,
  Line,
  Par,
  Bold,
  Italic,
  FontSize,
  Up,
  Super,
  NoSuperSub,
  Plain,
  Underline,
  UnderlineNone,
  SpaceAfter,
  Red,
  Green,
  Blue,
  FontTable,
  ColourTable
};

Word Lookup(std::string_view name) {
  // Dispatch on the first letter: a listing has a control word every few characters.
  switch (name.empty() ? '\0' : name[0]) {
    case 'b':
      if (name == "b") return Word::Bold;
      if (name == "blue") return Word::Blue;
      break;
    case 'c':
      if (name == "cf") return Word::Cf;
      if (name == "colortbl") return Word::ColourTable;
      break;
    case 'f':
      if (name == "fs") return Word::FontSize;
      if (name == "fonttbl") return Word::FontTable;
      break;
    case 'g':
      if (name == "green") return Word::Green;
      break;
    case 'h':
      if (name == "highlight") return Word::Highlight;
      break;
    case 'i':
      if (name == "i") return Word::Italic;
      break;
    case 'l':
      if (name == "line") return Word::Line;
      break;
    case 'n':
      if (name == "nosupersub") return Word::NoSuperSub;
      break;
    case 'p':
      if (name == "par") return Word::Par;
      if (name == "plain") return Word::Plain;
      break;
    case 'r':
      if (name == "red") return Word::Red;
      break;
    case 's':
      if (name == "sa") return Word::SpaceAfter;
      if (name == "super") return Word::Super;
      break;
    case 'u':
      if (name == "up") return Word::Up;
      if (name == "ul") return Word::Underline;
      if (name == "ulnone") return Word::UnderlineNone;
      break;
    default:
      break;
  }
  return Word::Unknown;
}

// Word's largest font size, 1638 pt; also bounds \up so renderers get sane numbers.
constexpr int kMaxHalfPoints = 3276;
// Deeper groups are counted but share their parent's state, so memory stays bounded.
constexpr std::size_t kMaxDepth = 1024;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint8_t ClampByte(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The bytes that end a run of plain text: a control word or symbol, a group, a line end.
constexpr std::array<bool, 256> kEndsText = [] {
  std::array<bool, 256> ends{};
  for (const unsigned char c : {'\\', '{', '}', '\r', '\n'}) ends[c] = true;
  return ends;
}();

}  // namespace

// Reads the listing's RTF, piece after piece, handing its body to a visitor.
class RtfBodyReader {
 public:
  explicit RtfBodyReader(ListingVisitor& body) : body_(body) {}

  // The next piece of the document; everything after the outermost group is passed over.
  void Read(std::string_view piece) {
    if (closed_) return;
    in_ = piece;
    pos_ = 0;
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        OpenGroup();
      } else if (c == '}') {
        ++pos_;
        if (CloseGroup()) {
          closed_ = true;
          break;
        }
      } else if (c == '\\') {
        ++pos_;
        ReadControl();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        ReadText();
      }
    }
  }

  ListingDocument Finish() {
    FlushRun();
    if (hasContent_) Body().OnParagraphEnd(contentSpaceAfter_);
    return std::move(header_);
  }

 private:
  void OpenGroup() {
    opened_ = true;
    if (stack_.size() >= kMaxDepth) {
      ++overflowDepth_;
      return;
    }
    stack_.push_back(state_);
  }

  // True when the outermost group has closed: the document ends there.
  bool CloseGroup() {
    if (overflowDepth_ > 0) {
      --overflowDepth_;
      return false;
    }
    if (stack_.empty()) return false;  // unbalanced "}": nothing to close
    state_ = stack_.back();
    styleChanged_ = true;
    stack_.pop_back();
    return stack_.empty() && opened_;
  }

  // A run of plain bytes up to the next special character. (The scans work on local
  // copies: a store to a member could change the string_view's size, for all the compiler
  // knows, and would make it load that again for every byte.)
  void ReadText() {
    if (state_.destination == Destination::Body) return ReadBodyText();
    const char* const data = in_.data();
    const std::size_t size = in_.size();
    std::size_t at = pos_;
    while (at < size && !kEndsText[static_cast<unsigned char>(data[at])]) ++at;
    const std::string_view bytes(data + pos_, at - pos_);
    pos_ = at;
    Text(bytes);
  }

  // Body text up to the next control word or group, at once: its plain stretches and hex
  // escapes join the run being gathered (neither can change the style), line ends in the
  // source are passed over.
  void ReadBodyText() {
    StartText();
    const char* const data = in_.data();
    const std::size_t size = in_.size();
    std::size_t at = pos_;
    for (;;) {
      const std::size_t start = at;
      while (at < size && !kEndsText[static_cast<unsigned char>(data[at])]) ++at;
      if (at > start) run_.append(data + start, at - start);
      if (at >= size) break;
      if (data[at] == '\r' || data[at] == '\n') {
        ++at;
        continue;
      }
      if (data[at] != '\\' || at + 3 >= size || data[at + 1] != '\'') break;
      const int high = HexValue(data[at + 2]);
      const int low = HexValue(data[at + 3]);
      if (high < 0 || low < 0) break;
      run_ += static_cast<char>(high * 16 + low);
      at += 4;
    }
    pos_ = at;
    MarkContent();
  }

  void ReadControl() {
    const char* const data = in_.data();
    const std::size_t size = in_.size();
    std::size_t at = pos_;
    if (at >= size) return;
    const char c = data[at];
    if (!IsLetter(c)) {
      pos_ = at + 1;
      ControlSymbol(c);
      return;
    }
    const std::size_t start = at;
    while (at < size && IsLetter(data[at])) ++at;
    const std::string_view name(data + start, at - start);

    bool hasParam = false;
    bool negative = false;
    int value = 0;
    if (at + 1 < size && data[at] == '-' && IsDigit(data[at + 1])) {
      negative = true;
      ++at;
    }
    while (at < size && IsDigit(data[at])) {
      hasParam = true;
      // Saturate instead of overflowing; the digits are consumed all the same.
      if (value < 100'000'000) value = value * 10 + (data[at] - '0');
      ++at;
    }
    if (negative) value = -value;
    if (at < size && data[at] == ' ') ++at;  // the delimiter belongs to the word
    pos_ = at;
    ControlWord(Lookup(name), hasParam, value);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Text(std::string_view(&in_[pos_ - 1], 1));
        break;
      case '\'': {
        if (pos_ + 1 < in_.size()) {
          const int high = HexValue(in_[pos_]);
          const int low = HexValue(in_[pos_ + 1]);
          if (high >= 0 && low >= 0) {
            pos_ += 2;
            const char byte = static_cast<char>(high * 16 + low);
            Text(std::string_view(&byte, 1));
          }
        }
        break;
      }
      case '\r':
      case '\n':  // a backslash before a line end is a paragraph mark
        ControlWord(Word::Par, false, 0);
        break;
      case '~': {
        const char nbsp = '\xA0';
        Text(std::string_view(&nbsp, 1));
        break;
      }
      case '*':
        state_.destination = Destination::Skip;
        break;
      default:
        break;
    }
  }

  void ControlWord(Word word, bool hasParam, int value) {
    if (state_.destination == Destination::Skip) return;
    styleChanged_ = true;
    RunStyle& style = state_.style;
    switch (word) {
      case Word::Cf:
        style.foreground = hasParam ? value : 0;
        break;
      case Word::Highlight:
        style.highlight = hasParam ? value : 0;
        break;
      case Word::Bold:
        style.bold = !hasParam || value != 0;
        break;
      case Word::Italic:
        style.italic = !hasParam || value != 0;
        break;
      case Word::FontSize:
        style.fontSize = hasParam && value > 0 ? std::min(value, kMaxHalfPoints) : 24;
        break;
      case Word::Up:
        style.up = std::clamp(hasParam ? value : 6, -kMaxHalfPoints, kMaxHalfPoints);
        break;
      case Word::Super:
        style.superscript = true;
        break;
      case Word::NoSuperSub:
        style.superscript = false;
        break;
      case Word::Plain:
        style = RunStyle{};
        break;
      case Word::Underline:
        style.underline = !hasParam || value != 0;
        break;
      case Word::UnderlineNone:
        style.underline = false;
        break;
      case Word::SpaceAfter:
        state_.spaceAfter = std::clamp(hasParam ? value : 0, 0, 32767);
        break;
      case Word::Red:
        SetComponent(pendingColour_.red, value);
        break;
      case Word::Green:
        SetComponent(pendingColour_.green, value);
        break;
      case Word::Blue:
        SetComponent(pendingColour_.blue, value);
        break;
      case Word::FontTable:
        state_.destination = Destination::FontTable;
        break;
      case Word::ColourTable:
        state_.destination = Destination::ColourTable;
        pendingColour_ = ColourEntry{};
        break;
      case Word::Line:
        if (state_.destination != Destination::Body) break;
        FlushRun();
        Body().OnLineEnd();
        MarkContent();
        break;
      case Word::Par:
        if (state_.destination != Destination::Body) break;
        FlushRun();
        Body().OnParagraphEnd(state_.spaceAfter);
        hasContent_ = false;
        break;
      case Word::Unknown:
        break;
    }
  }

  void SetComponent(std::uint8_t& component, int value) {
    if (state_.destination != Destination::ColourTable) return;
    component = ClampByte(value);
    pendingColour_.automatic = false;
  }

  void Text(std::string_view bytes) {
    if (bytes.empty()) return;
    switch (state_.destination) {
      case Destination::Body:
        BodyText(bytes);
        break;
      case Destination::FontTable:
        FontText(bytes);
        break;
      case Destination::ColourTable:
        for (char c : bytes) {
          if (c != ';') continue;
          header_.colours.push_back(pendingColour_);
          pendingColour_ = ColourEntry{};
          styleChanged_ = true;  // an index may have become valid
        }
        break;
      case Destination::Skip:
        break;
    }
  }

  // Only the first font's name is kept: the listing names one font.
  void FontText(std::string_view bytes) {
    if (fontDone_) return;
    const std::size_t end = bytes.find(';');
    header_.fontName.append(bytes.substr(0, end));
    if (end == std::string_view::npos) return;
    fontDone_ = true;
    std::string& name = header_.fontName;
    const std::size_t first = name.find_first_not_of(' ');
    const std::size_t last = name.find_last_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
  }

  // Text joins the run being gathered while its style stays; pieces of one run come apart
  // in the source at each escape. The style is worked out again only after a control word,
  // a group's end or a new colour, which may have changed it.
  void BodyText(std::string_view bytes) {
    StartText();
    run_.append(bytes);
    MarkContent();
  }

  void StartText() {
    if (!styleChanged_) return;
    styleChanged_ = false;
    RunStyle style = state_.style;
    style.foreground = ValidColour(style.foreground);
    style.highlight = ValidColour(style.highlight);
    if (runStyle_ == style) return;
    FlushRun();
    runStyle_ = style;
  }

  void FlushRun() {
    if (run_.empty()) return;
    Body().OnRun(run_, runStyle_);
    run_.clear();
  }

  ListingVisitor& Body() {
    if (!bodyStarted_) {
      bodyStarted_ = true;
      body_.OnBodyStart(header_);
    }
    return body_;
  }

  int ValidColour(int index) const {
    const std::vector<ColourEntry>& table = header_.colours;
    const bool valid = index > 0 && static_cast<std::size_t>(index) < table.size() &&
                       !table[static_cast<std::size_t>(index)].automatic;
    return valid ? index : 0;
  }

  void MarkContent() {
    hasContent_ = true;
    contentSpaceAfter_ = state_.spaceAfter;
  }

  std::string_view in_;  // the piece being read
  ListingVisitor& body_;
  bool closed_ = false;  // the outermost group has closed
  bool bodyStarted_ = false;
  std::size_t pos_ = 0;
  GroupState state_;
  std::vector<GroupState> stack_;
  std::size_t overflowDepth_ = 0;
  bool opened_ = false;
  ListingDocument header_;  // the font and colour tables; the body goes to body_
  std::string run_;         // the text of the run being gathered, in runStyle_
  RunStyle runStyle_;       // the style text has, unless styleChanged_
  bool styleChanged_ = true;
  bool hasContent_ = false;    // text or \line since the last \par
  int contentSpaceAfter_ = 0;  // \sa at the last text or \line: a last paragraph's spacing
  ColourEntry pendingColour_;
  bool fontDone_ = false;
};

void VisitDocument(const ListingDocument& document, ListingVisitor& visitor) {
  for (const Paragraph& paragraph : document.paragraphs) {
    for (std::size_t l = 0; l < paragraph.lines.size(); ++l) {
      if (l > 0) visitor.OnLineEnd();
      for (const Run& run : paragraph.lines[l].runs) visitor.OnRun(run.text, run.style);
    }
    visitor.OnParagraphEnd(paragraph.spaceAfter);
  }
}

ListingDocument ReadListingRtf(std::string_view rtf, ListingVisitor& visitor) {
  RtfBodyReader reader(visitor);
  reader.Read(rtf);
  return reader.Finish();
}

ListingDocument ReadListingRtf(std::string_view rtf) {
  DocumentBuilder builder(rtf.size());
  ListingDocument document = ReadListingRtf(rtf, builder);
  document.paragraphs = builder.Take();
  return document;
}

Result<ListingDocument> ReadListingRtfFile(const std::filesystem::path& path) {
  const Result<std::string> bytes = ReadWholeFile(PathText(path));
  if (!bytes) return bytes.error();
  return ReadListingRtf(*bytes);
}

}  // namespace listorama
