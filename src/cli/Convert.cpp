#include "cli/Convert.h"

#include "common/FileUtil.h"
#include "common/Limits.h"
#include "document/EmbeddedFont.h"
#include "document/HtmlRender.h"
#include "document/RtfReader.h"
#include "document/TextRender.h"
#include "engine/Basic128.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace listorama {

namespace {

// The desktop viewer's background for this listing: the same packed paper colour.
ColourEntry Paper(const ListingState& state) {
  const Rgb c = UnpackColour(PaperColour(state));
  return ColourEntry{false, c.red, c.green, c.blue};
}

}  // namespace

InverseStyle TextInverseStyle(std::optional<InverseStyle> asked, MachineKind kind) {
  const InverseStyle style =
      asked.value_or(kind == MachineKind::ZX81 ? InverseStyle::Percent : InverseStyle::None);
  return style == InverseStyle::LowerCase && kind != MachineKind::ZX81 ? InverseStyle::Percent
                                                                       : style;
}

bool IsDrawnFormat(OutputFormat format) {
  return format == OutputFormat::Pdf || format == OutputFormat::Png || format == OutputFormat::Svg;
}

namespace {

Result<std::string> DrawOutput(ListingState& state, OutputFormat format, const DrawSettings& draw) {
  const Result<const DrawingLibrary*> library = LoadDrawingLibrary();
  if (!library) return library.error();
  const DrawingLibrary& drawing = **library;
  if (format == OutputFormat::Pdf && state.options.resizemode)
    SetColumn32(state.options, drawing.pageColumns(draw.paper, state.options.font));
  const std::string rtf = RenderListing(state);
  if (rtf.size() > kMaxListingSize) return rtf;
  const ListingDocument document = ReadListingRtf(rtf);
  std::optional<UdgShapes> udgShapes;
  if (state.options.udgshapes) udgShapes = ProgramUdgShapes(state);
  if (format == OutputFormat::Pdf) return drawing.pdf(document, draw.paper, udgShapes);
  return drawing.image(
      document, ImageRequest{format == OutputFormat::Svg, draw.scale, Paper(state), udgShapes});
}

}  // namespace

Result<std::string> RenderOutput(ListingState& state, OutputFormat format, const std::string& title,
                                 const ProgramLabel& label, std::optional<InverseStyle> inverse,
                                 const DrawSettings& draw) {
  // BASIC text is made from the program's bytes, which the listing does not keep.
  if (format == OutputFormat::Bas)
    return MakeBasicText(state.memoryImage, state.machineKind, label,
                         Lists128Keywords(state.options, state.machineKind, state.machineClass,
                                          state.memoryImage))
        .text;
  if (IsDrawnFormat(format)) return DrawOutput(state, format, draw);
  const InverseStyle marking = format == OutputFormat::Text
                                   ? TextInverseStyle(inverse, state.machineKind)
                                   : InverseStyle::None;
  state.writerState.markInverse = marking != InverseStyle::None;
  std::string rtf = RenderListing(state);
  state.writerState.markInverse = false;
  // A listing cut off at its size limit is not worth rendering; its size reports it.
  if (format == OutputFormat::Rtf || rtf.size() > kMaxListingSize) return rtf;
  if (format == OutputFormat::Text) return RenderText(ReadListingRtf(rtf), marking);
  return RenderHtmlFromRtf(
      rtf, PageWithListingFont(title, Paper(state),
                               state.options.udgshapes ? ProgramUdgShapes(state) : std::nullopt));
}

namespace {

// The programs of `input`: those of a program file, or the one of a raw memory image.
Result<ProgramList> ProgramsOf(const std::string& input, const ConvertSettings& settings) {
  if (settings.rawImage == MachineKind::None) {
    Result<OpenedFile> opened = OpenProgramFile(input);
    if (!opened) return opened.error();
    return std::move(opened->list);
  }
  const Result<std::string> bytes = ReadWholeFile(input, kMemoryImageSize);
  if (!bytes) return bytes.error();
  Program raw;
  raw.info.kind = settings.rawImage;
  raw.bytes.assign(bytes->begin(), bytes->end());
  ProgramList list;
  list.programs.push_back(std::move(raw));
  return list;
}

Result<std::string> ListProgram(const std::string& input, const Program& program,
                                const ConvertSettings& settings, ListingState& state) {
  state.options = settings.setup.options;
  state.outputPalette = settings.setup.palette;
  PlaceProgram(program, state.memoryImage, state.machineKind);
  state.machineClass = ClassOfModel(program.info.model);
  Result<std::string> output = RenderOutput(state, settings.format, std::string(NameOf(input)),
                                            ProgramLabel{program.info.name, program.info.autostart},
                                            settings.inverse, settings.draw);
  if (!output) return Error{output.error().what, input, output.error().reason};
  if (output->size() > kMaxListingSize)
    return Error{
        "cannot list", input,
        "the listing would be larger than " + std::to_string(kMaxListingSize >> 20) + " MiB"};
  return output;
}

}  // namespace

Result<std::string> ConvertProgram(const std::string& input, const ConvertSettings& settings,
                                   ListingState& state, std::string* damage) {
  const Result<ProgramList> list = ProgramsOf(input, settings);
  if (!list) return list.error();
  const std::size_t count = list->programs.size(), n = settings.program.number;
  if (n < 1 || n > count)
    return Error{"no program " + std::to_string(n) + " in", input,
                 "it holds " + std::to_string(count) + (count == 1 ? " program" : " programs")};
  const ProgramInfo& info = list->programs[n - 1].info;
  if (damage && info.damaged()) {
    const std::string source = SourceText(info);
    *damage =
        input + (source.empty() ? "" : " \u203A " + source) + ": damaged (" + info.damage + ")";
  }
  return ListProgram(input, list->programs[n - 1], settings, state);
}

Status ConvertEachProgram(const std::string& input, const ConvertSettings& settings,
                          const std::function<Status(std::size_t, const std::string&)>& each) {
  const Result<ProgramList> list = ProgramsOf(input, settings);
  if (!list) return list.error();
  for (std::size_t i = 0; i < list->programs.size(); ++i) {
    ListingState state;
    const Result<std::string> output = ListProgram(input, list->programs[i], settings, state);
    if (!output) return output.error();
    if (Status handed = each(i + 1, *output); !handed) return handed;
  }
  return {};
}

std::string NumberedOutputName(const std::string& output, std::size_t number) {
  const std::size_t from = output.size() - NameOf(output).size();
  std::size_t dot = output.rfind('.');
  if (dot == std::string::npos || dot <= from) dot = output.size();
  return output.substr(0, dot) + "." + std::to_string(number) + output.substr(dot);
}

}  // namespace listorama
