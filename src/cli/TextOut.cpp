#include "cli/TextOut.h"

#include "common/FileUtil.h"
#include "common/Utf8.h"

namespace listorama {

void WriteMessage(TextOut& err, std::string_view message) {
  err << "listorama-cli: " << VisibleText(message) << "\n";
}

bool FileTextOut::Emit(std::string_view text) {
  return WriteAll(fd_, text, "").ok();
}

}  // namespace listorama
