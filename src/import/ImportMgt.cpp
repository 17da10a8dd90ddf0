#include "import/ImportDetail.h"
#include "import/ImportDisk.h"

namespace listorama::detail {

void ReadMgtFile(std::span<const std::uint8_t>, bool, const std::vector<std::string>&,
                 ProgramList&) {}

}  // namespace listorama::detail
