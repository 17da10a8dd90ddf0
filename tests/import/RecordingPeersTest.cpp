// Recordings made by other tools: tape2wav (WAV) and tapeconv (CSW) record zmakebas tapes,
// sox plays them fast or slow, filters them and adds noise; each must list as the tape does.
// audio2tape reads the damaged ones too, and every block it recovers must be ours as well.
// Skipped where the tools are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "FixtureWriters.h"
#include "import/Catalogue.h"
#include "support/PeerTools.h"

namespace listorama {
namespace {

bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

bool Shell(const std::string& command) {
  return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

std::string Q(const std::string& path) {
  return "'" + path + "'";
}

ProgramList Open(const std::string& path) {
  Result<OpenedFile> f = OpenProgramFile(path);
  if (!f) return {};
  return std::move(f->list);
}

// The undamaged programs, as "name|LINE|bytes".
std::vector<std::string> Intact(const ProgramList& list) {
  std::vector<std::string> out;
  for (const Program& p : list.programs)
    if (!p.info.damaged())
      out.push_back(p.info.name + "|" + std::to_string(p.info.autostart.value_or(-1)) + "|" +
                    std::string(p.bytes.begin(), p.bytes.end()));
  return out;
}

TEST(RecordingPeers, RecordingsByOtherToolsListAsTheirTapes) {
  for (const char* tool : {"zmakebas", "tape2wav", "tapeconv", "sox"})
    LISTORAMA_NEED_PEER(Have(tool), tool);
  test::TempDir dir;
  {
    std::ofstream(dir / "a.bas") << "10 REM first\n20 PRINT \"HELLO\"; 1+2\n30 GO TO 20\n";
    std::ofstream(dir / "b.bas") << "10 FOR i=1 TO 10\n20 PRINT i, i*i\n30 NEXT i\n";
  }
  ASSERT_TRUE(Shell("zmakebas -a 10 -n first -o " + Q(dir / "a.tap") + " " + Q(dir / "a.bas")));
  ASSERT_TRUE(Shell("zmakebas -a 20 -n second -o " + Q(dir / "b.tap") + " " + Q(dir / "b.bas")));
  ASSERT_TRUE(Shell("cat " + Q(dir / "a.tap") + " " + Q(dir / "b.tap") + " > " + Q(dir / "t.tap")));
  const std::vector<std::string> tape = Intact(Open(dir / "t.tap"));
  ASSERT_EQ(tape.size(), 2u);
  ASSERT_TRUE(Shell("tape2wav " + Q(dir / "t.tap") + " " + Q(dir / "t.wav")));
  ASSERT_TRUE(Shell("tapeconv " + Q(dir / "t.tap") + " " + Q(dir / "t.csw")));
  const std::string wav = Q(dir / "t.wav");
  ASSERT_TRUE(Shell("sox " + wav + " " + Q(dir / "noise.wav") + " synth whitenoise vol 0.15"));
  struct Case {
    const char* name;
    std::string sox;  // how the recording is made from t.wav; empty: as it is
    bool peer;        // audio2tape reads it too
  };
  const Case cases[] = {
      {"t.wav", "", false},
      {"t.csw", "", false},
      {"fast.wav", "speed 1.1", true},
      {"slow.wav", "speed 0.9", true},
      {"lowpass.wav", "lowpass 2500", true},
      {"inverted.wav", "vol -1", true},
      {"11k.wav", "rate 11025", true},
      {"noisy.wav", "-m " + Q(dir / "noise.wav"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir / c.name;
    if (!c.sox.empty()) {
      const bool mix = c.sox.starts_with("-m");
      ASSERT_TRUE(Shell(mix ? "sox " + c.sox.substr(0, 2) + " " + wav + " " + c.sox.substr(3) +
                                  " -b 16 " + Q(out)
                            : "sox " + wav + " -b 16 " + Q(out) + " " + c.sox));
    }
    const std::vector<std::string> ours = Intact(Open(out));
    EXPECT_EQ(ours, tape);
    if (!c.peer || !Have("audio2tape")) continue;
    const std::string theirs = out + ".tzx";
    if (!Shell("audio2tape " + Q(out) + " " + Q(theirs))) continue;
    for (const std::string& p : Intact(Open(theirs)))
      EXPECT_NE(std::find(ours.begin(), ours.end(), p), ours.end()) << "audio2tape found more";
  }
}

}  // namespace
}  // namespace listorama
