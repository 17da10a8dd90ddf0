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

}  // namespace listorama::web
