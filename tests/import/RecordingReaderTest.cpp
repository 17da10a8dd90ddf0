// Recordings (WAV, CSW, PZX) and the tape blocks that hold pulses (TZX 0x15, 0x18, 0x19,
// Warajevo sampled sound), made in code from the blocks of a tape, with the damage real
// recordings suffer: every block comes back exactly, or whatever did not is marked.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ContainerFixtures.h"
#include "RecordingFixtures.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::Bytes;
using test::Damage;

struct Tape {
  std::vector<Bytes> blocks;
  std::vector<test::BasicProgram> programs;
};

Tape TwoPrograms() {
  Tape t;
  t.programs = {test::SmallProgram("ONE"), test::SmallProgram("TWO TWO")};
  const auto [h1, d1] = test::SavedProgram("first", t.programs[0], 10);
  const auto [h2, d2] = test::SavedProgram("second", t.programs[1], 20);
  t.blocks = {h1, d1, h2, d2};
  return t;
}

// Short pilots keep the recordings short; the decoder needs a few hundred pulses.
constexpr int kHeaderPilot = 1500, kDataPilot = 1000;

test::Pulses ShortPulses(const Tape& t) {
  return test::RomPulses(t.blocks, 0.3, kHeaderPilot, kDataPilot);
}

// Whether program `n` of the list is the tape's program n, byte for byte and not damaged.
bool Exact(const ProgramList& list, const Tape& t, std::size_t n) {
  if (n >= list.programs.size()) return false;
  const Program& p = list.programs[n];
  return !p.info.damaged() && p.bytes == t.programs[n].bytes &&
         p.info.programLength == t.programs[n].programLength &&
         p.info.name == (n == 0 ? "first     " : "second    ");
}

// No program may be listed wrong and unmarked.
void ExpectNothingWrongUnmarked(const ProgramList& list, const Tape& t) {
  for (std::size_t n = 0; n < list.programs.size(); ++n) {
    const Program& p = list.programs[n];
    if (p.info.damaged()) continue;
    const bool known = std::any_of(t.programs.begin(), t.programs.end(),
                                   [&](const test::BasicProgram& b) { return b.bytes == p.bytes; });
    EXPECT_TRUE(known) << "program " << n + 1 << " is wrong and not marked";
  }
}

TEST(RecordingReader, ListsAWavAsTheTapeItWasRecordedFrom) {
  const Tape t = TwoPrograms();
  const std::vector<float> samples = test::Render(test::RomPulses(t.blocks), 44100);
  const ProgramList list = ReadPrograms("side-a.wav", test::MakeWav(samples, 44100, 16));
  EXPECT_TRUE(list.problems.empty()) << list.problems.front();
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_TRUE(Exact(list, t, 0));
  EXPECT_TRUE(Exact(list, t, 1));
  EXPECT_EQ(list.programs[1].info.autostart, 20);
  EXPECT_EQ(list.programs[0].layout, ProgramLayout::Tape);
  // Named by its header block's number and the time its pilot starts.
  char at[16];
  std::snprintf(at, sizeof at, "%.1f", test::RomBlockStart(t.blocks, 2) / 3500000.0);
  EXPECT_EQ(SourceText(list.programs[1].info), "block 3 at 0:0" + std::string(at));
  ASSERT_TRUE(list.programs[0].info.sureness);
  EXPECT_EQ(*list.programs[0].info.sureness, 1.0);
}

TEST(RecordingReader, DamageTable) {
  const Tape t = TwoPrograms();
  const test::Pulses pulses = ShortPulses(t);
  // Where the first program's data block lies, for a dropout inside it.
  const double data = test::RomBlockStart(t.blocks, 1, 0.3, kHeaderPilot, kDataPilot) / 3500000.0;
  struct Case {
    const char* name;
    Damage damage;
    int rate = 22050;
    int bits = 16;
    bool firstExact = true, secondExact = true;
  };
  auto d = [](auto set) {
    Damage x;
    set(x);
    return x;
  };
  const Case cases[] = {
      {"clean", {}},
      {"slow 0.85x", d([](Damage& x) { x.speed = 0.85; })},
      {"fast 1.15x", d([](Damage& x) { x.speed = 1.15; })},
      {"played at 1.6x", d([](Damage& x) { x.speed = 1.6; }), 44100},
      {"played at 0.6x", d([](Damage& x) { x.speed = 0.6; })},
      {"drifting 8% faster", d([](Damage& x) { x.drift = 0.08; })},
      {"drifting 8% slower, 0.9x", d([](Damage& x) { x.drift = -0.08, x.speed = 0.9; })},
      {"noise 5%", d([](Damage& x) { x.noise = 0.05; })},
      {"noise 15%", d([](Damage& x) { x.noise = 0.15; })},
      {"noise 25%", d([](Damage& x) { x.noise = 0.25; }), 44100},
      {"DC offset", d([](Damage& x) { x.dc = 0.3; })},
      {"inverted", d([](Damage& x) { x.invert = true; })},
      {"low-pass 3 samples", d([](Damage& x) { x.lowPass = 3; })},
      {"low-pass 6 samples at 44.1 kHz", d([](Damage& x) { x.lowPass = 6; }), 44100},
      {"8-bit 11 kHz", {}, 11025, 8},
      {"8-bit 22 kHz", {}, 22050, 8},
      {"8-bit 11 kHz, inverted, DC offset, noise",
       d([](Damage& x) { x.invert = true, x.dc = -0.2, x.noise = 0.05; }), 11025, 8},
      {"8 kHz", {}, 8000, 16},
      {"8-bit 8 kHz", {}, 8000, 8},
      {"clipped", d([](Damage& x) { x.gain = 4; })},
      {"clicks in the silences", d([](Damage& x) { x.clicks = true; })},
      {"dropout in the first data block", d([&](Damage& x) {
         x.dropoutAt = data + kDataPilot * 2168 / 3500000.0 + 0.05, x.dropoutLength = 0.03;
       }),
       22050, 16, false},
      {"fast, noisy, offset, inverted, 8-bit",
       d([](Damage& x) { x.speed = 1.1, x.noise = 0.1, x.dc = 0.1, x.invert = true; }), 22050, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes wav = test::MakeWav(test::Render(pulses, c.rate, c.damage), c.rate, c.bits);
    const ProgramList list = ReadPrograms("t.wav", wav);
    ExpectNothingWrongUnmarked(list, t);
    ASSERT_EQ(list.programs.size(), 2u);
    EXPECT_EQ(Exact(list, t, 0), c.firstExact);
    EXPECT_EQ(Exact(list, t, 1), c.secondExact);
    if (!c.firstExact) {
      EXPECT_EQ(list.programs[0].info.name, "first     ");
      EXPECT_NE(list.programs[0].info.damage.find("checksum mismatch"), std::string::npos)
          << list.programs[0].info.damage;
    }
  }
}

// A ROM block as a TZX generalised data block: the pilot and sync as pilot symbols, each bit
// as one of two symbols of two pulses.
Bytes Tzx19Rom(const Bytes& block) {
  Bytes b;
  auto le16 = [&](unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto le32 = [&](std::uint32_t v) {
    le16(v & 0xFFFF);
    le16(v >> 16);
  };
  le32(0);                                             // the block's length, set below
  le16(300);                                           // pause in ms
  le32(2);                                             // TOTP: two pilot stream entries
  b.push_back(2);                                      // NPP
  b.push_back(2);                                      // ASP
  le32(static_cast<std::uint32_t>(block.size() * 8));  // TOTD
  b.push_back(2);                                      // NPD
  b.push_back(2);                                      // ASD
  b.push_back(0), le16(2168), le16(0);                 // pilot symbol 0: one pilot pulse
  b.push_back(0), le16(667), le16(735);                // pilot symbol 1: the sync
  b.push_back(0), le16(block[0] == 0 ? kHeaderPilot : kDataPilot);  // the pilot
  b.push_back(1), le16(1);                                          // the sync
  b.push_back(0), le16(855), le16(855);                             // data symbol 0
  b.push_back(0), le16(1710), le16(1710);                           // data symbol 1
  test::Append(b, block);                                           // the bits
  const std::uint32_t length = static_cast<std::uint32_t>(b.size() - 4);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(length >> (8 * i));
  return test::TzxBlock(0x19, b);
}

TEST(RecordingReader, EveryKindOfSignalGivesTheSamePrograms) {
  const Tape t = TwoPrograms();
  const test::Pulses pulses = ShortPulses(t);
  const std::vector<float> s22 = test::Render(pulses, 22050);
  std::size_t bits15 = 0, bitsWarajevo = 0;
  const Bytes samples15 = test::BitSamples(pulses, 79, bits15);
  const Bytes samplesWarajevo = test::BitSamples(pulses, 158, bitsWarajevo);
  // TZX 0x15: T-states per sample, pause, bits used in the last byte, length, samples.
  Bytes direct = {79, 0, 0, 0, static_cast<std::uint8_t>(bits15 % 8 ? bits15 % 8 : 8)};
  direct.push_back(static_cast<std::uint8_t>(samples15.size()));
  direct.push_back(static_cast<std::uint8_t>(samples15.size() >> 8));
  direct.push_back(static_cast<std::uint8_t>(samples15.size() >> 16));
  test::Append(direct, samples15);
  // TZX 0x18: length, pause, rate, compression, pulse count, the pulses.
  const Bytes rle = test::CswRle(pulses, 44100);
  Bytes csw;
  const std::uint32_t length = static_cast<std::uint32_t>(rle.size() + 10);
  for (int i = 0; i < 4; ++i) csw.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  test::Append(csw, Bytes{0, 0, 0x44, 0xAC, 0, 1, 0, 0, 0, 0});
  test::Append(csw, rle);
  // Warajevo: sampled sound in records of at most 60000 bytes, at 22050 Hz.
  std::vector<test::WarajevoRecord> records;
  for (std::size_t at = 0; at < samplesWarajevo.size(); at += 60000) {
    test::WarajevoRecord r;
    r.sound = true;
    const std::size_t n = std::min<std::size_t>(60000, samplesWarajevo.size() - at);
    r.block.assign(samplesWarajevo.begin() + static_cast<long>(at),
                   samplesWarajevo.begin() + static_cast<long>(at + n));
    const bool last = at + n == samplesWarajevo.size();
    r.status =
        static_cast<std::uint8_t>(0x08 | (last && bitsWarajevo % 8 ? bitsWarajevo % 8 - 1 : 7));
    records.push_back(r);
  }
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"a.wav", test::MakeWav(s22, 22050, 8)},
      {"b.WAV", test::MakeWav(s22, 22050, 24)},
      {"c.wav", test::MakeWav(s22, 22050, 16, 2, 1)},
      {"d.wav", test::MakeWav(s22, 22050, 16, 2, 0, true, true)},
      {"v1.csw", test::MakeCsw(pulses, 44100, 1)},
      {"v2.csw", test::MakeCsw(pulses, 22050, 2)},
      {"z.csw", test::MakeCsw(pulses, 44100, 2, true)},
      {"p.pzx", test::MakePzx(pulses)},
      {"data.pzx", test::MakePzxData(t.blocks)},
      {"direct.tzx", test::Tzx({test::TzxBlock(0x15, direct)})},
      {"csw.tzx", test::Tzx({test::TzxBlock(0x18, csw)})},
      {"rom19.tzx", test::Tzx({Tzx19Rom(t.blocks[0]), Tzx19Rom(t.blocks[1]), Tzx19Rom(t.blocks[2]),
                               Tzx19Rom(t.blocks[3])})},
      {"sound.tap", test::Warajevo(records)},
      {"zipped.zip", test::MakeArchive("zip", "", {{"side.wav", test::MakeWav(s22, 22050, 8)}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramList list = ReadPrograms(c.name, c.file);
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    ASSERT_EQ(list.programs.size(), 2u);
    EXPECT_TRUE(Exact(list, t, 0));
    EXPECT_TRUE(Exact(list, t, 1));
  }
}

TEST(RecordingReader, ABlockThatFailsIsToldWithItsTime) {
  // A CODE block with a wrong checksum is no program's: a problem names it.
  const Tape t = TwoPrograms();
  std::vector<Bytes> blocks = t.blocks;
  blocks.push_back(test::ProgramHeader("code", 4, 32768, 0, 3));
  blocks.push_back(test::TapeBlock(0xFF, Bytes{1, 2, 3, 4}, true));
  const ProgramList list = ReadPrograms("c.csw", test::MakeCsw(test::RomPulses(blocks), 44100, 1));
  ASSERT_EQ(list.programs.size(), 2u);
  ASSERT_EQ(list.problems.size(), 1u);
  char at[400];
  std::snprintf(at, sizeof at, "block 6 at 0:%04.1f: checksum wrong",
                test::RomBlockStart(blocks, 5) / 3500000.0);
  EXPECT_EQ(list.problems[0], at);
}

TEST(RecordingReader, HostileFilesEndInAMessageNotACrash) {
  Bytes wav4g = test::MakeWav(std::vector<float>(1000), 8000, 16);
  for (int i = 0; i < 4; ++i) wav4g[wav4g.size() - 2004 + i] = 0xFF;  // data size 4 GB
  Bytes zeroRuns = test::MakeCsw({}, 44100, 1);
  zeroRuns.insert(zeroRuns.end(), 1 << 20, 0);  // a million zero-length runs
  Bytes bigPuls = {1, 0};
  for (int i = 0; i < 20000; ++i) test::Append(bigPuls, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  Bytes pilots;  // repeats of pilot pulses and sync, billions of pulses from a few bytes
  for (int i = 0; i < 2000; ++i)
    test::Append(pilots, Bytes{0xFF, 0xFF, 0x78, 0x08, 0x9B, 0x02, 0xDF, 0x02});
  Bytes pilotsOnes = pilots;
  for (int i = 0; i < 2000; ++i) test::Append(pilotsOnes, Bytes{0xFF, 0xFF, 0xAE, 0x06});
  Bytes hugeTzx19(18, 0);
  hugeTzx19[6] = hugeTzx19[7] = hugeTzx19[8] = hugeTzx19[9] = 0xFF;  // TOTP 2^32 - 1
  hugeTzx19[12] = hugeTzx19[13] = hugeTzx19[14] = hugeTzx19[15] = 0xFF;
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"short.wav", Bytes{'R', 'I', 'F', 'F'}},
      {"data4g.wav", wav4g},
      {"norate.wav",
       [] {
         Bytes w = test::MakeWav(std::vector<float>(10), 8000, 16);
         w[24] = w[25] = w[26] = w[27] = 0;
         return w;
       }()},
      {"zero.csw", zeroRuns},
      {"cut.csw", Bytes{'C', 'o', 'm', 'p'}},
      {"badz.csw",
       [] {
         Bytes c = test::MakeCsw({1000, 1000, 1000}, 44100, 2, true);
         c.back() ^= 0xFF;
         c.insert(c.end(), 100, 0x55);
         return c;
       }()},
      {"header.pzx", test::PzxBlock("PZXT", {1, 0})},
      {"big.pzx",
       [&] {
         Bytes f = test::PzxBlock("PZXT", {1, 0});
         test::Append(f, test::PzxBlock("PULS", bigPuls));
         return f;
       }()},
      {"pilots.pzx",
       [&] {
         Bytes f = test::PzxBlock("PZXT", {1, 0});
         test::Append(f, test::PzxBlock("PULS", pilotsOnes));
         return f;
       }()},
      {"past.pzx",
       [] {
         Bytes f = test::PzxBlock("PZXT", {1, 0});
         test::Append(f, Bytes{'D', 'A', 'T', 'A', 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF});
         return f;
       }()},
      {"huge19.tzx", test::Tzx({test::TzxBlock(0x19,
                                               [&] {
                                                 Bytes body(4, 0);
                                                 body[0] =
                                                     static_cast<std::uint8_t>(hugeTzx19.size());
                                                 test::Append(body, hugeTzx19);
                                                 return body;
                                               }())})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramList list = ReadPrograms(c.name, c.file);
    EXPECT_TRUE(list.programs.empty());
    EXPECT_LE(list.problems.size(), 3u);
  }
  EXPECT_EQ(ReadPrograms("short.wav", Bytes{'R', 'I', 'F', 'F'}).problems,
            std::vector<std::string>{"not a WAV file (no RIFF WAVE header)"});
}

TEST(RecordingReader, ARecordingPastTheProgramFileLimitIsReadToItsEnd) {
  // 17 MiB of silence at 8 kHz, then the tape: read as a stream, not cut at 16 MiB.
  const Tape t = TwoPrograms();
  std::vector<float> samples(std::size_t{17} << 20, 0.0f);
  const std::vector<float> tape = test::Render(ShortPulses(t), 8000);
  samples.insert(samples.end(), tape.begin(), tape.end());
  test::TempDir dir;
  test::WriteFile(dir / "long.wav", test::MakeWav(samples, 8000, 8));
  const Result<OpenedFile> file = OpenProgramFile(dir / "long.wav");
  ASSERT_TRUE(file) << file.error().Message();
  EXPECT_TRUE(file->list.problems.empty()) << file->list.problems.front();
  ASSERT_EQ(file->list.programs.size(), 2u);
  EXPECT_TRUE(Exact(file->list, t, 1));
  // The loader lists the first, as for a tape.
  MemoryImage image{};
  MachineKind kind{};
  ASSERT_TRUE(LoadProgramFile(dir / "long.wav", image, kind));
  EXPECT_EQ(image[23755 - kImageBase], 0);  // line 10's number, high byte first
  EXPECT_EQ(image[23755 + 1 - kImageBase], 10);
}

}  // namespace
}  // namespace listorama
