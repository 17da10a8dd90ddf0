// The dialects' listings against other people's listers: listbasic -b for Beta BASIC and
// plain listbasic for the TS2068's keywords (fuse-emulator-utils).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "../import/ContainerFixtures.h"
#include "CliTestSupport.h"
#include "support/PeerTools.h"

namespace listorama {
namespace {

class DialectPeer : public testing::CliFixture {
 protected:
  // Each line of the program as a tape, line numbers 10, 20, ...
  std::string Tape(const std::string& name, const std::vector<test::Bytes>& bodies) {
    test::Bytes program;
    unsigned number = 10;
    for (test::Bytes body : bodies) {
      body.push_back(0x0D);
      program.insert(program.end(), {static_cast<std::uint8_t>(number >> 8),
                                     static_cast<std::uint8_t>(number & 0xFF),
                                     static_cast<std::uint8_t>(body.size() & 0xFF),
                                     static_cast<std::uint8_t>(body.size() >> 8)});
      program.insert(program.end(), body.begin(), body.end());
      number += 10;
    }
    const auto [h, d] = test::SavedProgram(name, test::BasicProgram{program, program.size()});
    const test::Bytes tape = test::Tap({h, d});
    testing::WriteFile(Path(name + ".tap"), std::string(tape.begin(), tape.end()));
    return Path(name + ".tap");
  }

  // Line number to the line's words, spaces squeezed, up to `until` (the whole line for 0).
  static std::map<int, std::string> Words(const std::string& text, char until) {
    std::map<int, std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (until != 0 && line.find(until) != std::string::npos) line.erase(line.find(until));
      std::istringstream words(line);
      int number = 0;
      if (!(words >> number)) continue;
      std::string joined;
      for (std::string w; words >> w;) joined += (joined.empty() ? "" : " ") + w;
      lines[number] = joined;
    }
    return lines;
  }

  static std::string Listbasic(const std::string& flags, const std::string& file) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        popen(("listbasic " + flags + " '" + file + "'").c_str(), "r"), pclose);
    if (!pipe) return text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;) text.append(buf, n);
    return text;
  }
};

// Every Beta BASIC code where a statement starts, and those that stand inside statements.
// Only the statement before the ':' is compared: inside the strings after it listbasic
// expands the codes too, where Beta BASIC programs hold graphics. For 164 at a statement
// start listbasic prints PLAY, for no reason it gives; it is compared after PRINT instead.
TEST_F(DialectPeer, BetaBasicAgreesWithListbasic) {
  LISTORAMA_NEED_PEER(test::HaveProgram("listbasic"), "listbasic (fuse-emulator-utils)");
  std::vector<test::Bytes> bodies;
  for (int code = 128; code <= 163; ++code)
    bodies.push_back({static_cast<std::uint8_t>(code), '1', 14, 0, 0, 1, 0, 0, ':', 0xF5, '"',
                      static_cast<std::uint8_t>(code), '"'});
  bodies.push_back({0x93, 0x9A, 'a', '=', 'g'});                     // DO UNTIL a=g
  bodies.push_back({0xEC, 0x9E, 'o', ';', '4', 14, 0, 0, 4, 0, 0});  // GO TO ON o;4
  bodies.push_back({0xF5, 0xA4, '"', '#', '"', ';', 'x'});           // PRINT USING "#";x
  bodies.push_back({0x94, 0xF5, 'x'});                               // ELSE PRINT x
  const std::string tape = Tape("beta", bodies);

  const std::map<int, std::string> theirs = Words(Listbasic("-b", tape), ':');
  ASSERT_EQ(Run({"--format", "text", tape}), kExitOk) << err_.str();
  const std::map<int, std::string> ours = Words(out_.str(), ':');
  ASSERT_EQ(ours.size(), bodies.size()) << out_.str();
  for (const auto& [number, words] : ours) {
    SCOPED_TRACE(number);
    ASSERT_EQ(theirs.count(number), 1u);
    EXPECT_EQ(words, theirs.at(number));
  }
  // The graphics in the strings stay graphics here.
  EXPECT_EQ(out_.str().find("\" KEYWORDS \""), std::string::npos);
  EXPECT_NE(Listbasic("-b", tape).find("\" KEYWORDS \""), std::string::npos);
}

// The TS2068's commands and, where listbasic takes them as keywords, its functions.
// listbasic prints STICK and FREE inside expressions as | and ~, where the ROM lists the
// keywords: those lines are compared only up to the function.
TEST_F(DialectPeer, Ts2068AgreesWithListbasic) {
  LISTORAMA_NEED_PEER(test::HaveProgram("listbasic"), "listbasic (fuse-emulator-utils)");
  const std::vector<test::Bytes> bodies = {
      {0x0C, '2', '0', 14, 0, 0, 20, 0, 0, ',', '3', '0', 14, 0, 0, 30, 0, 0},  // DELETE 20,30
      {0x7B, 0xEC, '9', '0', 14, 0, 0, 90, 0, 0},                               // ON ERR GO TO 90
      {0x7D, '7', 14, 0, 0, 7, 0, 0, ',', '6', '2', 14, 0, 0, 62, 0, 0},        // SOUND 7,62
      {0x7F},                                                                   // RESET
      {0xF5, '1', 14, 0, 0, 1, 0, 0, ':', 0x7B, 0xE8},  // PRINT 1: ON ERR CONTINUE
      {0xF5, 'x', 0x7B, 'y'},                           // PRINT x{y
  };
  const std::string tape = Tape("timex", bodies);
  const std::map<int, std::string> theirs = Words(Listbasic("", tape), 0);
  ASSERT_EQ(Run({"--format", "text", "--dialect", "ts2068", tape}), kExitOk) << err_.str();
  const std::map<int, std::string> ours = Words(out_.str(), 0);
  ASSERT_EQ(ours.size(), bodies.size()) << out_.str();
  for (const auto& [number, words] : ours) {
    SCOPED_TRACE(number);
    ASSERT_EQ(theirs.count(number), 1u);
    EXPECT_EQ(words, theirs.at(number));
  }
}

}  // namespace
}  // namespace listorama
