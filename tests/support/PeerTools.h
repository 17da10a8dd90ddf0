// Peer tools: other people's programs (zmakebas, listbasic, snapconv, poppler-utils,
// chromium) whose results the tests compare with this program's. A test that needs one
// which is not installed is skipped, or fails when LISTORAMA_REQUIRE_PEERS is set (CI sets
// it, so that a check cannot silently stop being made).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace listorama::test {

// Whether `program` is a command on PATH.
bool HaveProgram(const std::string& program);

// Whether LISTORAMA_REQUIRE_PEERS is set to anything but "" or "0".
bool PeersRequired();

}  // namespace listorama::test

// Ends the test unless `present`: skipped, or failed when peer tools are required. In a
// test body or SetUp, as GTEST_SKIP.
#define LISTORAMA_NEED_PEER(present, tool)                                               \
  do {                                                                                   \
    if (present) break;                                                                  \
    if (::listorama::test::PeersRequired())                                              \
      GTEST_FAIL() << (tool) << " is not installed, and LISTORAMA_REQUIRE_PEERS is set"; \
    GTEST_SKIP() << (tool) << " is not installed";                                       \
  } while (false)
