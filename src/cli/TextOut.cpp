#include "cli/TextOut.h"

#include "common/FileUtil.h"

namespace listorama {

bool FileTextOut::Emit(std::string_view text) {
  return WriteAll(fd_, text, "").ok();
}

}  // namespace listorama
