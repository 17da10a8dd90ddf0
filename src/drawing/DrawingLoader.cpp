#include <cstring>
#include <filesystem>
#include <vector>

#include "document/ListingBytes.h"
#include "drawing/Drawing.h"

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define LISTORAMA_HAVE_DLOPEN 1
#endif

namespace listorama {
namespace {

constexpr const char* kNeeded = "--format pdf, png and svg need the drawing library ";

// What the library hands back, gathered on this side of the boundary.
struct Gathered {
  std::string bytes;
  std::optional<Error> failure;
};

ListoramaDrawOutput OutputInto(Gathered& gathered) {
  return {&gathered,
          [](void* context, const char* data, size_t size) {
            static_cast<Gathered*>(context)->bytes.append(data, size);
          },
          [](void* context, const char* what, const char* path, const char* reason) {
            static_cast<Gathered*>(context)->failure = Error{what, path, reason};
          }};
}

Result<std::string> Taken(Gathered gathered) {
  if (gathered.failure) return *gathered.failure;
  return std::move(gathered.bytes);
}

ListoramaDrawColour CColour(const ColourEntry& colour) {
  return {colour.automatic ? 1 : 0, colour.red, colour.green, colour.blue};
}

static_assert(sizeof(UdgShapes) == 21 * 8, "the UDGs cross as 168 bytes");

// A request over `packed`, which must outlive it.
ListoramaDrawRequest Request(const std::string& packed, PaperSize paper,
                             const std::optional<UdgShapes>& udgShapes) {
  ListoramaDrawRequest request{};
  request.listing = packed.data();
  request.listingSize = packed.size();
  request.letter = paper == PaperSize::Letter ? 1 : 0;
  request.scale = 2;
  request.udgShapes = udgShapes ? udgShapes->front().data() : nullptr;
  return request;
}

#ifdef LISTORAMA_HAVE_DLOPEN
// Where the library is looked for: beside the program (the build tree), then where
// `cmake --install` puts it (LISTORAMA_DRAWING_DIR, relative to the program's folder).
std::vector<std::filesystem::path> Candidates() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {kDrawingLibraryName};
  const std::filesystem::path folder = self.parent_path();
  return {folder / kDrawingLibraryName, folder / "../drawing" / kDrawingLibraryName,
          folder / LISTORAMA_DRAWING_DIR / kDrawingLibraryName};
}

Result<const DrawingLibrary*> Load() {
  std::string tried;
  for (const std::filesystem::path& candidate : Candidates()) {
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) {
      tried += (tried.empty() ? "" : ", ") + candidate.lexically_normal().string();
      continue;
    }
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return Error{kNeeded + std::string(kDrawingLibraryName), "", dlerror()};
    using Entry = const ListoramaDrawingEntries* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, kDrawingEntryPoint));
    const ListoramaDrawingEntries* entries = entry ? entry() : nullptr;
    if (!entries)
      return Error{kNeeded + std::string(kDrawingLibraryName), candidate.string(),
                   entry ? "Qt could not start" : "it is not a Listorama drawing library"};
    // Loaded once for the whole run, as the library itself stays.
    static const DrawingLibrary library(*entries);
    return &library;
  }
  return Error{kNeeded + std::string(kDrawingLibraryName), "",
               "not found (" + tried + "); this listorama-cli may have been built without Qt"};
}
#endif

}  // namespace

std::int32_t DrawingLibrary::pageColumns(PaperSize paper, std::int32_t font) const {
  return entries_.pageColumns(paper == PaperSize::Letter ? 1 : 0, font);
}

Result<std::string> DrawingLibrary::pdf(const ListingDocument& listing, PaperSize paper,
                                        const ColourEntry& listingPaper,
                                        const std::optional<UdgShapes>& udgShapes) const {
  const std::string packed = PackListing(listing);
  ListoramaDrawRequest request = Request(packed, paper, udgShapes);
  request.paper = CColour(listingPaper);
  Gathered gathered;
  const ListoramaDrawOutput out = OutputInto(gathered);
  entries_.pdf(&request, &out);
  return Taken(std::move(gathered));
}

Result<std::string> DrawingLibrary::image(const ListingDocument& listing,
                                          const ImageRequest& asked) const {
  const std::string packed = PackListing(listing);
  ListoramaDrawRequest request = Request(packed, PaperSize::A4, asked.udgShapes);
  request.svg = asked.svg ? 1 : 0;
  request.scale = asked.scale;
  request.paper = CColour(asked.paper);
  Gathered gathered;
  const ListoramaDrawOutput out = OutputInto(gathered);
  entries_.image(&request, &out);
  return Taken(std::move(gathered));
}

std::vector<std::size_t> DrawingLibrary::pageStarts(
    const ListingDocument& listing, PaperSize paper,
    const std::optional<UdgShapes>& udgShapes) const {
  const std::string packed = PackListing(listing);
  const ListoramaDrawRequest request = Request(packed, paper, udgShapes);
  Gathered gathered;
  const ListoramaDrawOutput out = OutputInto(gathered);
  entries_.pageStarts(&request, &out);
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at + sizeof(std::uint64_t) <= gathered.bytes.size();
       at += sizeof(std::uint64_t)) {
    std::uint64_t start = 0;
    std::memcpy(&start, gathered.bytes.data() + at, sizeof start);
    starts.push_back(static_cast<std::size_t>(start));
  }
  if (starts.empty()) starts.push_back(0);
  return starts;
}

Result<const DrawingLibrary*> LoadDrawingLibrary() {
#ifdef LISTORAMA_HAVE_DLOPEN
  static const Result<const DrawingLibrary*> loaded = Load();
  return loaded;
#else
  return Error{kNeeded + std::string(kDrawingLibraryName), "",
               "this build of listorama-cli has none"};
#endif
}

}  // namespace listorama
