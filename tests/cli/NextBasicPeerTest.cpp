// NextBASIC's BASIC text against txt2bas and bas2txt (npm, pinned in tests/tools): txt2bas
// makes a +3DOS file of a text fixture, --format bas writes it as text, and txt2bas must make
// the same file of that text; and each line must be the one bas2txt writes. The dialect is
// left to Auto, which must tell each fixture's NextBASIC from its keywords and its +3DOS file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "CliTestSupport.h"
#include "common/Utf8.h"
#include "support/PeerTools.h"

namespace listorama {
namespace {

using testing::ReadFile;
using testing::WriteFile;

const std::filesystem::path kTools =
    std::filesystem::path(LISTORAMA_SOURCE_DIR) / "tests/tools/node_modules/.bin";

// Each fixture holds a group of NextBASIC's keywords, as txt2bas reads them.
struct Fixture {
  const char* name;
  const char* text;
};
const Fixture kFixtures[] = {
    {"procedures",
     "#autostart 10\n"
     "10 ; procedures and their locals\n"
     "20 DEFPROC move(x,y): LOCAL %q: PRINT x;y: ENDPROC\n"
     "30 PROC move(1,2) TO a: PROC move(REF b,3)\n"},
    {"blocks",
     "10 REPEAT : LET %a=%a+1: REPEAT UNTIL %a>10\n"
     "20 WHILE %a<5: LET %a=%a+1: REPEAT UNTIL 0\n"
     "30 IF %a=1: PRINT \"one\": ELSE IF %a=2: PRINT \"two\": ELSE : PRINT \"many\": ENDIF\n"
     "40 ON ERROR PRINT \"err\": ERROR : ON ERROR\n"
     "50 EXIT : PRINT TIME\n"},
    {"integers",
     "10 LET %a=%12+$FF: PRINT %@101\n"
     "20 LET %b=% REG 7&3: LET %c=%a MOD 3<<2>>1\n"
     "30 LET b=$FF: LET c=@101: LET d=1.5: LET e=1e3: LET f=BIN 1010\n"
     "40 PRIVATE a: PRIVATE CLEAR\n"
     "50 GO TO %20\n"},
    {"graphics",
     "10 LAYER 2,1: CLS : LAYER CLEAR\n"
     "20 SPRITE 1,100,100,0,1: SPRITE PRINT 1\n"
     "30 PALETTE CLEAR : TILE 8,1: BANK 20 POKE 0,1\n"
     "40 PRINT \"\\A\\U\xC2\xA3\xC2\xA9\xE2\x96\x9D\"; TAB 3;a$(2 TO 3)\n"},
    {"system",
     "10 CD \"/\": PWD : MKDIR \"x\": RMDIR \"x\"\n"
     "20 DRIVER 49,1: REMOUNT : DPOKE 16384,PEEK$(1,2): PRINT DPEEK 16384\n"
     "30 .ls -l\n"
     "40 SPECTRUM : PLAY \"a\": DEF FN f(x)=x*2: PRINT FN f(3)\n"
     "50 REM a remark: PRINT\n"},
};

int Sh(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string Capture(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;) text.append(buf, n);
  return text;
}

// bas2txt writes each character as one byte, its code's low byte: the same of our UTF-8.
std::string AsBas2txtBytes(const std::string& utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = std::max<std::size_t>(1, Utf8SequenceAt(utf8, at));
    out += static_cast<char>(Utf8CodePointAt(utf8, at, length) & 0xFF);
    at += length;
  }
  return out;
}

// The program's lines, without the # lines: bas2txt leaves out the LINE 0 that txt2bas
// writes for none, which our #autostart 0 keeps (the round trip checks the headers).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with('#')) lines.push_back(line);
  return lines;
}

class NextBasicPeer : public testing::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    LISTORAMA_NEED_PEER(test::HaveProgram("node") && std::filesystem::exists(kTools / "txt2bas"),
                        "txt2bas (node, and `npm ci` in tests/tools)");
  }

  std::string Txt2bas(const std::string& text, const std::string& name) {
    WriteFile(Path(name + ".txt"), text);
    EXPECT_EQ(Sh((kTools / "txt2bas").string() + " -i " + Path(name + ".txt") + " -o " +
                 Path(name + ".bas")),
              0);
    return Path(name + ".bas");
  }
};

TEST_F(NextBasicPeer, Txt2basMakesTheSameFileOfOurText) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const std::string made = Txt2bas(f.text, f.name);
    out_.str("");
    ASSERT_EQ(Run({"--format", "bas", made}), kExitOk) << err_.str();
    const std::string ours = out_.str();
    EXPECT_EQ(ours.find("not converted back"), std::string::npos) << ours;
    const std::string back = Txt2bas(ours, std::string(f.name) + "-back");
    EXPECT_EQ(ReadFile(back), ReadFile(made)) << ours;
  }
}

TEST_F(NextBasicPeer, EachLineIsTheOneBas2txtWrites) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const std::string made = Txt2bas(f.text, f.name);
    out_.str("");
    ASSERT_EQ(Run({"--format", "bas", made}), kExitOk) << err_.str();
    const std::vector<std::string> ours = Lines(AsBas2txtBytes(out_.str()));
    const std::vector<std::string> theirs =
        Lines(Capture((kTools / "bas2txt").string() + " -i " + made));
    ASSERT_EQ(ours.size(), theirs.size()) << out_.str();
    for (std::size_t n = 0; n < ours.size(); ++n) EXPECT_EQ(ours[n], theirs[n]);
  }
}

}  // namespace
}  // namespace listorama
