#include "cli/Convert.h"

#include <algorithm>
#include <filesystem>

#include "cli/EmbeddedFont.h"
#include "cli/HtmlRender.h"
#include "cli/TextRender.h"
#include "common/FileUtil.h"
#include "document/RtfReader.h"
#include "import/Import.h"

namespace listorama {

namespace {

std::uint8_t Clamp(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The desktop viewer's background for this listing.
ColourEntry Paper(const ListingState& state) {
  const PaletteEntry& e = state.outputPalette[state.machineKind == MachineKind::ZX81 ? 17 : 7];
  return ColourEntry{false, Clamp(e.red), Clamp(e.green), Clamp(e.blue)};
}

}  // namespace

std::string RenderOutput(ListingState& state, OutputFormat format, const std::string& title) {
  std::string rtf = RenderListing(state);
  if (format == OutputFormat::Rtf) return rtf;
  const ListingDocument document = ReadListingRtf(rtf);
  if (format == OutputFormat::Text) return RenderText(document);
  return RenderHtml(document, HtmlPage{title, Paper(state), EmbeddedListingFont(),
                                       EmbeddedListingBoldFont()});
}

bool ConvertProgram(const std::string& input, const ConvertSettings& settings,
                    ListingState& state, std::string& output, std::string& error) {
  state.options = settings.setup.options;
  state.outputPalette = settings.setup.palette;
  if (settings.rawImage != MachineKind::None) {
    std::string bytes;
    if (!ReadWholeFile(input, bytes, error)) return false;
    state.memoryImage.fill(0);
    const std::size_t n = std::min(bytes.size(), state.memoryImage.size());
    std::copy_n(bytes.begin(), n, state.memoryImage.begin());
    state.machineKind = settings.rawImage;
  } else {
    const LoadResult loaded = LoadProgramFile(input, state.memoryImage, state.machineKind);
    if (!loaded.ok) {
      error = loaded.error;
      return false;
    }
  }
  output = RenderOutput(state, settings.format, std::filesystem::path(input).filename().string());
  return true;
}

}  // namespace listorama
