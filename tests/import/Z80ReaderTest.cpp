// The .z80 reader: versions 1-3, the run code at block and file ends, hardware modes and
// the placement of 48K and 128K pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "FixtureWriters.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::AllZero;
using test::Append;
using test::Bytes;

constexpr std::uint8_t ED = 0xED;

MemoryImage Read(const Bytes& file) {
  MemoryImage image{};
  ByteReader in(file);
  ReadZ80File(in, image);
  return image;
}

Bytes Slice(const MemoryImage& image, std::size_t from, std::size_t n) {
  return Bytes(image.begin() + static_cast<std::ptrdiff_t>(from),
               image.begin() + static_cast<std::ptrdiff_t>(from + n));
}

Bytes Fill(std::uint8_t value, std::size_t n = 16384) {
  return Bytes(n, value);
}

TEST(Z80Reader, WrittenSnapshotsReadBackWhole) {
  const MemoryImage pattern = test::PatternImage();
  struct Case {
    int version;
    bool compressed;
  };
  for (const Case c :
       {Case{1, true}, Case{1, false}, Case{2, true}, Case{3, true}, Case{3, false}}) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " compressed " << c.compressed);
    EXPECT_EQ(Read(test::MakeZ80(pattern, c.version, c.compressed)), pattern);
  }
}

TEST(Z80Reader, Version1FlagByte255MeansUncompressed) {
  const MemoryImage pattern = test::PatternImage();
  Bytes file = test::MakeZ80(pattern, 1, false);
  file[12] = 0xFF;  // bit 5 set, but 255 stands for 1
  EXPECT_EQ(Read(file), pattern);
}

// The run code of the version-1 body and of page blocks, including codes cut off at the end.
struct RunCase {
  const char* name;
  Bytes input;
  Bytes expected;  // expanded bytes from offset 0; everything after stays zero
};

const RunCase kRunCases[] = {
    {"run then literal", {ED, ED, 0x05, 0x00, 0x3C}, {0, 0, 0, 0, 0, 0x3C}},
    {"single ED is literal", {0x11, ED, 0x00, 0x22}, {0x11, ED, 0x00, 0x22}},
    {"run of zero length", {ED, ED, 0x00, 0x99, 0x3C}, {0x3C}},
    {"ED then a run of EDs", {ED, 0x07, ED, ED, 0x03, ED}, {ED, 0x07, ED, ED, ED}},
    {"early end marker", {0x11, 0x00, ED, ED, 0x00}, {0x11, 0x00}},
    {"ED ED at the very end", {0x11, 0x22, ED, ED}, {0x11, 0x22}},
    {"run count at the very end", {0x11, ED, ED, 0x05}, {0x11}},
    {"lone ED at the very end", {0x11, ED}, {0x11, ED}},
    {"empty", {}, {}},
};

TEST(Z80Reader, Version1StreamExpansion) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.name);
    // Exactly sized on the heap, so a read past the end is seen by the sanitizer.
    auto owned = std::make_unique<std::uint8_t[]>(c.input.size() + 1);
    std::copy(c.input.begin(), c.input.end(), owned.get());
    MemoryImage image{};
    ByteReader in(std::span<const std::uint8_t>(owned.get(), c.input.size()));
    ExpandZ80Stream(in, image);
    EXPECT_EQ(Slice(image, 0, c.expected.size()), c.expected);
    EXPECT_TRUE(AllZero(image, c.expected.size()));
  }
}

TEST(Z80Reader, BlockExpansionStopsAtTheBlockEnd) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.name);
    // The block is followed by bytes that would write 0x77s if they were taken as the rest
    // of a run code.
    Bytes buffer = c.input;
    Append(buffer, Bytes{0x05, 0x77, 0x03, 0x77});
    MemoryImage image{};
    ExpandZ80Block(std::span<const std::uint8_t>(buffer).first(c.input.size()), 0, image);
    EXPECT_EQ(Slice(image, 0, c.expected.size()), c.expected);
    EXPECT_TRUE(AllZero(image, c.expected.size()));
  }
}

TEST(Z80Reader, ExpansionStopsAtTheEndOfTheImage) {
  MemoryImage image{};
  const Bytes block{0x01, ED, ED, 0x10, 0xAA, 0x02};
  ExpandZ80Block(block, kMemoryImageSize - 3, image);
  EXPECT_EQ(Slice(image, kMemoryImageSize - 3, 3), (Bytes{0x01, 0xAA, 0xAA}));
  ExpandZ80Block(block, kMemoryImageSize + 100, image);  // nothing to write, no fault

  // A version-1 body fills the image and the end marker after it is left unread.
  Bytes body;
  for (int i = 0; i < 193; ++i) Append(body, Bytes{ED, ED, 0xFF, 0x11});  // 49215 bytes
  Append(body, Bytes{0x00, ED, ED, 0x00});
  MemoryImage full{};
  ByteReader in(body);
  ExpandZ80Stream(in, full);
  EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](auto b) { return b == 0x11; }));
  EXPECT_EQ(in.Remaining(), 4u);
}

TEST(Z80Reader, Version1BodyCutShortKeepsWhatWasThere) {
  const MemoryImage pattern = test::PatternImage();
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    Bytes file = test::MakeZ80(pattern, 1, compressed);
    file.resize(30 + 5000);
    const MemoryImage image = Read(file);
    const auto firstZero = static_cast<std::size_t>(
        std::mismatch(image.begin(), image.end(), pattern.begin()).first - image.begin());
    EXPECT_GE(firstZero, 5000u);
    EXPECT_TRUE(AllZero(image, firstZero));
  }
  EXPECT_TRUE(AllZero(Read(Bytes(29, 0x01))));  // main header cut short
}

// Version 2/3 with one block per page 3-10, page p filled with 0x40 + p.
Bytes AllPages(int length, int mode, int port7ffd) {
  Bytes file = test::Z80Header(length, mode, port7ffd);
  for (int page = 3; page <= 10; ++page) {
    Append(file, test::Z80Block(page, Fill(static_cast<std::uint8_t>(0x40 + page))));
  }
  return file;
}

TEST(Z80Reader, HardwareModesChooseThePlacement) {
  struct Case {
    int length;
    int mode;
    int port7ffd;
    int pages[3];  // page seen at 0x4000, 0x8000, 0xC000; 0 = refused, image stays zero
  };
  const Case cases[] = {
      // 48K machines: pages by the page table.
      {23, 0, 0, {8, 4, 5}},
      {23, 1, 3, {8, 4, 5}},
      {23, 2, 0, {8, 4, 5}},
      {54, 0, 0, {8, 4, 5}},
      {54, 3, 1, {8, 4, 5}},
      {54, 2, 0, {8, 4, 5}},
      {54, 14, 0, {8, 4, 5}},
      {23, 15, 0, {8, 4, 5}},
      {54, 128, 0, {8, 4, 5}},
      {55, 0, 0, {8, 4, 5}},
      {54, 11, 3, {8, 4, 5}},  // the Didaktik Kompakt, a 48K machine whatever the port says
      // 128K machines: banks 5 and 2, and the paged bank at 0xC000.
      {23, 3, 0, {8, 5, 3}},
      {23, 4, 1, {8, 5, 4}},
      {23, 6, 7, {8, 5, 10}},
      {54, 4, 0, {8, 5, 3}},
      {54, 5, 0x13, {8, 5, 6}},
      {54, 6, 6, {8, 5, 9}},
      {55, 4, 0x10, {8, 5, 3}},
      {23, 7, 0, {8, 5, 3}},
      {54, 7, 4, {8, 5, 7}},
      {54, 9, 1, {8, 5, 4}},
      {23, 12, 0, {8, 5, 3}},
      {54, 13, 0, {8, 5, 3}},
      {54, 8, 2, {8, 5, 5}},
      {54, 10, 1, {8, 5, 4}},
      {54, 4, 5, {8, 5, 8}},
      {54, 4, 2, {8, 5, 5}},  // bank 5 or 2 seen twice
      // Refused modes and header lengths.
      {23, 16, 0, {0, 0, 0}},
      {54, 127, 0, {0, 0, 0}},
      {54, 129, 0, {0, 0, 0}},
      {54, 255, 0, {0, 0, 0}},
      {22, 0, 0, {0, 0, 0}},
      {24, 0, 0, {0, 0, 0}},
      {53, 0, 0, {0, 0, 0}},
      {56, 0, 0, {0, 0, 0}},
      {0, 0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "length " << c.length << " mode " << c.mode << " port " << c.port7ffd);
    const MemoryImage image = Read(AllPages(c.length, c.mode, c.port7ffd));
    if (c.pages[0] == 0) {
      EXPECT_TRUE(AllZero(image));
      continue;
    }
    for (int slot = 0; slot < 3; ++slot) {
      const auto page = Slice(image, static_cast<std::size_t>(slot) * 16384, 16384);
      EXPECT_EQ(page, Fill(static_cast<std::uint8_t>(0x40 + c.pages[slot]))) << "slot " << slot;
    }
  }
}

TEST(Z80Reader, PageBlocks) {
  const Bytes a = Fill(0xA1), b = Fill(0xB2), c = Fill(0xC3);
  struct Case {
    const char* name;
    Bytes blocks;
    Bytes expected[3];  // contents at 0x4000, 0x8000, 0xC000 (empty = all zero)
  };
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) Append(all, p);
    return all;
  };
  // 20000 literal bytes for one page: longer than a page, read whole.
  Bytes longData(20000);
  for (std::size_t i = 0; i < longData.size(); ++i)
    longData[i] = static_cast<std::uint8_t>(i % 200);
  const Bytes longPage(longData.begin(), longData.begin() + 16384);
  // A block whose data ends in ED ED, followed by the next block's header.
  const Bytes endsInPair{0x01, 0x02, ED, ED};

  const Case cases[] = {
      {"only page 8", test::Z80Block(8, a), {a, {}, {}}},
      {"other pages skipped, later ones read",
       join({test::Z80Block(0, c), test::Z80Block(3, c), test::Z80Block(5, b),
             test::Z80Block(8, a)}),
       {a, {}, b}},
      {"any order, later copy wins",
       join({test::Z80Block(5, c), test::Z80Block(4, b), test::Z80Block(5, a)}),
       {{}, b, a}},
      {"stored page (length 0xFFFF)",
       join({test::Z80Block(4, b, true), test::Z80Block(8, a)}),
       {a, b, {}}},
      {"stored page cut short",
       test::Z80RawBlock(0xFFFF, 8, Bytes(a.begin(), a.begin() + 100)),
       {Bytes(a.begin(), a.begin() + 100), {}, {}}},
      {"compressed block cut short",
       test::Z80RawBlock(1000, 4, Bytes{1, 2, 3, ED, ED, 3}),
       {{}, Bytes{1, 2, 3}, {}}},
      {"block longer than a page",
       join({test::Z80RawBlock(20000, 5, longData), test::Z80Block(8, a)}),
       {a, {}, longPage}},
      {"ED ED at the end of a block",
       join({test::Z80RawBlock(4, 4, endsInPair), test::Z80Block(8, a)}),
       {a, Bytes{0x01, 0x02}, {}}},
      {"end of file at the page number",
       join({test::Z80Block(8, a), Bytes{0x10, 0x00}}),
       {a, {}, {}}},
      {"empty block", join({test::Z80RawBlock(0, 4, {}), test::Z80Block(5, c)}), {{}, {}, c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bytes file = test::Z80Header(23, 0);
    Append(file, k.blocks);
    const MemoryImage image = Read(file);
    for (int slot = 0; slot < 3; ++slot) {
      Bytes want = k.expected[slot];
      want.resize(16384, 0);
      EXPECT_EQ(Slice(image, static_cast<std::size_t>(slot) * 16384, 16384), want)
          << "slot " << slot;
    }
  }
}

TEST(Z80Reader, AdditionalHeaderCutShortReadsNothing) {
  Bytes file = AllPages(54, 0, 0);
  for (std::size_t size : {30u, 31u, 40u, 83u}) {  // 84 bytes would hold all of it
    SCOPED_TRACE(size);
    EXPECT_TRUE(
        AllZero(Read(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)))));
  }
}

}  // namespace
}  // namespace listorama
