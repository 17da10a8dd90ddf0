// Text from files made safe to show: what is kept, what becomes \xNN, and where a strict
// reading of UTF-8 draws the line.
#include <gtest/gtest.h>

#include <string>

#include "common/Utf8.h"

namespace listorama {
namespace {

TEST(Utf8, SequencesAreReadStrictly) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t length;  // of the sequence at 0; 0 when none is well formed
  };
  const Case cases[] = {
      {"ASCII", "A", 1},
      {"two bytes", "\xC3\xA9", 2},
      {"three bytes", "\xE2\x80\xBA", 3},
      {"four bytes", "\xF0\x9F\x98\x80", 4},
      {"the last code point", "\xF4\x8F\xBF\xBF", 4},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"lead bytes that never begin one", "\xF5\x80\x80\x80", 0},
      {"a continuation byte alone", "\x80", 0},
      {"cut short", "\xE2\x80", 0},
      {"cut short by ASCII",
       "\xC3"
       "A",
       0},
      {"overlong slash", "\xC0\xAF", 0},
      {"overlong three bytes", "\xE0\x80\xAF", 0},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
      {"a surrogate", "\xED\xA0\x80", 0},
      {"the last before the surrogates", "\xED\x9F\xBF", 3},
      {"Latin-1 e acute", "\xE9mile", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8SequenceAt(c.text, 0), c.length);
  }
  EXPECT_EQ(Utf8CodePointAt("\xF0\x9F\x98\x80", 0, 4), 0x1F600u);
  EXPECT_EQ(Utf8CodePointAt("x\xC2\x9B", 1, 2), 0x9Bu);
  EXPECT_EQ(Utf8SequenceAt("ab", 2), 0u);
}

TEST(Utf8, VisibleTextKeepsTextAndShowsControlsAndBadBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text", "game.tap", "game.tap"},
      {"UTF-8 names as they are", "\xC3\x89mile \xE2\x80\xBA \xC2\xA3 \xF0\x9F\x98\x80",
       "\xC3\x89mile \xE2\x80\xBA \xC2\xA3 \xF0\x9F\x98\x80"},
      {"a backslash stays", "C:\\games\\x.tap", "C:\\games\\x.tap"},
      {"a title-setting escape", "a\x1B]0;owned\x07.tap", "a\\x1B]0;owned\\x07.tap"},
      {"newline, return and tab", "a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {"NUL and DEL", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
      {"C1 controls, encoded or as bare bytes",
       "\xC2\x9B"
       "31m \x9B"
       "31m",
       "\\xC2\\x9B31m \\x9B31m"},
      {"the first character after C1", "\xC2\xA0", "\xC2\xA0"},
      {"Latin-1", "\xE9mile", "\\xE9mile"},
      {"a sequence cut short at the end", "ab\xE2\x80", "ab\\xE2\\x80"},
      {"a surrogate, byte by byte", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"chunk ID bytes", "chunk \xFF\xFE\x80\x01 runs past the end",
       "chunk \\xFF\\xFE\\x80\\x01 runs past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = VisibleText(c.bytes);
    EXPECT_EQ(shown, c.shown);
    for (std::size_t i = 0; i < shown.size();) {  // what is shown is itself safe
      const std::size_t n = Utf8SequenceAt(shown, i);
      ASSERT_NE(n, 0u) << "at " << i;
      EXPECT_FALSE(IsControl(Utf8CodePointAt(shown, i, n))) << "at " << i;
      i += n;
    }
  }
}

}  // namespace
}  // namespace listorama
