// fflate's inflating, called synchronously from C++: the browser build has no zlib.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace listorama::web {

enum class Unpacked : std::uint8_t { Whole, TooLarge, Damaged };

// A raw DEFLATE stream (a zip member's) or a zlib stream into `out`, at most out.size()
// bytes; gives how many came, or -1 when the stream is damaged, `error` then saying how.
long InflateRaw(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::string& error);
long InflateZlibStream(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                       std::string& error);

// A gzip file's contents into `out`, up to `limit` bytes: TooLarge past it (`out` empty),
// Damaged (`out` keeping what came before the damage, `error` saying what it is).
Unpacked Gunzip(std::span<const std::uint8_t> in, std::size_t limit, std::vector<std::uint8_t>& out,
                std::string& error);

// A gzip stream inflated as its input is pushed, by fflate's Gunzip. What one push gives
// waits in the module until taken, so pushing small pieces keeps it small.
class GunzipStream {
 public:
  GunzipStream();
  ~GunzipStream();
  GunzipStream(const GunzipStream&) = delete;
  GunzipStream& operator=(const GunzipStream&) = delete;

  // Inflates `in` (`last`: the stream's end, which a cut stream is damaged at); false when
  // the stream is damaged, `error` then saying how.
  bool Push(std::span<const std::uint8_t> in, bool last, std::string& error);
  // Moves what has come out, up to out.size() bytes, into `out`: gives how many.
  std::size_t Take(std::span<std::uint8_t> out);

 private:
  int id_;
};

// The contents of a gzip file in memory, read from the front a piece at a time.
class GunzipReader {
 public:
  explicit GunzipReader(std::span<const std::uint8_t> in) : rest_(in) {}
  // Fills `out`, unless the contents end first or are damaged; gives how many bytes came.
  std::size_t Read(std::span<std::uint8_t> out);
  // Why the contents ended early; empty when they are whole so far.
  const std::string& damage() const { return damage_; }

 private:
  GunzipStream stream_;
  std::span<const std::uint8_t> rest_;
  bool ended_ = false;
  std::string damage_;
};

}  // namespace listorama::web
