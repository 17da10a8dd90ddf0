// Where listorama-cli's text goes: standard output and standard error, or strings in tests.
// Not the C++ streams: their first use sets up every facet of the classic locale, which
// took an eighth of a one-file run.
#pragma once

#include <charconv>
#include <concepts>
#include <iosfwd>
#include <string>
#include <string_view>

namespace listorama {

// Text gathered piece by piece and handed on when a piece ends a line, at Flush, and when
// the TextOut ends, so that a message of several pieces goes out in one write.
class TextOut {
 public:
  TextOut() = default;
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  virtual ~TextOut() = default;

  TextOut& operator<<(std::string_view text) {
    pending_ += text;
    if (!text.empty() && text.back() == '\n') Flush();
    return *this;
  }
  TextOut& operator<<(const char* text) { return *this << std::string_view(text); }
  TextOut& operator<<(const std::string& text) { return *this << std::string_view(text); }
  TextOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
  template <std::integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool>) TextOut& operator<<(T number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
  }

  // Hands on what is gathered; false once any text could not be written.
  bool Flush() {
    if (!pending_.empty()) {
      ok_ = Emit(pending_) && ok_;
      pending_.clear();
    }
    return ok_;
  }
  // `text` after what is gathered, handed on at once: a listing is not copied.
  TextOut& Write(std::string_view text) {
    Flush();
    ok_ = Emit(text) && ok_;
    return *this;
  }
  explicit operator bool() const { return ok_; }

 protected:
  // Writes all of `text` on; false when it cannot. Called by Flush, also from the
  // destructor of a derived class (which should Flush there).
  virtual bool Emit(std::string_view text) = 0;

 private:
  std::string pending_;
  bool ok_ = true;
};

// One message line, "listorama-cli: " and `message`: messages quote file names and bytes
// read from files, so controls and bytes that are no UTF-8 go out as \xNN (VisibleText).
void WriteMessage(TextOut& err, std::string_view message);

// An open file, such as standard output (1) or standard error (2).
class FileTextOut final : public TextOut {
 public:
  explicit FileTextOut(int fd) : fd_(fd) {}
  ~FileTextOut() override { Flush(); }

 private:
  bool Emit(std::string_view text) override;
  int fd_;
};

// A C++ stream, for callers that collect the text there.
class StreamTextOut final : public TextOut {
 public:
  explicit StreamTextOut(std::ostream& stream) : stream_(stream) {}
  ~StreamTextOut() override { Flush(); }

 private:
  bool Emit(std::string_view text) override;
  std::ostream& stream_;
};

}  // namespace listorama
