#include "document/ListingOutputs.h"

#include "common/FileUtil.h"
#include "common/Limits.h"
#include "document/AnsiRender.h"
#include "document/EmbeddedFont.h"
#include "document/ListingModel.h"
#include "engine/Basic128.h"
#include "engine/Dialect.h"

namespace listorama {

namespace {

// Each output format: its --format name and the ending of its files, which also picks it
// from an output name.
struct FormatRow {
  std::string_view name;
  const char* ending;
  OutputFormat format;
};
constexpr FormatRow kFormats[] = {
    {"rtf", ".rtf", OutputFormat::Rtf},    {"text", ".txt", OutputFormat::Text},
    {"html", ".html", OutputFormat::Html}, {"bas", ".bas", OutputFormat::Bas},
    {"pdf", ".pdf", OutputFormat::Pdf},    {"png", ".png", OutputFormat::Png},
    {"svg", ".svg", OutputFormat::Svg},    {"ansi", ".ansi", OutputFormat::Ansi},
};

}  // namespace

std::string_view FormatName(OutputFormat format) {
  for (const FormatRow& row : kFormats)
    if (row.format == format) return row.name;
  return "rtf";
}

std::optional<OutputFormat> FormatNamed(std::string_view name) {
  for (const FormatRow& row : kFormats)
    if (name == row.name) return row.format;
  return std::nullopt;
}

const char* FormatEnding(OutputFormat format) {
  for (const FormatRow& row : kFormats)
    if (row.format == format) return row.ending;
  return ".rtf";
}

std::optional<OutputFormat> FormatFromName(const std::string& path) {
  if (EndsWithAnyCase(path, ".htm")) return OutputFormat::Html;
  for (const FormatRow& row : kFormats)
    if (EndsWithAnyCase(path, row.ending)) return row.format;
  return std::nullopt;
}

bool IsDrawnFormat(OutputFormat format) {
  return format == OutputFormat::Pdf || format == OutputFormat::Png || format == OutputFormat::Svg;
}

std::string RenderWrittenOutput(ListingState& state, OutputFormat format, const std::string& title,
                                const ProgramLabel& label, std::optional<InverseStyle> inverse,
                                bool blink) {
  // BASIC text is made from the program's bytes, which the listing does not keep.
  if (format == OutputFormat::Bas) return ListingBasicText(state, label).text;
  if (format == OutputFormat::Ansi) {
    // Ansi shows the inverse video the writer marks as reverse where colours do not.
    const ComposedModel model = ComposeListingModel(state, InverseStyle::Percent, false);
    if (model.rtfSize > kMaxListingSize) return RenderListing(state);
    return RenderAnsi(model.document, {state.options.bandw == 0, blink});
  }
  // Text and HTML from the listing model as the engine composes it. A listing cut off at its
  // size limit is not worth its output; its RTF, whose size reports it, is given instead.
  if (format == OutputFormat::Text) {
    const InverseStyle marking = TextInverseStyle(inverse, state.machineKind);
    std::size_t rtfSize = 0;
    std::string text = ListingText(state, marking, rtfSize);
    if (rtfSize > kMaxListingSize) return RenderListing(state);
    return text;
  }
  if (format == OutputFormat::Html) {
    std::size_t rtfSize = 0;
    std::string page = ListingHtml(state, ListingPage(state, title), rtfSize);
    if (rtfSize > kMaxListingSize) return RenderListing(state);
    return page;
  }
  return RenderListing(state);
}

InverseStyle TextInverseStyle(std::optional<InverseStyle> asked, MachineKind kind) {
  const InverseStyle style =
      asked.value_or(IsZx8x(kind) ? InverseStyle::Percent : InverseStyle::None);
  return style == InverseStyle::LowerCase && !IsZx8x(kind) ? InverseStyle::Percent : style;
}

std::string RenderMarkedListing(ListingState& state, InverseStyle style) {
  state.writerState.markInverse = style != InverseStyle::None;
  std::string rtf = RenderListing(state);
  state.writerState.markInverse = false;
  return rtf;
}

ColourEntry ListingPaper(const ListingState& state) {
  const Rgb paper = UnpackColour(PaperColour(state));
  return ColourEntry{false, paper.red, paper.green, paper.blue};
}

HtmlPage ListingPage(const ListingState& state, const std::string& title) {
  return PageWithListingFont(title, ListingPaper(state),
                             state.options.udgshapes ? ProgramUdgShapes(state) : std::nullopt);
}

BasicText ListingBasicText(const ListingState& state, const ProgramLabel& label) {
  const Dialect dialect = ChooseDialect(state.options, state.machineKind, state.machineClass,
                                        state.carrier, state.memoryImage)
                              .dialect;
  BasicText text = MakeBasicText(
      state.memoryImage, state.machineKind, label,
      dialect == Dialect::Sinclair &&
          Lists128Keywords(state.options, state.machineKind, state.machineClass, state.memoryImage),
      dialect == Dialect::Next);
  if (const std::string note = BasicTextDialectNote(state); !note.empty())
    text.text.insert(0, "# " + note + "\n");
  return text;
}

std::string BasicTextDialectNote(const ListingState& state) {
  const Dialect dialect = ChooseDialect(state.options, state.machineKind, state.machineClass,
                                        state.carrier, state.memoryImage)
                              .dialect;
  if (dialect == Dialect::Sinclair || dialect == Dialect::Next) return {};
  // The text still gives back the program's bytes; only its keywords do not read as words.
  return "a " + std::string(DialectName(dialect)) +
         " program: zmakebas knows 48K/128 BASIC only, so this dialect's keywords are written "
         "as the codes that hold them";
}

}  // namespace listorama
