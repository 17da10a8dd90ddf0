// zlib's inflate calls, for the readers that inflate (.szx pages, CSW Z-RLE); not part of the
// module's interface.
#pragma once

#include <zlib.h>

namespace listorama::detail {

struct ZlibCalls {
  decltype(&::inflateInit_) inflateInit_;
  decltype(&::inflate) inflate;
  decltype(&::inflateEnd) inflateEnd;
};

// zlib's calls, or nullptr when the library cannot be loaded (ImportSzx.cpp).
const ZlibCalls* Zlib();

}  // namespace listorama::detail
