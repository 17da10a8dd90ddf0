// Where output goes in pieces as it is made, so that it is never held whole: an HTML page
// written while its RTF is read, into the file it is for (FileInPieces).
#pragma once

#include <string_view>

namespace listorama {

class PieceSink {
 public:
  virtual ~PieceSink() = default;
  // The next piece.
  virtual void Write(std::string_view bytes) = 0;
  // Drops every piece so far: the output is made again from its start.
  virtual void Restart() = 0;
};

}  // namespace listorama
