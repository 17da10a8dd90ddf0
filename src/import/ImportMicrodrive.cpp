#include "import/ImportDetail.h"
#include "import/ImportDisk.h"

namespace listorama::detail {

void ReadMdrFile(std::span<const std::uint8_t>, const std::vector<std::string>&, ProgramList&) {}

}  // namespace listorama::detail
