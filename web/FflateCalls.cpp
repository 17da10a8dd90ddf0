// The calls into fflate (web/fflate-pre.js puts it beside the module as listoramaFflate),
// and the readers' whole-buffer inflating (import/Inflate.h) on top of them; the streaming
// one is StreamInflate.cpp.
#include "FflateCalls.h"

#include <emscripten.h>

#include <algorithm>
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

// Streams, kept by number in the module: what each push gives, queued until taken.
EM_JS(int, listorama_stream_open, (), {
  if (!Module.listoramaStreams) Module.listoramaStreams = {next : 1, open : new Map()};
  const stream = {queue : [], at : 0};
  const keep = function(chunk) {
    if (chunk.length) stream.queue.push(chunk);
  };
  stream.z = new listoramaFflate.Gunzip(keep);
  const id = Module.listoramaStreams.next++;
  Module.listoramaStreams.open.set(id, stream);
  return id;
});

// 0, or -1 with the reason in error (256 bytes). The bytes are copied: fflate keeps what it
// has not used yet, and the caller's buffer is reused.
EM_JS(int, listorama_stream_push,
      (int id, const void* source, std::size_t size, int last, char* error), {
        const stream = Module.listoramaStreams.open.get(id);
        try {
          stream.z.push(HEAPU8.slice(source, source + size), !!last);
          return 0;
        } catch (e) {
          stringToUTF8(String(e && e.message || e), error, 256);
          return -1;
        }
      });

EM_JS(std::size_t, listorama_stream_take, (int id, void* out, std::size_t size), {
  const stream = Module.listoramaStreams.open.get(id);
  let taken = 0;
  while (taken < size && stream.queue.length) {
    const chunk = stream.queue[0];
    const n = Math.min(size - taken, chunk.length - stream.at);
    HEAPU8.set(chunk.subarray(stream.at, stream.at + n), out + taken);
    taken += n;
    stream.at += n;
    if (stream.at == chunk.length) {
      stream.queue.shift();
      stream.at = 0;
    }
  }
  return taken;
});

EM_JS(void, listorama_stream_close, (int id), { Module.listoramaStreams.open.delete(id); });

namespace listorama::web {

namespace {

// Input is pushed this much at a time: deflate expands a piece at most some thousand times,
// so what waits to be taken stays within a few MiB.
constexpr std::size_t kPushPiece = 4096;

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

GunzipStream::GunzipStream() : id_(listorama_stream_open()) {}

GunzipStream::~GunzipStream() {
  listorama_stream_close(id_);
}

bool GunzipStream::Push(std::span<const std::uint8_t> in, bool last, std::string& error) {
  char text[256] = "";
  if (listorama_stream_push(id_, in.data(), in.size(), last ? 1 : 0, text) == 0) return true;
  error = text;
  return false;
}

std::size_t GunzipStream::Take(std::span<std::uint8_t> out) {
  return out.empty() ? 0 : listorama_stream_take(id_, out.data(), out.size());
}

std::size_t GunzipReader::Read(std::span<std::uint8_t> out) {
  std::size_t got = 0;
  for (;;) {
    got += stream_.Take(out.subspan(got));
    if (got == out.size() || ended_) break;
    const auto piece = rest_.first(std::min(rest_.size(), kPushPiece));
    rest_ = rest_.subspan(piece.size());
    ended_ = rest_.empty();
    if (!stream_.Push(piece, ended_, damage_)) ended_ = true;
  }
  return got;
}

}  // namespace listorama::web

namespace listorama::detail {

Inflated InflateZlib(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  std::string error;
  const long got = web::InflateZlibStream(in, out, error);
  return got >= 0 && static_cast<std::size_t>(got) == out.size() ? Inflated::Whole
                                                                 : Inflated::Short;
}

}  // namespace listorama::detail
