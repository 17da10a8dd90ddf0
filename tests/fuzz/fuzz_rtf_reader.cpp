// Any bytes must read without a crash, the document must keep the model's promises, and the
// page written straight from the bytes must be the document's page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/HtmlRender.h"
#include "document/RtfReader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view rtf(reinterpret_cast<const char*>(data), size);
  const listorama::ListingDocument doc = listorama::ReadListingRtf(rtf);
  std::size_t textBytes = 0;
  for (const listorama::Paragraph& paragraph : doc.paragraphs) {
    Check(!paragraph.lines.empty());
    Check(paragraph.spaceAfter >= 0);
    for (const listorama::Line& line : paragraph.lines) {
      const listorama::Run* previous = nullptr;
      for (const listorama::Run& run : line.runs) {
        Check(!run.text.empty());
        Check(previous == nullptr || !(previous->style == run.style));
        Check(run.style.foreground == 0 || doc.Colour(run.style.foreground).has_value());
        Check(run.style.highlight == 0 || doc.Colour(run.style.highlight).has_value());
        Check(run.style.fontSize >= 1);
        textBytes += run.text.size();
        previous = &run;
      }
    }
  }
  Check(textBytes <= size);  // every text byte comes from at least one input byte

  listorama::HtmlPage page{"fuzz", std::nullopt, {}};
  Check(listorama::RenderHtmlFromRtf(rtf, page) == listorama::RenderHtml(doc, page));
  page.udgShapes = listorama::UdgShapes{};
  Check(listorama::RenderHtmlFromRtf(rtf, page) == listorama::RenderHtml(doc, page));
  return 0;
}
