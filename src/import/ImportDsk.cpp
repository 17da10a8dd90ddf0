#include "import/ImportDetail.h"

namespace listorama::detail {

void ReadDskFile(std::span<const std::uint8_t>, const std::vector<std::string>&, ProgramList&) {}

}  // namespace listorama::detail
