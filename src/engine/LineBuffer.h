// The bytes of the output line that the listing writer is building. Storing is a bounds check
// and a copy: the storage only grows, and clear() keeps it. There is room before the line for
// the break word that precedes it in the document and after it for its CR LF, so that a
// finished line goes into the document in one piece (Framed), and room after it for copies of
// a fixed size, which compile to a few moves (AppendFixed).
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace listorama {

class LineBuffer {
 public:
  // The longest text Framed puts before a line, and the most AppendFixed copies.
  static constexpr std::size_t kHeadroom = 16;
  static constexpr std::size_t kFixedMost = 16;

  LineBuffer() { Grow(0); }

  std::string_view view() const { return {data(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  // Takes back the last byte, if there is one.
  void pop_back() {
    if (size_ != 0) --size_;
  }
  void push_back(char c) {
    if (size_ == capacity_) Grow(1);
    data()[size_++] = c;
  }
  void append(std::string_view s) {
    if (capacity_ - size_ < s.size()) Grow(s.size());
    if (!s.empty()) std::memcpy(data() + size_, s.data(), s.size());
    size_ += s.size();
  }
  void append(std::size_t n, char c) {
    if (capacity_ - size_ < n) Grow(n);
    std::memset(data() + size_, c, n);
    size_ += n;
  }
  // The first n bytes of `from`, which holds at least N (n <= N <= kFixedMost).
  template <std::size_t N>
  void AppendFixed(const char* from, std::size_t n) {
    static_assert(N <= kFixedMost);
    if (capacity_ - size_ < n) Grow(n);
    std::memcpy(data() + size_, from, N);  // the spare room after the line takes the rest
    size_ += n;
  }
  LineBuffer& operator=(std::string_view s) {
    clear();
    append(s);
    return *this;
  }
  friend bool operator==(const LineBuffer& a, std::string_view b) { return a.view() == b; }

  // Room for n more bytes, not yet counted in the size: the caller fills some of them and
  // counts those with Added (one update of the size, not one per byte or two per stretch).
  char* Space(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data() + size_;
  }
  void Added(std::size_t n) { size_ += n; }

  // For a writer that keeps the size in a local while it stores (ListingWriter::Stretch): the
  // line's first byte and the bytes it has room for, valid until the next Space or Grow, and
  // setting the size it took back, at most the capacity.
  char* line() { return data(); }
  std::size_t capacity() const { return capacity_; }
  void SetSize(std::size_t n) { size_ = n; }

  // The line as the document takes it: the text `before` (at most kHeadroom bytes), the
  // line, CR LF. Its size is fixed, so that the copy is a few moves.
  template <std::size_t N>
  std::string_view Framed(const char (&before)[N]) {
    static_assert(N - 1 <= kHeadroom);
    char* first = data() - (N - 1);
    std::memcpy(first, before, N - 1);
    std::memcpy(data() + size_, "\r\n", 2);
    return {first, N - 1 + size_ + 2};
  }

 private:
  // Framed's CR LF, or the rest of an AppendFixed copy.
  static constexpr std::size_t kTailroom = kFixedMost;

  char* data() { return storage_.data() + kHeadroom; }
  const char* data() const { return storage_.data() + kHeadroom; }
  void Grow(std::size_t more);  // room for `more` bytes after the line

  // The size apart from the capacity: two neighbours read together as one wide load would
  // wait for the store of the size just before them (ListingWriter::Stretch closing and
  // opening again) to reach the cache.
  std::size_t size_ = 0;
  std::vector<char> storage_;
  std::size_t capacity_ = 0;  // bytes between the headroom and the tail room
};

}  // namespace listorama
