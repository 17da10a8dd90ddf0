// The calls into fflate (web/fflate-pre.js puts it beside the module as listoramaFflate),
// and the readers' inflating seam (import/Inflate.h) on top of them.
#include "FflateCalls.h"

#include <emscripten.h>

#include <cstdlib>

#include "import/Inflate.h"

// source, sourceSize, out, outSize, error (256 bytes): bytes written or -1.
EM_JS(long, listorama_fflate_inflate,
      (int zlib, const void* source, std::size_t sourceSize, void* out, std::size_t outSize,
       char* error),
      {
        try {
          const input = HEAPU8.subarray(source, source + sourceSize);
          const output = HEAPU8.subarray(out, out + outSize);
          const got = zlib ? listoramaFflate.unzlibSync(input, {out : output})
                           : listoramaFflate.inflateSync(input, {out : output});
          if (got.buffer == output.buffer && got.byteOffset == output.byteOffset) return got.length;
          output.set(got.subarray(0, outSize));
          return Math.min(got.length, outSize);
        } catch (e) {
          stringToUTF8(String(e && e.message || e), error, 256);
          return -1;
        }
      });

// source, sourceSize, limit, where the malloc'ed bytes and their count go, error (256 bytes):
// 0 whole, 1 too large, 2 damaged.
EM_JS(int, listorama_fflate_gunzip,
      (const void* source, std::size_t sourceSize, std::size_t limit, void** out,
       std::size_t* outSize, char* error),
      {
        const chunks = [];
        let total = 0;
        let status = 0;
        const tooLarge = {};
        try {
          const g = new listoramaFflate.Gunzip(function(chunk) {
            total += chunk.length;
            if (total > limit) throw tooLarge;
            chunks.push(chunk);
          });
          g.push(HEAPU8.subarray(source, source + sourceSize), true);
        } catch (e) {
          if (e == tooLarge) {
            chunks.length = 0;
            status = 1;
          } else {
            stringToUTF8(String(e && e.message || e), error, 256);
            status = 2;
          }
        }
        let size = 0;
        for (const c of chunks) size += c.length;
        const p = size ? _malloc(size) : 0;
        let at = p;
        for (const c of chunks) {
          HEAPU8.set(c, at);
          at += c.length;
        }
        HEAPU32[out >> 2] = p;
        HEAPU32[outSize >> 2] = size;
        return status;
      });

namespace listorama::web {

namespace {

long Inflate(bool zlib, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
             std::string& error) {
  char text[256] = "";
  const long got =
      listorama_fflate_inflate(zlib ? 1 : 0, in.data(), in.size(), out.data(), out.size(), text);
  if (got < 0) error = text;
  return got;
}

}  // namespace

long InflateRaw(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::string& error) {
  return Inflate(false, in, out, error);
}

long InflateZlibStream(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                       std::string& error) {
  return Inflate(true, in, out, error);
}

Unpacked Gunzip(std::span<const std::uint8_t> in, std::size_t limit, std::vector<std::uint8_t>& out,
                std::string& error) {
  char text[256] = "";
  void* bytes = nullptr;
  std::size_t size = 0;
  const int status = listorama_fflate_gunzip(in.data(), in.size(), limit, &bytes, &size, text);
  const auto* first = static_cast<const std::uint8_t*>(bytes);
  out.assign(first, first + size);
  std::free(bytes);
  if (status == 1) return Unpacked::TooLarge;
  if (status == 2) {
    error = text;
    return Unpacked::Damaged;
  }
  return Unpacked::Whole;
}

}  // namespace listorama::web

namespace listorama::detail {

Inflated InflateZlib(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  std::string error;
  const long got = web::InflateZlibStream(in, out, error);
  return got >= 0 && static_cast<std::size_t>(got) == out.size() ? Inflated::Whole
                                                                 : Inflated::Short;
}

// fflate inflates whole buffers here; a stream is what a CSW's Z-RLE pulses would need,
// and the page does without it.
struct InflateStream::State {};
InflateStream::InflateStream() = default;
InflateStream::~InflateStream() = default;
InflateStream::Step InflateStream::Next(std::span<const std::uint8_t>&, std::span<std::uint8_t>,
                                        std::size_t& written) {
  written = 0;
  return Step::Damaged;
}

}  // namespace listorama::detail
