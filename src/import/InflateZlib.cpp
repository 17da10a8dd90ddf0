// The readers' inflating through zlib.
#include <zlib.h>
#ifdef LISTORAMA_ZLIB_SONAME
#include <dlfcn.h>
#endif

#include "import/Inflate.h"

namespace listorama::detail {

namespace {

struct ZlibCalls {
  decltype(&::inflateInit_) inflateInit_;
  decltype(&::inflate) inflate;
  decltype(&::inflateEnd) inflateEnd;
};

// zlib's calls, or nullptr when the library cannot be loaded. Where the system can, zlib
// is loaded with the first compressed page rather than when the program starts: loading
// it took a twentieth of a one-file run, and few files are .szx.
const ZlibCalls* Zlib() {
#ifdef LISTORAMA_ZLIB_SONAME
  static const ZlibCalls* const calls = []() -> const ZlibCalls* {
    void* library = dlopen(LISTORAMA_ZLIB_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static const ZlibCalls loaded{
        reinterpret_cast<decltype(&::inflateInit_)>(dlsym(library, "inflateInit_")),
        reinterpret_cast<decltype(&::inflate)>(dlsym(library, "inflate")),
        reinterpret_cast<decltype(&::inflateEnd)>(dlsym(library, "inflateEnd"))};
    return loaded.inflateInit_ && loaded.inflate && loaded.inflateEnd ? &loaded : nullptr;
  }();
  return calls;
#else
  static const ZlibCalls linked{&::inflateInit_, &::inflate, &::inflateEnd};
  return &linked;
#endif
}

}  // namespace

Inflated InflateZlib(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  const ZlibCalls* zlib = Zlib();
  if (!zlib) return Inflated::Unavailable;
  z_stream z{};
  if (zlib->inflateInit_(&z, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK)
    return Inflated::Short;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  zlib->inflate(&z, Z_FINISH);  // all that is wanted, whatever the stream says
  zlib->inflateEnd(&z);
  return z.avail_out == 0 ? Inflated::Whole : Inflated::Short;
}

struct InflateStream::State {
  const ZlibCalls* zlib;
  z_stream z{};
};

InflateStream::InflateStream() {
  const ZlibCalls* zlib = Zlib();
  if (!zlib) return;
  auto* state = new State{zlib};
  if (zlib->inflateInit_(&state->z, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
    delete state;
    return;
  }
  state_ = state;
}

InflateStream::~InflateStream() {
  if (!state_) return;
  state_->zlib->inflateEnd(&state_->z);
  delete state_;
}

InflateStream::Step InflateStream::Next(std::span<const std::uint8_t>& in,
                                        std::span<std::uint8_t> out, std::size_t& written) {
  written = 0;
  if (!state_) return Step::Damaged;
  z_stream& z = state_->z;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = state_->zlib->inflate(&z, Z_NO_FLUSH);
  in = in.subspan(in.size() - z.avail_in);
  written = out.size() - z.avail_out;
  if (status == Z_STREAM_END) return Step::End;
  // No progress only wants more input or room.
  return status == Z_OK || status == Z_BUF_ERROR ? Step::More : Step::Damaged;
}

}  // namespace listorama::detail
