// The input tree of bench/cli_soak.sh, the same on every run: SMALL small program files
// (copies of EXAMPLE and tapes of three programs), HOSTILE archives of the kinds that once
// held memory or time without bound, and TAPES damaged tapes, in FOLDER/small,
// FOLDER/hostile and FOLDER/damaged.
//
//   write_soak FOLDER EXAMPLE [SMALL HOSTILE TAPES]      defaults: 20000 100 1000
#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// A tape block: length, then flag, data and the checksum of both.
void AppendBlock(Bytes& tape, std::uint8_t flag, const Bytes& data) {
  const std::size_t length = data.size() + 2;
  tape.push_back(static_cast<std::uint8_t>(length & 0xFF));
  tape.push_back(static_cast<std::uint8_t>(length >> 8));
  std::uint8_t sum = flag;
  tape.push_back(flag);
  for (const std::uint8_t b : data) {
    tape.push_back(b);
    sum ^= b;
  }
  tape.push_back(sum);
}

// A program saved to tape as SAVE "name" LINE 10 saves it: 10 PRINT "text".
void AppendProgram(Bytes& tape, const std::string& name, const std::string& text) {
  Bytes line = {0xF5, '"'};  // PRINT "
  line.insert(line.end(), text.begin(), text.end());
  line.push_back('"');
  line.push_back(0x0D);
  Bytes program = {0x00, 0x0A, static_cast<std::uint8_t>(line.size()), 0x00};
  program.insert(program.end(), line.begin(), line.end());
  Bytes header = {0x00};
  for (std::size_t i = 0; i < 10; ++i)
    header.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ');
  const auto le = [&](std::size_t v) {
    header.push_back(static_cast<std::uint8_t>(v & 0xFF));
    header.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  le(program.size());
  le(10);
  le(program.size());
  AppendBlock(tape, 0x00, header);
  AppendBlock(tape, 0xFF, program);
}

Bytes ThreeProgramTape(int n) {
  Bytes tape;
  for (int p = 0; p < 3; ++p)
    AppendProgram(tape, "p" + std::to_string(n) + "-" + std::to_string(p),
                  "soak " + std::to_string(n));
  return tape;
}

// A 48K .sna whose memory is zeros: it compresses to almost nothing.
Bytes BlankSna() {
  return Bytes(27 + 49152, 0);
}

// An archive written member by member; `data` gives a member's bytes in pieces so that
// hundreds of megabytes need not be held.
struct Member {
  std::string name;
  std::uint64_t size;
  std::function<Bytes(std::uint64_t offset, std::size_t length)> data;
};

Member Held(const std::string& name, const Bytes& bytes) {
  return {name, bytes.size(), [bytes](std::uint64_t offset, std::size_t length) {
            return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                         bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
          }};
}
Member Zeros(const std::string& name, std::uint64_t size) {
  return {name, size, [](std::uint64_t, std::size_t length) { return Bytes(length, 0); }};
}

void WriteArchive(const fs::path& path, const char* format, const char* filter,
                  const std::vector<Member>& members) {
  archive* a = archive_write_new();
  archive_write_set_format_by_name(a, format);
  if (*filter) archive_write_add_filter_by_name(a, filter);
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), archive_error_string(a));
    std::exit(1);
  }
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(m.size));
    archive_write_header(a, e);
    constexpr std::size_t kPiece = 1 << 20;
    for (std::uint64_t at = 0; at < m.size; at += kPiece) {
      const Bytes piece =
          m.data(at, static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, m.size - at)));
      archive_write_data(a, piece.data(), piece.size());
    }
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 6) {
    std::fprintf(stderr, "usage: write_soak FOLDER EXAMPLE [SMALL HOSTILE TAPES]\n");
    return 2;
  }
  const fs::path folder = argv[1];
  const Bytes example = ReadFile(argv[2]);
  const long small = argc == 6 ? std::atol(argv[3]) : 20000;
  const long hostile = argc == 6 ? std::atol(argv[4]) : 100;
  const long tapes = argc == 6 ? std::atol(argv[5]) : 1000;
  // Names as a UTF-8 locale writes them (a zip flags them, a 7z stores UTF-16).
  std::setlocale(LC_ALL, "C.UTF-8");
  for (const char* sub : {"small", "hostile", "damaged", "kinds"})
    fs::create_directories(folder / sub);

  for (long i = 0; i < small; ++i) {
    if (i % 4 == 3)
      WriteFile(folder / "small" / ("tape" + std::to_string(i) + ".tap"),
                ThreeProgramTape(static_cast<int>(i)));
    else
      WriteFile(folder / "small" / ("game" + std::to_string(i) + ".z80"), example);
  }

  // One of each hostile kind, then copies of them up to the count.
  const fs::path kinds = folder / "kinds";
  const Bytes tape = ThreeProgramTape(0);
  {
    // 6,000 snapshots of 48K: 288 MiB of programs in a zip of a megabyte or two.
    std::vector<Member> snaps;
    for (int i = 0; i < 6000; ++i)
      snaps.push_back(Held("s" + std::to_string(i) + ".sna", BlankSna()));
    WriteArchive(kinds / "snaps.zip", "zip", "", snaps);
  }
  {
    // Twenty members of 15 MiB each, every one under the member limit, 300 MiB in all.
    std::vector<Member> big;
    for (int i = 0; i < 20; ++i)
      big.push_back(Zeros("m" + std::to_string(i) + ".tap", std::uint64_t{15} << 20));
    WriteArchive(kinds / "members.zip", "zip", "", big);
  }
  {
    // 70,000 empty members: headers only.
    std::vector<Member> empty;
    for (int i = 0; i < 70000; ++i) empty.push_back(Zeros("e" + std::to_string(i), 0));
    empty.push_back(Held("last.tap", tape));
    WriteArchive(kinds / "headers.tar.bz2", "ustar", "bzip2", empty);
  }
  // 300 MB to unpack before the first tape, in a compressed tar and in a solid 7z.
  WriteArchive(kinds / "zeros.tar.gz", "ustar", "gzip",
               {Zeros("junk.bin", 300000000), Held("a.tap", tape)});
  WriteArchive(kinds / "solid.7z", "7zip", "", {Zeros("junk.bin", 300000000), Held("a.tap", tape)});
  WriteArchive(kinds / "bomb.tap.gz", "raw", "gzip", {Zeros("data", 100000000)});
  WriteArchive(kinds / "bomb.tap.xz", "raw", "xz", {Zeros("data", 100000000)});
  WriteArchive(kinds / "names.zip", "zip", "",
               {Held("\u00C9mile.tap", tape), Held("caf\u00E9/\u00FC.tap", tape)});
  WriteArchive(kinds / "names.7z", "7zip", "", {Held("\u00C9mile.tap", tape)});
  {
    fs::path inner = kinds / "inner.zip";
    WriteArchive(inner, "zip", "", {Held("in.tap", tape)});
    WriteArchive(kinds / "middle.zip", "zip", "",
                 {Held("inner.zip", ReadFile(inner)), Held("b.tap", tape)});
    WriteArchive(kinds / "nested.zip", "zip", "",
                 {Held("middle.zip", ReadFile(kinds / "middle.zip"))});
    fs::remove(inner);
    fs::remove(kinds / "middle.zip");
  }
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(kinds)) made.push_back(entry.path());
  std::sort(made.begin(), made.end());
  for (long i = 0; i < hostile; ++i) {
    const fs::path& from = made[static_cast<std::size_t>(i) % made.size()];
    fs::copy_file(from, folder / "hostile" / (std::to_string(i) + "-" + from.filename().string()),
                  fs::copy_options::overwrite_existing);
  }
  fs::remove_all(kinds);

  // Damaged tapes: cut short, checksums spoilt, lengths that run past the end or wildly
  // out of step, bytes overwritten at random; a fixed seed makes the same ones every time.
  std::mt19937 random(25);
  for (long i = 0; i < tapes; ++i) {
    Bytes t = ThreeProgramTape(static_cast<int>(i));
    switch (i % 4) {
      case 0:
        t.resize(random() % t.size());
        break;
      case 1:
        for (int k = 0; k < 3; ++k) t[random() % t.size()] ^= 0x5A;
        break;
      case 2:
        t[0] = 0xFF;
        t[1] = 0xFF;
        break;
      default:
        t[19 + 2] = static_cast<std::uint8_t>(random());  // the first block's data, out of step
        t[21 + 2] = 0xFF;
        break;
    }
    WriteFile(folder / "damaged" / ("bad" + std::to_string(i) + ".tap"), t);
  }
  return 0;
}
