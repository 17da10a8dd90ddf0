#include "support/PeerTools.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace listorama::test {

bool HaveProgram(const std::string& program) {
  const char* path = getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string file = (folder.empty() ? "." : folder) + "/" + program;
    if (access(file.c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool PeersRequired() {
  const char* value = getenv("LISTORAMA_REQUIRE_PEERS");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace listorama::test
