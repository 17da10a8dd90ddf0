#include "ContainerFixtures.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <clocale>
#include <stdexcept>

namespace listorama::test {

namespace {

void Put16(Bytes& b, int value) {
  b.push_back(static_cast<std::uint8_t>(value & 0xFF));
  b.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void Put24(Bytes& b, std::size_t value) {
  Put16(b, static_cast<int>(value & 0xFFFF));
  b.push_back(static_cast<std::uint8_t>((value >> 16) & 0xFF));
}
void Put32(Bytes& b, std::size_t value) {
  Put16(b, static_cast<int>(value & 0xFFFF));
  Put16(b, static_cast<int>((value >> 16) & 0xFFFF));
}
void Poke16(Bytes& b, std::size_t at, std::size_t value) {
  b[at] = static_cast<std::uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

BasicProgram SmallProgram(const std::string& text) {
  BasicProgram p;
  Bytes line10 = {0xF5, '"'};  // PRINT "
  for (const char c : text) line10.push_back(static_cast<std::uint8_t>(c));
  line10.push_back('"');
  line10.push_back(0x0D);              // ENTER
  Append(p.bytes, Bytes{0x00, 0x0A});  // line 10
  Put16(p.bytes, static_cast<int>(line10.size()));
  Append(p.bytes, line10);
  Append(p.bytes, Bytes{0x00, 0x14, 0x0A, 0x00,        // line 20, 10 bytes
                        0xEC, '1', '0',                // GO TO 10
                        0x0E, 0x00, 0x00, 0x0A, 0x00,  // hidden number 10
                        0x00, 0x0D});                  // ENTER
  p.programLength = p.bytes.size();
  Append(p.bytes, Bytes{0x61, 0x00, 0x00, 0x05, 0x00, 0x00,  // LET a = 5
                        0x80});                              // end of the variables
  return p;
}

Bytes TapeBlock(std::uint8_t flag, std::span<const std::uint8_t> payload, bool badChecksum) {
  Bytes b{flag};
  Append(b, payload);
  std::uint8_t x = 0;
  for (const std::uint8_t v : b) x ^= v;
  b.push_back(badChecksum ? static_cast<std::uint8_t>(x ^ 0x5A) : x);
  return b;
}

Bytes ProgramHeader(const std::string& name, std::size_t dataLength, int line,
                    std::size_t variablesOffset, int type) {
  Bytes payload{static_cast<std::uint8_t>(type)};  // 0 = Program
  std::string padded = name;
  padded.resize(10, ' ');
  payload.insert(payload.end(), padded.begin(), padded.end());
  Put16(payload, static_cast<int>(dataLength));       // data length
  Put16(payload, line);                               // autostart line
  Put16(payload, static_cast<int>(variablesOffset));  // program length
  return TapeBlock(0x00, payload);
}

std::pair<Bytes, Bytes> SavedProgram(const std::string& name, const BasicProgram& program,
                                     int line) {
  return {ProgramHeader(name, program.bytes.size(), line, program.programLength),
          TapeBlock(0xFF, program.bytes)};
}

Bytes Tap(const std::vector<Bytes>& blocks) {
  Bytes b;
  for (const Bytes& block : blocks) {
    Put16(b, static_cast<int>(block.size()));
    Append(b, block);
  }
  return b;
}

Bytes Warajevo(const std::vector<WarajevoRecord>& records) {
  constexpr std::size_t kEnd = 0xFFFFFFFF;
  std::vector<Bytes> bodies;  // each record after its two links
  for (const WarajevoRecord& r : records) {
    Bytes body;
    if (r.sound && !r.block.empty()) {
      Put16(body, 0xFFFE);
      body.push_back(r.status);
      Put16(body, static_cast<int>(r.block.size()));  // unpacked
      Put16(body, static_cast<int>(r.block.size()));  // packed: the same, so stored
      Put16(body, 0);
      Append(body, r.block);
    } else if (r.sound) {
      Put16(body, 0xFFFE);
      Append(body, Bytes{0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80});  // status, sizes
    } else if (!r.packed.empty()) {
      Put16(body, 0xFFFF);
      body.push_back(r.block[0]);
      Put16(body, static_cast<int>(r.block.size() - 2));
      Put16(body, static_cast<int>(r.packed.size()));
      Put16(body, static_cast<int>(r.lastCommand));
      Append(body, r.packed);
    } else {
      Put16(body, static_cast<int>(r.block.size() - 2));
      body.insert(body.end(), r.block.begin(), r.block.end() - 1);
    }
    bodies.push_back(std::move(body));
  }
  std::vector<std::size_t> at;
  std::size_t next = 12;
  for (const Bytes& body : bodies) {
    at.push_back(next);
    next += 8 + body.size();
  }
  const std::size_t closing = next;
  Bytes b;
  Put32(b, at.empty() ? closing : at.front());
  Put32(b, at.empty() ? closing : at.back());
  Put32(b, kEnd);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Put32(b, i == 0 ? kEnd : at[i - 1]);
    Put32(b, i + 1 < at.size() ? at[i + 1] : closing);
    Append(b, bodies[i]);
  }
  Put32(b, at.empty() ? kEnd : at.back());
  Put32(b, kEnd);
  return b;
}

Bytes WarajevoPacked(const std::vector<WarajevoOp>& ops, std::size_t& lastCommand) {
  Bytes commands, data;
  std::size_t bitCount = 0;
  const auto bits = [&](std::string_view code) {
    for (const char c : code) {
      if (bitCount % 8 == 0) commands.push_back(0);
      if (c == '1') commands.back() |= static_cast<std::uint8_t>(0x80 >> (bitCount % 8));
      ++bitCount;
    }
  };
  static const char* const kCounts[] = {"",    "",     "",     "00",   "100",
                                        "101", "1100", "1101", "1110", "1111"};
  static const char* const kHighs[] = {"1", "0000", "0001", "00100", "00101", "00110", "00111"};
  for (const WarajevoOp& op : ops) {
    if (op.count == 0) {
      bits("0");
      data.push_back(op.byte);
      continue;
    }
    bits("1");
    if (op.count == 2) {
      bits("010");
      data.push_back(static_cast<std::uint8_t>(op.offset));
      continue;
    }
    if (op.count >= 10) {
      bits("011");
      data.push_back(static_cast<std::uint8_t>(op.count - 10));
    } else {
      bits(kCounts[op.count]);
    }
    data.push_back(static_cast<std::uint8_t>(op.offset & 0xFF));
    const std::size_t high = op.offset >> 8;
    if (high <= 6) {
      bits(kHighs[high]);
    } else {
      bits("01");
      for (int i = 3; i >= 0; --i) bits(((high - 7) >> i & 1) != 0 ? "1" : "0");
    }
  }
  lastCommand = commands.size() - 1;
  Append(commands, data);
  return commands;
}

Bytes Tzx(const std::vector<Bytes>& blocks) {
  Bytes b = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};  // signature, version 1.20
  for (const Bytes& block : blocks) Append(b, block);
  return b;
}

Bytes TzxBlock(std::uint8_t id, std::span<const std::uint8_t> body) {
  Bytes b{id};
  Append(b, body);
  return b;
}

Bytes Tzx10(std::span<const std::uint8_t> block) {
  Bytes b{0x10};
  Put16(b, 1000);  // pause after, ms
  Put16(b, static_cast<int>(block.size()));
  Append(b, block);
  return b;
}

Bytes Tzx11(std::span<const std::uint8_t> block) {
  Bytes b{0x11};
  for (const int t : {2168, 667, 735, 855, 1710, 8063}) Put16(b, t);  // pulse lengths, pilot
  b.push_back(8);                                                     // used bits, last byte
  Put16(b, 1000);                                                     // pause after
  Put24(b, block.size());
  Append(b, block);
  return b;
}

Bytes Tzx14(std::span<const std::uint8_t> block) {
  Bytes b{0x14};
  Put16(b, 855);   // zero bit pulse
  Put16(b, 1710);  // one bit pulse
  b.push_back(8);  // used bits, last byte
  Put16(b, 1000);  // pause after
  Put24(b, block.size());
  Append(b, block);
  return b;
}

Bytes Tzx19(std::span<const std::uint8_t> bytes, int pulses) {
  Bytes body;
  Put16(body, 1000);                                  // pause after
  Put32(body, 0);                                     // TOTP: no pilot
  body.push_back(0);                                  // NPP
  body.push_back(0);                                  // ASP (0 = 256, unused without pilot)
  Put32(body, bytes.size() * 8);                      // TOTD: one symbol per bit
  body.push_back(static_cast<std::uint8_t>(pulses));  // NPD
  body.push_back(2);                                  // ASD: two symbols, 0 and 1
  for (int symbol = 0; symbol < 2; ++symbol) {
    body.push_back(0);  // symbol flags
    for (int p = 0; p < pulses; ++p) Put16(body, symbol ? 530 : 300);
  }
  Append(body, bytes);  // the data stream, MSB first
  Bytes b{0x19};
  Put32(b, body.size());
  Append(b, body);
  return b;
}

Bytes Zx81PImage(const std::string& text) {
  Bytes p(0x407D - 0x4009, 0);  // system variables; VERSN 0
  Bytes line = {0xF5, 0x0B};    // PRINT "
  for (const char c : text) line.push_back(static_cast<std::uint8_t>(c - 'A' + 38));
  Append(line, Bytes{0x0B, 0x76});  // " NEWLINE
  Append(p, Bytes{0x00, 0x0A});     // line 10
  Append(p, Bytes{static_cast<std::uint8_t>(line.size()), 0x00});
  Append(p, line);
  const std::size_t dfile = 0x4009 + p.size();
  Append(p, Bytes(25, 0x76));  // a collapsed display file
  const std::size_t vars = 0x4009 + p.size();
  p.push_back(0x80);  // no variables
  const std::size_t eline = 0x4009 + p.size();
  Poke16(p, 0x400C - 0x4009, dfile);  // D_FILE
  Poke16(p, 0x4010 - 0x4009, vars);   // VARS
  Poke16(p, 0x4014 - 0x4009, eline);  // E_LINE
  return p;
}

Bytes Zx81Name(const std::string& name) {
  Bytes b;
  for (const char c : name)
    b.push_back(static_cast<std::uint8_t>(c >= 'A' ? c - 'A' + 38 : c - '0' + 28));
  b.back() |= 0x80;
  return b;
}

Bytes SzxChunk(const std::string& id, std::span<const std::uint8_t> data) {
  Bytes b(id.begin(), id.end());
  Put32(b, data.size());
  Append(b, data);
  return b;
}

Bytes MakeSzx(int machineId, const std::vector<SzxPage>& pages, int port7ffd,
              const std::vector<Bytes>& otherChunks) {
  Bytes b = {'Z', 'X', 'S', 'T', 1, 4, static_cast<std::uint8_t>(machineId), 0};
  for (const Bytes& chunk : otherChunks) Append(b, chunk);
  Append(b, SzxChunk("SPCR", Bytes{7, static_cast<std::uint8_t>(port7ffd), 0, 0, 0, 0, 0, 0}));
  for (const SzxPage& page : pages) {
    Bytes data;
    Put16(data, page.compressed ? 1 : 0);  // flags: bit 0 = compressed
    data.push_back(static_cast<std::uint8_t>(page.number));
    if (page.compressed) {
      uLongf size = compressBound(static_cast<uLong>(page.data.size()));
      Bytes packed(size);
      if (compress(packed.data(), &size, page.data.data(), static_cast<uLong>(page.data.size())) !=
          Z_OK)
        throw std::runtime_error("compress failed");
      packed.resize(size);
      Append(data, packed);
    } else {
      Append(data, page.data);
    }
    Append(b, SzxChunk("RAMP", data));
  }
  return b;
}

Bytes MakeArchive(const std::string& format, const std::string& filter,
                  const std::vector<std::pair<std::string, Bytes>>& members) {
  // Names are written as a UTF-8 locale writes them: a zip flags them UTF-8, a 7z stores
  // them in UTF-16; a tar keeps the bytes given.
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  const locale_t previous = utf8 ? uselocale(utf8) : locale_t{};
  archive* a = archive_write_new();
  if (archive_write_set_format_by_name(a, format.c_str()) != ARCHIVE_OK ||
      (!filter.empty() && archive_write_add_filter_by_name(a, filter.c_str()) != ARCHIVE_OK))
    throw std::runtime_error(std::string("libarchive: ") + archive_error_string(a));
  std::size_t capacity = 1 << 20;
  for (const auto& m : members) capacity += m.second.size() * 2 + 1024;
  Bytes out(capacity);
  std::size_t used = 0;
  if (archive_write_open_memory(a, out.data(), out.size(), &used) != ARCHIVE_OK)
    throw std::runtime_error(std::string("libarchive: ") + archive_error_string(a));
  for (const auto& [name, data] : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    archive_write_header(a, e);
    archive_write_data(a, data.data(), data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  if (utf8) {
    uselocale(previous);
    freelocale(utf8);
  }
  out.resize(used);
  return out;
}

}  // namespace listorama::test
