// A small decoder of the SGR escapes the ansi output writes, turning a text back into cells
// of character and attributes, so tests check what a terminal would show rather than bytes.
// It knows only the parameters the output may use; any other escape, or an attribute left
// set at the end of a line, is a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace listorama::testing {

struct Rgb24 {
  int red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb24&, const Rgb24&) = default;
};

struct Cell {
  std::string character;  // one UTF-8 character
  std::optional<Rgb24> ink, paper;
  bool bold = false, dim = false, blink = false, reverse = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct DecodedAnsi {
  std::vector<std::vector<Cell>> lines;
  std::string error;  // empty when the text decoded cleanly
};

inline DecodedAnsi DecodeAnsi(const std::string& text) {
  DecodedAnsi out;
  Cell pen;  // the attributes in force; its character unused
  std::vector<Cell> line;
  const auto fail = [&](const std::string& why, std::size_t at) {
    out.error = why + " at byte " + std::to_string(at);
    return out;
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      if (!(pen == Cell{})) return fail("attributes left set at the end of a line", i);
      out.lines.push_back(std::move(line));
      line.clear();
      ++i;
      continue;
    }
    if (c == 0x1b) {
      if (i + 1 >= text.size() || text[i + 1] != '[') return fail("an escape that is not CSI", i);
      const std::size_t end = text.find_first_not_of("0123456789;", i + 2);
      if (end == std::string::npos || text[end] != 'm') return fail("an escape that is not SGR", i);
      std::vector<int> params;
      for (std::size_t p = i + 2; p <= end;) {
        const std::size_t semi = std::min(text.find(';', p), end);
        params.push_back(semi == p ? 0 : std::stoi(text.substr(p, semi - p)));
        p = semi + 1;
      }
      for (std::size_t k = 0; k < params.size(); ++k) {
        const int n = params[k];
        if (n == 0) {
          pen = Cell{};
        } else if (n == 1) {
          pen.bold = true;
        } else if (n == 2) {
          pen.dim = true;
        } else if (n == 5) {
          pen.blink = true;
        } else if (n == 7) {
          pen.reverse = true;
        } else if ((n == 38 || n == 48) && k + 4 < params.size() && params[k + 1] == 2) {
          const Rgb24 rgb{params[k + 2], params[k + 3], params[k + 4]};
          for (const int v : {rgb.red, rgb.green, rgb.blue})
            if (v > 255) return fail("a colour component past 255", i);
          (n == 38 ? pen.ink : pen.paper) = rgb;
          k += 4;
        } else {
          return fail("SGR parameter " + std::to_string(n), i);
        }
      }
      i = end + 1;
      continue;
    }
    if (c < 0x20) return fail("control character " + std::to_string(c), i);
    const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    Cell cell = pen;
    cell.character = text.substr(i, length);
    line.push_back(std::move(cell));
    i += length;
  }
  if (!line.empty()) return fail("a last line without its end", text.size());
  return out;
}

}  // namespace listorama::testing
